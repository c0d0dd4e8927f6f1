// A stroked font: every glyph a list of pen moves and lines in font units,
// y pointing up from the baseline, x from the glyph's left origin.
//
// ParseStrokedFont reads the CHR file layout (signature and free text, the
// 16-byte font header, the offset and width tables, the stroke commands) and
// checks every count and offset against the bytes it was given before using
// it, and that the capitals rise above the baseline and the descenders do not
// hang above it. WriteStrokedFont produces that layout from a font object.
// Measuring and drawing text in a stroked font (the Font interface) is in
// stroked_text.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "text/font.h"

namespace graph {

// One pen command: move to (x, y), or draw a line from the pen to (x, y).
struct Stroke {
  int8_t x = 0;
  int8_t y = 0;
  bool draw = false;

  friend bool operator==(const Stroke&, const Stroke&) = default;
};

struct Glyph {
  std::vector<Stroke> strokes;
  uint8_t width = 0;  // advance, in font units

  friend bool operator==(const Glyph&, const Glyph&) = default;
};

// Vertical metrics, in font units above the baseline's origin.
struct FontMetrics {
  int8_t top = 0;       // top of the capitals (positive)
  int8_t baseline = 0;  // the baseline (0 in practice)
  int8_t bottom = 0;    // bottom of the descenders (negative)

  friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

class StrokedFont final : public Font {
 public:
  // `glyphs[i]` is the glyph of character `first + i`; first + glyphs.size() <= 256.
  StrokedFont(std::string name, uint8_t first, std::vector<Glyph> glyphs, FontMetrics metrics);

  // The glyph of character `code`, or null when the font lacks it.
  const Glyph* Find(uint8_t code) const {
    unsigned i = static_cast<unsigned>(code) - first_;
    return code >= first_ && i < glyphs_.size() ? &glyphs_[i] : nullptr;
  }

  const std::string& Name() const { return name_; }
  uint8_t First() const { return first_; }
  const std::vector<Glyph>& Glyphs() const { return glyphs_; }
  const FontMetrics& Metrics() const { return metrics_; }
  // Top of the capitals to the bottom of the descenders: what text placement uses.
  int Height() const { return metrics_.top - metrics_.bottom; }

  // Font: the glyphs scaled by size.across and size.up (stroked_text.cpp).
  long long Width(std::string_view text, const CharSize& size) const override;
  long long Height(const CharSize& size) const override;
  void Draw(Target& target, std::string_view text, const CharSize& size,
            const TextPlacement& at) const override;

  friend bool operator==(const StrokedFont&, const StrokedFont&) = default;

 private:
  std::string name_;
  uint8_t first_;
  std::vector<Glyph> glyphs_;
  FontMetrics metrics_;
};

// Commands one glyph may hold, its END included: a bound on work, far above
// what real glyphs need.
inline constexpr int kMaxGlyphCommands = 4096;

// Reads a whole CHR file. Never reads outside `bytes`; every loop is bounded
// by the input's length or by kMaxGlyphCommands. Bytes that are not a valid
// font are a kCorrupt failure that says why ("glyph 65 has no end"); memory
// that runs out, kNoMemory.
Result<std::shared_ptr<const StrokedFont>> ParseStrokedFont(std::span<const uint8_t> bytes);

// The CHR file for `font`, with `description` (printable ASCII, cut to fit)
// in the free-text prologue. Throws std::invalid_argument when the font
// cannot be written: a coordinate outside -64..63, a name that is not four
// characters, more characters than fit after `first`, or stroke data over 65,535 bytes.
std::vector<uint8_t> WriteStrokedFont(const StrokedFont& font, std::string_view description);

}  // namespace graph
