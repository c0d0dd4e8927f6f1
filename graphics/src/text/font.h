// Text: the settings a text is drawn with, and the one interface every font
// offers (the built-in 8x8 font here, the stroked fonts in stroked_font.h).
// The API layer measures and draws through Font only, whichever font is in use.
#pragma once

#include <cstdint>
#include <string_view>

#include "surface/target.h"

namespace graph {

enum class Direction : uint8_t { kHorizontal, kVertical };

// Each justification's value is the number of half lengths (or half heights)
// by which it moves the text from the anchor: none, half or all of it.
enum class HorizontalJustify : uint8_t { kLeft, kCentre, kRight };
enum class VerticalJustify : uint8_t { kBottom, kCentre, kTop };

constexpr int Halves(HorizontalJustify j) {
  return static_cast<int>(j);
}
constexpr int Halves(VerticalJustify j) {
  return static_cast<int>(j);
}

// A factor from font units to pixels, mult / div. div is never 0.
struct Ratio {
  uint32_t mult = 1, div = 1;

  friend bool operator==(const Ratio&, const Ratio&) = default;
};

// The character size in force: one value, read by every font.
//   size: 1-10, or 0 (UserCharSize) after SetUserCharSize.
//   across, up: the stroked fonts' factors along the glyph's own x and y axes
//   (for vertical text they turn with the glyph).
// The built-in font magnifies by `size`, counting 0 as 1.
struct CharSize {
  uint16_t size = 1;
  Ratio across{55, 100}, up{55, 100};

  // Sizes 1-10; 0 counts as 1 and anything above 10 as 10. The stroked
  // fonts' factors for these sizes are whole hundredths.
  static constexpr CharSize Standard(uint16_t size) {
    constexpr uint32_t kHundredths[11] = {0, 55, 65, 75, 100, 130, 165, 200, 250, 300, 400};
    const uint16_t n = size == 0 ? 1 : size > 10 ? 10 : size;
    return {n, {kHundredths[n], 100}, {kHundredths[n], 100}};
  }
  // UserCharSize: the factors as given (neither div 0).
  static constexpr CharSize User(Ratio across, Ratio up) { return {0, across, up}; }

  friend bool operator==(const CharSize&, const CharSize&) = default;
};

// Where and how a text is placed: the anchor and the settings in force.
struct TextPlacement {
  int x = 0, y = 0;  // the anchor, relative to the target's origin
  Direction direction = Direction::kHorizontal;
  HorizontalJustify horizontal = HorizontalJustify::kLeft;
  VerticalJustify vertical = VerticalJustify::kTop;
  uint32_t colour = 15;
};

class Font {
 public:
  virtual ~Font() = default;

  // The length of `text` along its direction in pixels: what justification
  // moves by and what OutText advances the position by. Not cut to 16 bits.
  virtual long long Width(std::string_view text, const CharSize& size) const = 0;
  // The height the placement uses, in pixels.
  virtual long long Height(const CharSize& size) const = 0;
  // Draws `text` through `target` (clipped there, always in copy mode).
  virtual void Draw(Target& target, std::string_view text, const CharSize& size,
                    const TextPlacement& at) const = 0;

  friend bool operator==(const Font&, const Font&) = default;
};

// The built-in 8x8 font (builtin_text.cpp).
const Font& BuiltinFont();

}  // namespace graph
