// The colours the 256 palette indices are shown in, the default ones, and
// the search for the colour nearest another among them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "graph/offscreen.h"

namespace graph {

using Palette = std::array<Rgb, 256>;

// A colour as one number, 0x00RRGGBB (as a true-colour page holds it), and back.
inline constexpr uint32_t PackedRgb(const Rgb& c) {
  return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}
inline constexpr Rgb RgbOf(uint32_t colour) {
  return {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
          static_cast<uint8_t>(colour)};
}

// 0 black, 1-14 the classic colours, 15 white; 16-255 a fixed spread of colours.
const Palette& DefaultPalette();

// The position in `cells` (at least one) of the colour nearest to `colour`:
// the least squared distance, the first of equals.
std::size_t NearestColour(const Rgb& colour, std::span<const Rgb> cells);

// NearestColour among the first `count` colours of a palette, for the many
// pixels of a picture: pictures hold few colours over many pixels, so the
// answers are kept, one per slot of a small table.
class NearestColours {
 public:
  NearestColours(const Palette& colours, int count)
      : cells_(colours.data(), static_cast<std::size_t>(count)) {
    keys_.fill(kNoKey);
  }

  uint8_t operator()(uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t key = PackedRgb({r, g, b});
    const uint32_t slot = (key * 2654435761u) >> (32 - kSlotBits);
    if (keys_[slot] != key) {
      keys_[slot] = key;
      values_[slot] = static_cast<uint8_t>(NearestColour({r, g, b}, cells_));
    }
    return values_[slot];
  }

 private:
  static constexpr int kSlotBits = 12;
  static constexpr uint32_t kNoKey = 0xFFFFFFFFu;  // no colour has it: colours are 24 bits
  std::span<const Rgb> cells_;
  std::array<uint32_t, 1 << kSlotBits> keys_;
  std::array<uint8_t, 1 << kSlotBits> values_{};
};

}  // namespace graph
