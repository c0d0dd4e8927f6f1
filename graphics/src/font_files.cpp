#include "font_files.h"

#include <string>
#include <vector>

#include "graph/graph.h"
#include "regular_file.h"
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
  // Only a regular file is a font file: a folder, a device or a pipe counts
  // as one that cannot be opened.
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(std::string(prefix) + std::string(kNames[font - 1]) + ".CHR",
                       kLongestUsefulFile, bytes)) {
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
