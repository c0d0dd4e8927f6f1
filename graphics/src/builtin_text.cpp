// Text in the built-in 8x8 font, magnified by whole pixels.
#include <algorithm>
#include <climits>
#include <cstring>

#include "builtin_font.h"
#include "byte_mask.h"
#include "text.h"

namespace graph {

namespace {

// Paints a w x h rectangle, clipped to the surface.
void Fill(Surface& s, int x, int y, int w, int h, uint8_t colour) {
  const int x0 = std::max(x, 0), x1 = std::min(x + w, s.width);
  const int y0 = std::max(y, 0), y1 = std::min(y + h, s.height);
  if (x0 >= x1) return;
  for (int yy = y0; yy < y1; ++yy) {
    uint8_t* row = s.Row(yy);
    for (int xx = x0; xx < x1; ++xx) row[xx] = colour;  // runs are short: no call
  }
}

// Calls paint(column, run) for each run of set bits in a glyph row, column 0 leftmost.
template <typename Paint>
void ForEachRun(uint8_t bits, Paint paint) {
  int c = 0;
  while (bits != 0) {
    while (!(bits & 0x80)) {
      bits = static_cast<uint8_t>(bits << 1);
      ++c;
    }
    int run = 0;
    while (bits & 0x80) {
      bits = static_cast<uint8_t>(bits << 1);
      ++run;
    }
    paint(c, run);
    c += run;
  }
}

// Size 1, the whole cell inside the surface: each row is read, masked and written back.
void PaintCell(Surface& s, const GlyphRows& g, int x, int y, uint8_t colour) {
  const uint64_t ink = Repeat(colour);
  for (int r = 0; r < 8; ++r) {
    if (g[r] == 0) continue;
    const uint64_t mask = ByteMask(g[r]);
    uint64_t pixels;
    uint8_t* out = s.Row(y + r) + x;
    std::memcpy(&pixels, out, 8);
    pixels = (pixels & ~mask) | (ink & mask);
    std::memcpy(out, &pixels, 8);
  }
}

// The text's length along its run, in pixels, for any length of text.
long long Length(std::string_view text, int size) {
  return static_cast<long long>(kBuiltinCell) * size * static_cast<long long>(text.size());
}

}  // namespace

int BitmapTextWidth(std::string_view text, int size) {
  return static_cast<int>(std::min<long long>(Length(text, size), INT_MAX));
}

void DrawBitmapText(Surface& surface, std::string_view text, int size, const TextPlacement& at) {
  const int cell = kBuiltinCell * size;
  const long long length = Length(text, size);
  auto inside = [&surface](long long x, long long y) {
    return x >= 0 && y >= 0 && x < surface.width && y < surface.height;
  };
  // Justification codes run 0, 1, 2, so a share of c/2 of the length or cell
  // moves the text by none, half or all of it.
  if (at.direction == 0) {
    // Top-left of the first cell.
    const long long left_edge = at.x - length * at.horizontal / 2;
    const int top = at.y - cell * (2 - at.vertical) / 2;
    if (!inside(left_edge, top)) return;
    const int left = static_cast<int>(left_edge);
    // Cells past the right edge show nothing.
    const size_t shown = std::min<size_t>(text.size(), (surface.width - left + cell - 1) / cell);
    for (size_t i = 0; i < shown; ++i) {
      const GlyphRows& g = BuiltinGlyph(static_cast<unsigned char>(text[i]));
      const int cx = left + static_cast<int>(i) * cell;
      if (size == 1 && surface.Contains(cx, top) && surface.Contains(cx + 7, top + 7)) {
        PaintCell(surface, g, cx, top, at.colour);
        continue;
      }
      for (int r = 0; r < 8; ++r)
        ForEachRun(g[r], [&](int c, int run) {
          Fill(surface, cx + c * size, top + r * size, run * size, size, at.colour);
        });
    }
  } else {
    // Turned a quarter counter-clockwise, reading upward: the glyph's top
    // row becomes the left column and its left column the bottom row.
    const int left = at.x - cell * (2 - at.horizontal) / 2;
    const long long bottom_edge = at.y + length * at.vertical / 2;
    if (!inside(left, bottom_edge)) return;
    const int bottom = static_cast<int>(bottom_edge);
    // Cells past the top edge show nothing.
    const size_t shown = std::min<size_t>(text.size(), bottom / cell + 1);
    for (size_t i = 0; i < shown; ++i) {
      const GlyphRows& g = BuiltinGlyph(static_cast<unsigned char>(text[i]));
      const int cell_bottom = bottom - static_cast<int>(i) * cell;
      for (int r = 0; r < 8; ++r)
        ForEachRun(g[r], [&](int c, int run) {
          // Glyph columns c .. c + run - 1 become rows counted up from the cell's bottom.
          Fill(surface, left + r * size, cell_bottom - (c + run) * size + 1, size, run * size,
               at.colour);
        });
    }
  }
}

}  // namespace graph
