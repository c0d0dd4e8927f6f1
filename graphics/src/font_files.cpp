#include "font_files.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "graph/graph.h"
#include "stroked_font.h"

namespace graph {

namespace {

constexpr std::string_view kNames[FontFiles::kFonts] = {"TRIP", "LITT", "SANS", "GOTH", "SCRI",
                                                        "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};

// No offset or count in a font file can reach past this many bytes (three
// 16-bit offsets and one glyph's longest command list), so reading stops
// here: a huge file costs no more than a valid one.
constexpr size_t kLongestUsefulFile = 3 * 0xFFFF + 2 * kMaxGlyphCommands + 64;

}  // namespace

std::string_view FontFiles::FileName(int font) {
  return font >= 1 && font <= kFonts ? kNames[font - 1] : std::string_view();
}

const StrokedFont* FontFiles::Get(int font, std::string_view prefix, int16_t& error) {
  if (font < 1 || font > kFonts) {
    error = GrInvalidFontNum;
    return nullptr;
  }
  auto& slot = loaded_[font - 1];
  if (slot) return slot.get();

  ++reads_;
  // Only a regular file is a font file: a directory, a device or a pipe
  // counts as one that cannot be opened (and a pipe would block the open).
  const std::filesystem::path path(std::string(prefix) + std::string(kNames[font - 1]) + ".CHR");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = GrFontNotFound;
    return nullptr;
  }
  // Read only, and shared with anyone else who has the file open.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = GrFontNotFound;
    return nullptr;
  }
  std::vector<uint8_t> bytes(kLongestUsefulFile);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) {
    error = GrFontNotFound;
    return nullptr;
  }

  ParsedFont parsed = ParseStrokedFont(bytes);
  if (!parsed.font) {
    error = GrInvalidFont;
    return nullptr;
  }
  slot = std::move(parsed.font);
  error = GrOk;
  return slot.get();
}

}  // namespace graph
