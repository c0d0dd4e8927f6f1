#include "files/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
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

// splitmix64's finaliser: distinct seeds give distinct, well-stirred numbers.
uint64_t Stirred(uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// A name for the new file that is to replace `target`, in its folder: a dot
// and letters and digits drawn from `seed`, no longer than the target's own
// name and at most 12 bytes long, so that it fits wherever that one does
// (the longest name a folder takes, the longest path). Never the target's own.
fs::path TemporaryFor(const fs::path& target, uint64_t seed) {
  const fs::path::string_type own = target.filename().native();
  const std::size_t length = std::min<std::size_t>(own.size(), 12);
  fs::path::string_type name;
  if (length > 1) name += '.';
  while (name.size() < length) {
    name += static_cast<fs::path::value_type>("0123456789abcdefghijklmnopqrstuvwxyz"[seed % 36]);
    seed /= 36;
  }
  if (name == own) name.back() = name.back() == '0' ? '1' : '0';
  return target.parent_path() / name;
}

// Whether one may write the old file `path` in place, whose permissions are
// `perms`: it is not marked read-only (no write permission for anyone, as a
// read-only file on Windows shows), and one's rights allow it. Replacing it
// needs only the folder's permission, but a file so marked stays as it is.
bool MayWrite(const fs::path& path, fs::perms perms) {
  constexpr fs::perms kWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((perms & kWrite) == fs::perms::none) return false;
#ifndef _WIN32
  return access(path.c_str(), W_OK) == 0;
#else
  return _waccess(path.c_str(), 2) == 0;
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

// The write, or the reason it failed.
std::string Write(std::string_view path, std::span<const uint8_t> bytes, NotRegular not_regular) {
  fs::path name;
  if (!NativePath(path, name)) return std::strerror(ENOENT);
  std::error_code ec;
  const fs::file_status status = fs::status(name, ec);  // through links
  if (fs::is_directory(status)) return std::strerror(EISDIR);

  if (fs::exists(status) && !fs::is_regular_file(status)) {
    if (not_regular == NotRegular::kRefused) return "not a regular file";
    std::FILE* file = OpenExisting(name);
    if (!file) return std::strerror(errno);
    return WriteAndClose(file, bytes, false);
  }

  // Where the target is a link, the file it leads to is replaced and the link stays.
  fs::path target = name;
  if (fs::exists(status)) {
    target = fs::canonical(name, ec);
    if (ec) return ec.message();
    if (!MayWrite(target, status.permissions())) return std::strerror(EACCES);
  }
  if (target.filename().empty()) return std::strerror(EISDIR);  // "folder/"
  // Each try a name of its own: this process's, at this moment, this try.
  const uint64_t start =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      static_cast<uint64_t>(ProcessId()) << 40;
  fs::path temporary;
  std::FILE* file = nullptr;
  for (uint64_t n = 0; !file && n < 100; ++n) {
    temporary = TemporaryFor(target, Stirred(start + n));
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

}  // namespace

Status WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes,
                      NotRegular not_regular) {
  try {
    const std::string reason = Write(path, bytes, not_regular);
    if (reason.empty()) return {};
    return Status(Failure::kCannotWrite, path, "cannot write: " + reason);
  } catch (const std::bad_alloc&) {
    return Status(Failure::kNoMemory, path, "not enough memory");
  }
}

}  // namespace graph
