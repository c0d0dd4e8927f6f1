// The built-in 8x8 font: one glyph per printable ASCII character (32-126).
#pragma once

#include <array>
#include <cstdint>

namespace graph {

// Eight rows, top first; bit 7 is the leftmost pixel. Capitals use rows 0-6,
// the baseline is row 6 and row 7 holds descenders. Characters outside
// 32-126 have an empty glyph.
using GlyphRows = std::array<uint8_t, 8>;
const GlyphRows& BuiltinGlyph(unsigned char c);

inline constexpr int kBuiltinCell = 8;

}  // namespace graph
