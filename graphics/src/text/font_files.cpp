#include "text/font_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/file_names.h"
#include "files/regular_file.h"
#include "graph/graph.h"
#include "text/font_names.h"
#include "text/stroked_font.h"

namespace graph {

namespace {

// No offset or count in a font file can reach past this many bytes (three
// 16-bit offsets and one glyph's longest command list), so reading stops
// here: a huge file costs no more than a valid one.
constexpr size_t kLongestUsefulFile = 3 * 0xFFFF + 2 * kMaxGlyphCommands + 64;

// Reads the first kLongestUsefulFile bytes of the font file `name` into
// `bytes`. Returns GrOk, or GrFontNotFound when there is no regular file
// there or it cannot be opened or read. Only a regular file is a font file: a
// folder, a device or a pipe counts as one that cannot be opened.
int16_t ReadFontFile(const std::string& name, std::vector<uint8_t>& bytes) {
  return ReadRegularFile(name, kLongestUsefulFile, bytes) == FileRead::kRead ? GrOk
                                                                             : GrFontNotFound;
}

// With GRAPH_FONT_TRACE set in the environment (to anything but "" or
// "0"), each font file looked for is told on standard error with what came
// of it, so that a font path that finds nothing shows what it was taken as.
void Trace(int font, const std::string& path, int16_t error) {
  const char* trace = std::getenv("GRAPH_FONT_TRACE");
  if (trace == nullptr || *trace == '\0' || std::strcmp(trace, "0") == 0) return;
  const char* outcome = error == GrOk            ? "read"
                        : error == GrInvalidFont ? "not a stroked font"
                                                 : "not found";
  std::fprintf(stderr, "graph: font %d: \"%s\": %s\n", font, path.c_str(), outcome);
}

}  // namespace

FontFiles::FontFiles() {
  for (std::string_view name : kBuiltinFontNames)
    entries_.push_back({std::string(name) + ".CHR", nullptr});
}

int FontFiles::Install(std::string_view file_name) {
  if (file_name.empty() || file_name.find('\0') != std::string_view::npos) return 0;
  for (int font = kBuiltin + 1; font <= Last(); ++font)
    if (entries_[font - 1].file == file_name) return font;
  if (Last() == kBuiltin + kMostUser) return 0;
  entries_.push_back({std::string(file_name), nullptr});
  return Last();
}

const StrokedFont* FontFiles::Get(int font, std::string_view prefix, int16_t& error) {
  if (font < 1 || font > Last()) {
    error = GrInvalidFontNum;
    return nullptr;
  }
  Entry& entry = entries_[font - 1];
  if (entry.loaded) return entry.loaded.get();

  ++reads_;
  std::vector<uint8_t> bytes;
  const std::string path = font <= kBuiltin ? InFolder(prefix, entry.file) : entry.file;
  error = ReadFontFile(path, bytes);
  if (error != GrOk) {
    Trace(font, path, error);
    return nullptr;
  }
  ParsedFont parsed = ParseStrokedFont(bytes);
  if (!parsed.font) {
    error = GrInvalidFont;
    Trace(font, path, error);
    return nullptr;
  }
  Trace(font, path, GrOk);
  entry.loaded = std::move(parsed.font);
  return entry.loaded.get();
}

void FontFiles::ForgetBuiltins() {
  for (int font = 1; font <= kBuiltin; ++font) entries_[font - 1].loaded.reset();
}

}  // namespace graph
