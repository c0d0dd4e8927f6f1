// Text in the built-in 8x8 font, magnified by whole pixels.
#include <algorithm>
#include <climits>
#include <cstring>

#include "builtin_font.h"
#include "byte_mask.h"
#include "text.h"

namespace graph {

namespace {

// Paints a w x h rectangle, clipped.
void Fill(Target& t, int x, int y, int w, int h, uint8_t colour) {
  for (int yy = y; yy < y + h; ++yy) t.Span(yy, x, x + w - 1, colour);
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

// Size 1, the whole cell inside the clip: each row is read, masked and written back.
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

void DrawBitmapText(Target& t, std::string_view text, int size, const TextPlacement& at) {
  const int cell = kBuiltinCell * size;
  const long long length = Length(text, size);
  // A text is drawn only when its start point lies inside the clip; it is
  // then cut at the clip's edges. Justification codes run 0, 1, 2, so a
  // share of c/2 of the length or cell moves the text by none, half or all of it.
  const Rect& clip = t.Clip();
  auto inside = [&clip](long long x, long long y) {
    return x >= clip.left && y >= clip.top && x <= clip.right && y <= clip.bottom;
  };
  if (at.direction == 0) {
    // Top-left of the first cell.
    const long long left_edge = t.X(0) + at.x - length * at.horizontal / 2;
    const int top = t.Y(at.y - cell * (2 - at.vertical) / 2);
    if (!inside(left_edge, top)) return;
    const int left = static_cast<int>(left_edge);
    // Cells past the clip's right edge show nothing.
    const size_t shown = std::min<size_t>(text.size(), (clip.right + 1 - left + cell - 1) / cell);
    for (size_t i = 0; i < shown; ++i) {
      const GlyphRows& g = BuiltinGlyph(static_cast<unsigned char>(text[i]));
      const int cx = left + static_cast<int>(i) * cell;
      if (size == 1 && t.Visible(cx, top) && t.Visible(cx + 7, top + 7)) {
        PaintCell(t.Page(), g, cx, top, at.colour);
        continue;
      }
      for (int r = 0; r < 8; ++r)
        ForEachRun(g[r], [&](int c, int run) {
          Fill(t, cx + c * size, top + r * size, run * size, size, at.colour);
        });
    }
  } else {
    // Turned a quarter counter-clockwise, reading upward: the glyph's top
    // row becomes the left column and its left column the bottom row.
    const int left = t.X(at.x - cell * (2 - at.horizontal) / 2);
    const long long bottom_edge = t.Y(0) + at.y + length * at.vertical / 2;
    if (!inside(left, bottom_edge)) return;
    const int bottom = static_cast<int>(bottom_edge);
    // Cells past the clip's top edge show nothing.
    const size_t shown = std::min<size_t>(text.size(), (bottom - clip.top) / cell + 1);
    for (size_t i = 0; i < shown; ++i) {
      const GlyphRows& g = BuiltinGlyph(static_cast<unsigned char>(text[i]));
      const int cell_bottom = bottom - static_cast<int>(i) * cell;
      for (int r = 0; r < 8; ++r)
        ForEachRun(g[r], [&](int c, int run) {
          // Glyph columns c .. c + run - 1 become rows counted up from the cell's bottom.
          Fill(t, left + r * size, cell_bottom - (c + run) * size + 1, size, run * size, at.colour);
        });
    }
  }
}

}  // namespace graph
