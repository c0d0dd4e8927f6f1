// Text in the built-in 8x8 font, magnified by whole pixels.
#include <algorithm>
#include <climits>
#include <cstring>

#include "surface/painter.h"
#include "text/builtin_font.h"
#include "text/font.h"

namespace graph {

namespace {

// Paints a w x h rectangle.
template <typename P>
void Fill(P& p, int x, int y, int w, int h) {
  for (int yy = y; yy < y + h; ++yy) p.Span(yy, x, x + w - 1);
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

// A box from coordinates that may lie past what an int holds: those clamped.
Rect Box(long long left, long long top, long long right, long long bottom) {
  const auto c = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  };
  return {c(left), c(top), c(right), c(bottom)};
}

// The magnification: each glyph pixel a size x size block.
int Magnification(const CharSize& size) {
  return size.size == 0 ? 1 : size.size;
}

class Builtin final : public Font {
 public:
  long long Width(std::string_view text, const CharSize& size) const override {
    return static_cast<long long>(kBuiltinCell) * Magnification(size) *
           static_cast<long long>(text.size());
  }
  long long Height(const CharSize& size) const override {
    return kBuiltinCell * Magnification(size);
  }
  void Draw(Target& target, std::string_view text, const CharSize& size,
            const TextPlacement& at) const override;
};

void Builtin::Draw(Target& t, std::string_view text, const CharSize& char_size,
                   const TextPlacement& at) const {
  const int size = Magnification(char_size);
  const int cell = kBuiltinCell * size;
  const long long length = Width(text, char_size);
  const Rect& clip = t.Clip();
  // A text is drawn only when its start point lies inside the clip; it is
  // then cut at the clip's edges. A justification moves the text back by
  // none, half or all of its length or cell.
  const int h = Halves(at.horizontal), v = Halves(at.vertical);
  const long long count = static_cast<long long>(text.size());
  if (at.direction == Direction::kHorizontal) {
    // Top-left of the first cell.
    const long long start = t.X(at.x) - length * h / 2;
    const int top = t.Y(at.y - cell * (2 - v) / 2);
    if (start < clip.left || start > clip.right) return;
    const int left = static_cast<int>(start);
    if (!clip.Contains(left, top)) return;
    const Rect bounds = Box(left, top, left + count * cell - 1, top + cell - 1);
    Paint(t, bounds, Solid{at.colour}, [&](auto& painter) {
      Working work(painter);
      auto& p = work.p;
      for (size_t i = 0; i < text.size(); ++i) {
        const int cx = left + static_cast<int>(i) * cell;
        if (cx > clip.right) break;  // this cell and all after it lie past the clip
        const GlyphRows& g = BuiltinGlyph(static_cast<unsigned char>(text[i]));
        if (size == 1) {
          for (int r = 0; r < 8; ++r) p.Bits(cx, top + r, g[r]);
          continue;
        }
        for (int r = 0; r < 8; ++r)
          ForEachRun(g[r], [&](int c, int run) {
            Fill(p, cx + c * size, top + r * size, run * size, size);
          });
      }
    });
  } else {
    // Turned a quarter counter-clockwise, reading upward: the glyph's top
    // row becomes the left column and its left column the bottom row.
    const int left = t.X(at.x - cell * (2 - h) / 2);
    const long long start = t.Y(at.y) + length * v / 2;
    if (start < clip.top || start > clip.bottom) return;
    const int bottom = static_cast<int>(start);
    if (!clip.Contains(left, bottom)) return;
    const Rect bounds = Box(left, bottom - count * cell + 1, left + cell - 1, bottom);
    Paint(t, bounds, Solid{at.colour}, [&](auto& painter) {
      Working work(painter);
      auto& p = work.p;
      for (size_t i = 0; i < text.size(); ++i) {
        const int cell_bottom = bottom - static_cast<int>(i) * cell;
        if (cell_bottom < clip.top) break;  // this cell and all after it lie above the clip
        const GlyphRows& g = BuiltinGlyph(static_cast<unsigned char>(text[i]));
        for (int r = 0; r < 8; ++r)
          ForEachRun(g[r], [&](int c, int run) {
            // Glyph columns c .. c + run - 1 become rows counted up from the cell's bottom.
            Fill(p, left + r * size, cell_bottom - (c + run) * size + 1, size, run * size);
          });
      }
    });
  }
}

}  // namespace

const Font& BuiltinFont() {
  static const Builtin font;
  return font;
}

}  // namespace graph
