// Text in the built-in 8x8 font, magnified by whole pixels.
#include <algorithm>

#include "builtin_font.h"
#include "text.h"

namespace graph {

namespace {

// Paints a size x size block, clipped to the surface.
void Block(Surface& s, int x, int y, int size, uint8_t colour) {
  const int x0 = std::max(x, 0), x1 = std::min(x + size, s.width);
  const int y0 = std::max(y, 0), y1 = std::min(y + size, s.height);
  for (int yy = y0; yy < y1; ++yy) {
    uint8_t* row = s.Row(yy);
    for (int xx = x0; xx < x1; ++xx) row[xx] = colour;
  }
}

}  // namespace

int BitmapTextWidth(std::string_view text, int size) {
  return kBuiltinCell * size * static_cast<int>(text.size());
}

void DrawBitmapText(Surface& surface, std::string_view text, int size, const TextPlacement& at) {
  const int cell = kBuiltinCell * size;
  const int length = BitmapTextWidth(text, size);
  // Justification codes run 0, 1, 2, so a share of c/2 of the length or cell
  // moves the text by none, half or all of it.
  if (at.direction == 0) {
    // Top-left of the first cell.
    const int left = at.x - length * at.horizontal / 2;
    const int top = at.y - cell * (2 - at.vertical) / 2;
    if (!surface.Contains(left, top)) return;
    for (size_t i = 0; i < text.size(); ++i) {
      const GlyphRows& g = BuiltinGlyph(static_cast<unsigned char>(text[i]));
      const int cx = left + static_cast<int>(i) * cell;
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
          if (g[r] & (0x80 >> c)) Block(surface, cx + c * size, top + r * size, size, at.colour);
    }
  } else {
    // Turned a quarter counter-clockwise, reading upward: the glyph's top
    // row becomes the left column and its left column the bottom row.
    const int left = at.x - cell * (2 - at.horizontal) / 2;
    const int bottom = at.y + length * at.vertical / 2;
    if (!surface.Contains(left, bottom)) return;
    for (size_t i = 0; i < text.size(); ++i) {
      const GlyphRows& g = BuiltinGlyph(static_cast<unsigned char>(text[i]));
      const int cell_bottom = bottom - static_cast<int>(i) * cell;
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
          if (g[r] & (0x80 >> c))
            Block(surface, left + r * size, cell_bottom - (c + 1) * size + 1, size, at.colour);
    }
  }
}

}  // namespace graph
