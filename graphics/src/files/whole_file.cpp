#include "files/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/file_names.h"
#include "files/windows_api.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#else
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#endif

namespace graph {

namespace {

namespace fs = std::filesystem;

// A file that did not exist before, opened for writing; null with errno set
// when it cannot be made (a file of that name already there included).
std::FILE* CreateNew(const fs::path& path) {
#ifndef _WIN32
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && !file) close(fd);
#else
  const int fd =
      _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  std::FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (fd >= 0 && !file) _close(fd);
#endif
  return file;
}

std::FILE* OpenExisting(const fs::path& path) {
#ifndef _WIN32
  return std::fopen(path.c_str(), "wb");
#else
  return _wfopen(path.c_str(), L"wb");
#endif
}

int ProcessId() {
#ifndef _WIN32
  return static_cast<int>(getpid());
#else
  return _getpid();
#endif
}

// The file's bytes on the disk, so that no crash after the rename can leave
// the target empty.
bool Commit(std::FILE* file) {
#ifndef _WIN32
  return fsync(fileno(file)) == 0;
#else
  return _commit(_fileno(file)) == 0;
#endif
}

// Puts `from` in the place of `to`, replacing a file there.
std::string Replace(const fs::path& from, const fs::path& to) {
#ifndef _WIN32
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec ? ec.message() : std::string();
#else
  // rename() would refuse an existing target here.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return std::system_category().message(static_cast<int>(GetLastError()));
#endif
}

// Writes the bytes and closes `file`; the reason when that failed.
std::string WriteAndClose(std::FILE* file, std::span<const uint8_t> bytes, bool commit) {
  std::string reason;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0 ||
      (commit && !Commit(file)))
    reason = std::strerror(errno);
  if (std::fclose(file) != 0 && reason.empty()) reason = std::strerror(errno);
  return reason;
}

}  // namespace

std::string WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes) {
  fs::path name;
  if (!NativePath(path, name)) return std::strerror(ENOENT);
  std::error_code ec;
  const fs::file_status status = fs::status(name, ec);  // through links
  if (fs::is_directory(status)) return std::strerror(EISDIR);

  if (fs::exists(status) && !fs::is_regular_file(status)) {
    std::FILE* file = OpenExisting(name);
    if (!file) return std::strerror(errno);
    return WriteAndClose(file, bytes, false);
  }

  // Where the target is a link, the file it leads to is replaced and the link stays.
  fs::path target = name;
  if (fs::exists(status)) {
    target = fs::canonical(name, ec);
    if (ec) return ec.message();
  }
  fs::path temporary;
  std::FILE* file = nullptr;
  for (int n = 0; !file && n < 100; ++n) {
    char suffix[48];  // a number formatted, not strings joined: GCC's -Wrestrict misreads those
    std::snprintf(suffix, sizeof suffix, ".%d-%d.tmp", ProcessId(), n);
    temporary = target;
    temporary += suffix;
    file = CreateNew(temporary);
    if (!file && errno != EEXIST) break;
  }
  if (!file) return std::strerror(errno);

  std::string reason = WriteAndClose(file, bytes, true);
  if (reason.empty() && fs::exists(status))  // the old file's permissions stay
    fs::permissions(temporary, status.permissions(), ec);
  if (reason.empty()) reason = Replace(temporary, target);
  if (!reason.empty()) fs::remove(temporary, ec);
  return reason;
}

}  // namespace graph
