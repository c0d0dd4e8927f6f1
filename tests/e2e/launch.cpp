// Starts a program with standard handles that a Linux shell cannot give a
// Windows program under Wine, waits for it and ends with its exit status.
//   launch [--input none|invalid|closed-pipe] [--output closed-pipe] PROGRAM
//     --input none          no standard input handle at all
//     --input invalid       the invalid handle value as standard input
//     --input closed-pipe   a pipe whose writer has closed: nothing, then its end
//     --output closed-pipe  standard output a pipe nobody reads: writes fail
// Otherwise the program gets the launcher's own handles.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

HANDLE ClosedPipe(bool reading_end) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return INVALID_HANDLE_VALUE;
  CloseHandle(reading_end ? write : read);
  return reading_end ? read : write;
}

}  // namespace

int main(int argc, char** argv) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  int i = 1;
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--input" && value == "none")
      input = nullptr;
    else if (option == "--input" && value == "invalid")
      input = INVALID_HANDLE_VALUE;
    else if (option == "--input" && value == "closed-pipe")
      input = ClosedPipe(true);
    else if (option == "--output" && value == "closed-pipe")
      output = ClosedPipe(false);
    else
      return std::fprintf(stderr, "launch: unknown option %s %s\n", argv[i], argv[i + 1]), 2;
  }
  if (i + 1 != argc) return std::fprintf(stderr, "launch: one program expected\n"), 2;

  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = input;
  start.hStdOutput = output;
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::string command = std::string("\"") + argv[i] + "\"";
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                      &process))
    return std::fprintf(stderr, "launch: cannot start %s (%lu)\n", argv[i], GetLastError()), 2;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
