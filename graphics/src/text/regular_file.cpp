#include "text/regular_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#else
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#endif

namespace graph {

#ifndef _WIN32

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t limit, std::vector<uint8_t>& bytes) {
  // Something else at the name now is not even opened: opening a device can
  // have effects of its own.
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // It may be swapped for something else before the open, so the open never
  // waits (a pipe would wait for a writer) and what was opened is judged.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int flags = fcntl(file.get(), F_GETFL);
  if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;

  bytes.resize(limit);
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = read(file.get(), bytes.data() + got, limit - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

#else

bool ReadRegularFile(const std::string& path, std::size_t limit, std::vector<uint8_t>& bytes) {
  // A folder cannot be opened this way, and what is not a file on a disk
  // (a pipe, a console, a device) is refused before anything is read from it.
  const HANDLE file =
      CreateFileW(std::filesystem::path(path).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileType(file) == FILE_TYPE_DISK;
  std::size_t got = 0;
  if (ok) bytes.resize(limit);
  while (ok && got < limit) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(limit - got, 1 << 20));
    ok = ReadFile(file, bytes.data() + got, want, &n, nullptr) != 0;
    if (n == 0) break;
    got += n;
  }
  CloseHandle(file);
  if (!ok) return false;
  bytes.resize(got);
  return true;
}

#endif

}  // namespace graph
