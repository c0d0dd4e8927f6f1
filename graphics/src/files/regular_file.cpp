#include "files/regular_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

#include "files/file_names.h"
#include "files/windows_api.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace graph {

namespace {

// How much of a file is read: at most `limit` bytes, and when `whole`, a file
// of more than `limit` bytes is refused (kCorrupt).
struct Extent {
  std::size_t limit;
  bool whole;

  // Whether a file that says it has `size` bytes is refused before it is read.
  bool Refuses(uintmax_t size) const { return whole && size > limit; }
  // How many bytes to read at most: one more than `limit` when `whole`, to
  // see a file that grew past it.
  std::size_t ReadLimit() const { return whole && limit < SIZE_MAX ? limit + 1 : limit; }
  // The failure of a file larger than `limit`.
  Status TooLarge(std::string_view path) const {
    char why[64];
    std::snprintf(why, sizeof why, "larger than %llu bytes",
                  static_cast<unsigned long long>(limit));
    return Status(Failure::kCorrupt, path, why);
  }
  // What came of reading `bytes`.
  Status Judge(std::string_view path, bool ok, std::vector<uint8_t>& bytes) const {
    if (!ok) return Status(Failure::kUnreadable, path, "cannot be read");
    if (!whole || bytes.size() <= limit) return {};
    bytes = {};
    return TooLarge(path);
  }
};

Status Missing(std::string_view path) {
  return Status(Failure::kNotFound, path, "no such file");
}
Status Unopened(std::string_view path) {
  return Status(Failure::kUnreadable, path, "cannot be opened");
}
Status NotRegular(std::string_view path) {
  return Status(Failure::kUnreadable, path, "not a regular file");
}

// Reads with `read_some(buffer, n)` (bytes read, 0 at the end, -1 on error)
// until the end or `limit`; `size` is the size the file said it had.
template <typename ReadSome>
bool ReadAll(uintmax_t size, std::size_t limit, std::vector<uint8_t>& bytes, ReadSome read_some) {
  // One byte more than the file says, so that its end is seen without another block.
  const auto expected = static_cast<std::size_t>(std::min<uintmax_t>(size, limit));
  bytes.resize(std::min(limit, expected + 1));
  std::size_t got = 0;
  while (got < limit) {
    if (got == bytes.size())  // it grew since: on in blocks
      bytes.resize(std::min(limit, bytes.size() + std::max<std::size_t>(bytes.size(), 1 << 16)));
    const long long n = read_some(bytes.data() + got, bytes.size() - got);
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

#ifndef _WIN32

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

Status Read(std::string_view path, const Extent& extent, std::vector<uint8_t>& bytes) {
  std::filesystem::path name;
  if (!NativePath(path, name)) return Missing(path);
  // Something else at the name now is not even opened: opening a device can
  // have effects of its own.
  struct stat info;
  if (stat(name.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? Missing(path) : Unopened(path);
  if (!S_ISREG(info.st_mode)) return NotRegular(path);
  if (extent.Refuses(static_cast<uintmax_t>(info.st_size))) return extent.TooLarge(path);
  // It may be swapped for something else before the open, so the open never
  // waits (a pipe would wait for a writer) and what was opened is judged.
  const Descriptor file(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return Unopened(path);
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return NotRegular(path);
  const int flags = fcntl(file.get(), F_GETFL);
  if (flags < 0 || fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Unopened(path);
  if (extent.Refuses(static_cast<uintmax_t>(info.st_size))) return extent.TooLarge(path);
  const bool ok = ReadAll(static_cast<uintmax_t>(info.st_size), extent.ReadLimit(), bytes,
                          [&](uint8_t* to, std::size_t n) -> long long {
                            for (;;) {
                              const ssize_t got = read(file.get(), to, n);
                              if (got >= 0 || errno != EINTR) return got;
                            }
                          });
  return extent.Judge(path, ok, bytes);
}

#else

Status Read(std::string_view path, const Extent& extent, std::vector<uint8_t>& bytes) {
  std::filesystem::path name;
  if (!NativePath(path, name)) return Missing(path);
  // A folder cannot be opened this way, and what is not a file on a disk
  // (a pipe, a console, a device) is refused before anything is read from it.
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Missing(path)
                                                                          : Unopened(path);
  }
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return NotRegular(path);
  }
  bool ok = GetFileSizeEx(file, &size) != 0;
  if (ok && extent.Refuses(static_cast<uintmax_t>(size.QuadPart))) {
    CloseHandle(file);
    return extent.TooLarge(path);
  }
  ok = ok && ReadAll(static_cast<uintmax_t>(size.QuadPart), extent.ReadLimit(), bytes,
                     [&](uint8_t* to, std::size_t n) -> long long {
                       DWORD got = 0;
                       const auto want = static_cast<DWORD>(std::min<std::size_t>(n, 1 << 20));
                       if (ReadFile(file, to, want, &got, nullptr) == 0) return -1;
                       return got;
                     });
  CloseHandle(file);
  return extent.Judge(path, ok, bytes);
}

#endif

// Memory for the bytes is the one thing a read can run out of.
Status Guard(std::string_view path, const Extent& extent, std::vector<uint8_t>& bytes) {
  try {
    return Read(path, extent, bytes);
  } catch (const std::bad_alloc&) {
    bytes = {};
    return Status(Failure::kNoMemory, path, "no memory for its bytes");
  }
}

}  // namespace

Status ReadRegularFile(std::string_view path, std::size_t limit, std::vector<uint8_t>& bytes) {
  return Guard(path, Extent{limit, false}, bytes);
}

Status ReadWholeRegularFile(std::string_view path, std::size_t largest,
                            std::vector<uint8_t>& bytes) {
  return Guard(path, Extent{largest, true}, bytes);
}

}  // namespace graph
