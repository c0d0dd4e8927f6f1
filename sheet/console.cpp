#include "console.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

// The read names its caller in the report: it must stay a call of its own.
#ifdef _MSC_VER
#include <intrin.h>
#define SHEET_NOINLINE __declspec(noinline)
#define SHEET_CALLER() _ReturnAddress()
#else
#define SHEET_NOINLINE [[gnu::noinline]]
#define SHEET_CALLER() __builtin_return_address(0)
#endif

namespace sheet {

namespace {

constexpr int kMaxFrames = 64;

// An address as the report shows it: its offset in the module that holds it,
// in eight hexadecimal digits.
uint32_t ReportedAddress(void* address) {
  uintptr_t base = 0;
#ifdef _WIN32
  HMODULE module = nullptr;
  if (GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &module))
    base = reinterpret_cast<uintptr_t>(module);
#else
  Dl_info info;
  if (dladdr(address, &info) != 0) base = reinterpret_cast<uintptr_t>(info.dli_fbase);
#endif
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - base);
}

// The runtime's stop: the report names the failing call (where it returns to
// in its caller) and then every frame that called that one.
[[noreturn]] void RuntimeError(int number, void* call) {
  void* frames[kMaxFrames];
#ifdef _WIN32
  const int count = CaptureStackBackTrace(0, kMaxFrames, frames, nullptr);
#else
  const int count = backtrace(frames, kMaxFrames);
#endif
  std::printf("Runtime error %d at 0x%08" PRIX32 "\n", number, ReportedAddress(call));
  int first = 0;
  while (first < count && frames[first] != call) ++first;
  for (int i = first + 1; i < count; ++i)
    std::printf("0x%08" PRIX32 "\n", ReportedAddress(frames[i]));
  std::printf("\n");
  std::fflush(stdout);
  std::exit(number);  // the library closes its graphics on the way out
}

#ifdef _WIN32

// One byte of standard input: 1 read, 0 end of input, -1 failed (`code` set).
int ReadByte(char& c, int& code) {
  DWORD got = 0;
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr)) {
    code = static_cast<int>(GetLastError());
    return -1;
  }
  return got == 1 ? 1 : 0;
}

void SkipLineFeedAfterReturn() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char c;
  DWORD available = 0, got = 0;
  if (GetFileType(input) == FILE_TYPE_PIPE &&
      PeekNamedPipe(input, &c, 1, &got, &available, nullptr) && got == 1 && c == '\n')
    ReadFile(input, &c, 1, &got, nullptr);
}

#else

// The system's code for a failed read: the POSIX error numbers that have an
// equivalent take its number, the others keep their own.
struct SystemCode {
  int error;
  int code;
};
constexpr SystemCode kSystemCodes[] = {
    {EBADF, 6},    // invalid handle
    {EPIPE, 109},  // broken pipe
    {EACCES, 5},   // access denied
    {EPERM, 5},    // access denied
    {EIO, 30},     // read fault
};

int SystemCodeOf(int error) {
  for (const SystemCode& s : kSystemCodes)
    if (s.error == error) return s.code;
  return error;
}

int ReadByte(char& c, int& code) {
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a non-blocking input: wait for it
      pollfd p{STDIN_FILENO, POLLIN, 0};
      poll(&p, 1, -1);
      continue;
    }
    code = SystemCodeOf(errno);
    return -1;
  }
}

// After a carriage return, a line feed that is already there belongs to the
// same line end. Nothing more is waited for.
void SkipLineFeedAfterReturn() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  char c;
  if (poll(&p, 1, 0) != 1 || !(p.revents & POLLIN) || read(STDIN_FILENO, &c, 1) != 1) return;
  if (c != '\n') lseek(STDIN_FILENO, -1, SEEK_CUR);  // give it back where the input allows
}

#endif

}  // namespace

int RuntimeErrorNumber(int system_code) {
  if (system_code == 32) return 5;
  if (system_code >= 19 && system_code <= 31) return system_code + 131;
  return system_code;
}

Console::Console() {
#ifndef _WIN32
  constexpr int kModes[3] = {O_RDONLY, O_WRONLY, O_WRONLY};
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDIN_FILENO) input_closed_ = true;
    const int null = open("/dev/null", kModes[fd]);
    if (null >= 0 && null != fd) {  // the lowest free number is this one
      dup2(null, fd);
      close(null);
    }
  }
#endif
}

SHEET_NOINLINE void Console::ReadLine() {
  void* const call = SHEET_CALLER();
  char c;
  int code = 0;
  for (;;) {
    const int got = input_closed_ ? (code = 6, -1) : ReadByte(c, code);
    if (got < 0) RuntimeError(RuntimeErrorNumber(code), call);
    if (got == 0 || c == '\n') return;
    if (c == '\r') return SkipLineFeedAfterReturn();
  }
}

}  // namespace sheet
