#include "text/font_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "files/file_names.h"
#include "files/regular_file.h"
#include "text/font_names.h"
#include "text/stroked_font.h"

namespace graph {

namespace {

// No offset or count in a font file can reach past this many bytes (three
// 16-bit offsets and one glyph's longest command list), so reading stops
// here: a huge file costs no more than a valid one.
constexpr size_t kLongestUsefulFile = 3 * 0xFFFF + 2 * kMaxGlyphCommands + 64;

// With GRAPH_FONT_TRACE set in the environment (to anything but "" or
// "0"), each font file looked for is told on standard error with what came
// of it, so that a font path that finds nothing shows what it was taken as.
void Trace(int font, const std::string& path, const Status& outcome) {
  const char* trace = std::getenv("GRAPH_FONT_TRACE");
  if (trace == nullptr || *trace == '\0' || std::strcmp(trace, "0") == 0) return;
  const char* said = outcome.Ok()                          ? "read"
                     : outcome.Kind() == Failure::kCorrupt ? "not a stroked font"
                                                           : "not found";
  std::fprintf(stderr, "graph: font %d: \"%s\": %s\n", font, path.c_str(), said);
}

// Reads the font file `path`: at most kLongestUsefulFile bytes of it, and only
// when it is a regular file (a folder, a device or a pipe counts as one that
// cannot be opened).
Result<std::shared_ptr<const StrokedFont>> ReadFont(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (Status read = ReadRegularFile(path, kLongestUsefulFile, bytes); !read.Ok()) return read;
  Result<std::shared_ptr<const StrokedFont>> parsed = ParseStrokedFont(bytes);
  if (!parsed.Ok()) return Status(parsed.Error().Kind(), path, parsed.Error().Why());
  return parsed;
}

}  // namespace

FontFiles::FontFiles() {
  for (std::string_view name : kBuiltinFontNames)
    entries_.push_back({std::string(name) + ".CHR", nullptr});
}

Result<int> FontFiles::Install(std::string_view file_name) {
  if (file_name.empty() || file_name.find('\0') != std::string_view::npos)
    return Status(Failure::kInvalid, "a user font's file name is empty or holds a NUL");
  for (int font = kBuiltin + 1; font <= Last(); ++font)
    if (entries_[font - 1].file == file_name) return font;
  if (Last() == kBuiltin + kMostUser)
    return Status(Failure::kInvalid, file_name, "20 user fonts are installed already");
  try {
    entries_.push_back({std::string(file_name), nullptr});
  } catch (const std::bad_alloc&) {
    return Status(Failure::kNoMemory, file_name, "no memory to install the font");
  }
  return Last();
}

Result<const StrokedFont*> FontFiles::Get(int font, std::string_view prefix) {
  if (font < 1 || font > Last()) return Status(Failure::kInvalid, "no such font number");
  Entry& entry = entries_[font - 1];
  if (entry.loaded) return entry.loaded.get();

  ++reads_;
  try {
    const std::string path = font <= kBuiltin ? InFolder(prefix, entry.file) : entry.file;
    Result<std::shared_ptr<const StrokedFont>> read = ReadFont(path);
    if (read.Error().Kind() != Failure::kNoMemory) Trace(font, path, read.Error());
    if (!read.Ok()) return read.Error();
    entry.loaded = std::move(read.Value());
    return entry.loaded.get();
  } catch (const std::bad_alloc&) {
    return Status(Failure::kNoMemory, entry.file, "no memory for the font");
  }
}

void FontFiles::ForgetBuiltins() {
  for (int font = 1; font <= kBuiltin; ++font) entries_[font - 1].loaded.reset();
}

}  // namespace graph
