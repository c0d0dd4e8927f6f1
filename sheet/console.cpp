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
#include <pthread.h>
#include <signal.h>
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
#ifndef _WIN32
  // The report may go to a pipe nobody reads: then it is lost, and the exit
  // status still says what happened. This thread does not take the signal.
  sigset_t broken_pipe;
  sigemptyset(&broken_pipe);
  sigaddset(&broken_pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);
#endif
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

// Standard input is read a block at a time: a long line costs one system
// call per block, not per byte. Bytes read past the line are given back
// where the input can seek.
constexpr int kBlock = 16384;

#ifdef _WIN32

HANDLE Input() {
  return GetStdHandle(STD_INPUT_HANDLE);
}

// Up to `size` bytes of standard input: the count read, 0 at the end of
// input, -1 when the read failed (`code` set to the system's error code).
int ReadBlock(char* buffer, int size, int& code) {
  const HANDLE input = Input();
  if (input == nullptr || input == INVALID_HANDLE_VALUE) {
    code = ERROR_INVALID_HANDLE;
    return -1;
  }
  DWORD got = 0;
  if (ReadFile(input, buffer, static_cast<DWORD>(size), &got, nullptr))
    return static_cast<int>(got);
  const DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE) return 0;  // how a pipe whose writer has closed ends
  code = static_cast<int>(error);
  return -1;
}

void GiveBack(int count) {
  const HANDLE input = Input();
  LARGE_INTEGER back;
  back.QuadPart = -count;
  if (count > 0 && GetFileType(input) == FILE_TYPE_DISK)
    SetFilePointerEx(input, back, nullptr, FILE_CURRENT);
}

// After a carriage return that ended a block, a line feed that is already
// there belongs to the same line end. Nothing more is waited for.
void SkipLineFeedAfterReturn() {
  const HANDLE input = Input();
  char c;
  DWORD available = 0, got = 0;
  switch (GetFileType(input)) {
    case FILE_TYPE_PIPE:
      if (PeekNamedPipe(input, &c, 1, &got, &available, nullptr) && got == 1 && c == '\n')
        ReadFile(input, &c, 1, &got, nullptr);
      break;
    case FILE_TYPE_DISK:
      if (ReadFile(input, &c, 1, &got, nullptr) && got == 1 && c != '\n') GiveBack(1);
      break;
    default:  // a console hands over the line end whole
      break;
  }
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

int ReadBlock(char* buffer, int size, int& code) {
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, static_cast<size_t>(size));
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

void GiveBack(int count) {
  if (count > 0) lseek(STDIN_FILENO, -static_cast<off_t>(count), SEEK_CUR);  // fails on pipes
}

// After a carriage return that ended a block, a line feed that is already
// there belongs to the same line end. Nothing more is waited for.
void SkipLineFeedAfterReturn() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  char c;
  if (poll(&p, 1, 0) != 1 || !(p.revents & POLLIN) || read(STDIN_FILENO, &c, 1) != 1) return;
  if (c != '\n') GiveBack(1);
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
  char block[kBlock];
  int code = 0;
  for (;;) {
    const int got = input_closed_ ? (code = 6, -1) : ReadBlock(block, kBlock, code);
    if (got < 0) RuntimeError(RuntimeErrorNumber(code), call);
    if (got == 0) return;
    for (int i = 0; i < got; ++i) {
      if (block[i] == '\n') return GiveBack(got - i - 1);
      if (block[i] != '\r') continue;
      if (i + 1 == got) return SkipLineFeedAfterReturn();
      return GiveBack(got - i - (block[i + 1] == '\n' ? 2 : 1));
    }
  }
}

}  // namespace sheet
