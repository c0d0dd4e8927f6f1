// The PNG goes to a new file beside the target, which replaces the target
// only once it is complete: a write that fails (a full disk, a file size
// limit) leaves the old file as it was and no new file behind. A target that
// exists and is no regular file (a device, a pipe) is written straight into.
#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#else
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

// Where the PNG goes, and why writing it failed: libpng's own message, or
// the system's reason when the file could not take the bytes.
struct Sink {
  std::FILE* file = nullptr;
  std::string reason;
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  if (sink->reason.empty()) sink->reason = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}  // nothing a person could act on

void WriteBytes(png_structp png, png_bytep data, size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, sink->file) == length) return;
  sink->reason = std::strerror(errno);
  png_error(png, "write error");
}

void FlushBytes(png_structp png) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (std::fflush(sink->file) == 0) return;
  sink->reason = std::strerror(errno);
  png_error(png, "write error");
}

// Encodes `view` into sink.file; false with sink.reason set when that failed.
bool Encode(const SurfaceView& view, Sink& sink) {
  std::vector<png_bytep> rows(static_cast<size_t>(view.height));
  for (int y = 0; y < view.height; ++y)
    rows[y] = const_cast<png_bytep>(view.pixels + static_cast<size_t>(y) * view.width);
  png_color palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = {view.palette[i].r, view.palette[i].g, view.palette[i].b};

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    sink.reason = "not enough memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, WriteBytes, FlushBytes);
  png_set_IHDR(png, info, view.width, view.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(sink.file) != 0) {
    sink.reason = std::strerror(errno);
    return false;
  }
  return true;
}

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

}  // namespace

std::string WritePalettePng(const SurfaceView& view, const std::string& path) {
  const std::string cannot = "cannot write " + path + ": ";
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);  // through links
  if (fs::is_directory(status)) return cannot + std::strerror(EISDIR);

  Sink sink;
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    sink.file = std::fopen(path.c_str(), "wb");
    if (!sink.file) return cannot + std::strerror(errno);
    bool ok = Encode(view, sink);
    if (std::fclose(sink.file) != 0 && ok) {
      sink.reason = std::strerror(errno);
      ok = false;
    }
    return ok ? std::string() : cannot + sink.reason;
  }

  // Where the target is a link, the file it leads to is replaced and the link stays.
  fs::path target = path;
  if (fs::exists(status)) {
    target = fs::canonical(path, ec);
    if (ec) return cannot + ec.message();
  }
  fs::path temporary;
  for (int n = 0; !sink.file && n < 100; ++n) {
    temporary = target;
    temporary += "." + std::to_string(ProcessId()) + "-" + std::to_string(n) + ".tmp";
    sink.file = CreateNew(temporary);
    if (!sink.file && errno != EEXIST) break;
  }
  if (!sink.file) return cannot + std::strerror(errno);

  bool ok = Encode(view, sink);
  if (ok && !Commit(sink.file)) {
    sink.reason = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(sink.file) != 0 && ok) {
    sink.reason = std::strerror(errno);
    ok = false;
  }
  if (ok && fs::exists(status))  // the old file's permissions stay
    fs::permissions(temporary, status.permissions(), ec);
  if (ok) {
    fs::rename(temporary, target, ec);
    if (ec) {
      sink.reason = ec.message();
      ok = false;
    }
  }
  if (!ok) fs::remove(temporary, ec);
  return ok ? std::string() : cannot + sink.reason;
}
