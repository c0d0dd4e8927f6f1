/*
 * Builds the default 256-colour table once, on the first request for it, and separately searches a
 * list of colours from start to end for the closest match.
 */
#include "surface/palette.h"

#include <climits>

namespace graph {

namespace {

// The sixteen classic colours.
constexpr Rgb kClassic[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

Palette Build() {
  Palette p{};
  for (int i = 0; i < 16; ++i) p[i] = kClassic[i];
  // 16-31: a grey ramp; 32-247: a 6x6x6 colour cube; 248-255: more greys.
  for (int i = 0; i < 16; ++i) {
    auto v = static_cast<uint8_t>(i * 17);
    p[16 + i] = {v, v, v};
  }
  for (int i = 0; i < 216; ++i) {
    auto level = [](int n) { return static_cast<uint8_t>(n * 51); };
    // Red changes slowest and blue fastest: i = 47 gives levels 1, 1, 5, so cell 79 is 51, 51,
    // 255.
    p[32 + i] = {level(i / 36), level(i / 6 % 6), level(i % 6)};
  }
  for (int i = 0; i < 8; ++i) {
    // Runs from 8 to 232, so these greys repeat neither black nor white.
    auto v = static_cast<uint8_t>(8 + i * 32);
    p[248 + i] = {v, v, v};
  }
  return p;
}

}  // namespace

const Palette& DefaultPalette() {
  static const Palette palette = Build();
  return palette;
}

std::size_t NearestColour(const Rgb& colour, std::span<const Rgb> cells) {
  std::size_t best = 0;
  int best_distance = INT_MAX;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int dr = colour.r - cells[i].r, dg = colour.g - cells[i].g, db = colour.b - cells[i].b;
    const int distance = dr * dr + dg * dg + db * db;
    // Strict, so the lowest index wins a tie: black, at 0, 16 and 32 of the default palette, gives
    // 0.
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace graph
