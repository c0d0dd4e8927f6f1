// The built-in 8x8 font: one glyph per printable character of code page 437,
// ASCII's 32-126 and the upper half, 128-255.
#pragma once

#include <array>
#include <cstdint>

namespace graph {

// Eight rows, top first; bit 7 is the leftmost pixel. Capitals use rows 0-6,
// the baseline is row 6 and row 7 holds descenders. Characters 0-31 and 127
// (and 255, a space) have an empty glyph.
using GlyphRows = std::array<uint8_t, 8>;
const GlyphRows& BuiltinGlyph(unsigned char c);

inline constexpr int kBuiltinCell = 8;

}  // namespace graph
