// Stroked text: each glyph's pen commands scaled onto the surface as solid
// one-pixel lines.
//
// Scaling is exact. A character size's factors are ratios mult/div (whole
// hundredths for sizes 1-10, the program's own for UserCharSize), and the pen
// is kept in 1/div of a pixel, so the pen's fraction between characters is
// carried exactly. A point is then taken down to the whole pixel it lies in
// (its fraction dropped, rounding towards minus infinity, so that a text is
// the same picture wherever it is placed, a viewport's corner or the page's
// edge included), which never depends on how a binary fraction happened to
// round.
//
// Placement. W is the text's width (Width) and H the font's height times the
// up factor (Height), in pixels; h and v are the horizontal and vertical
// justification's halves (0, 1, 2).
//   Horizontal text starts at x = anchor x - W*h/2 and its baseline lies at
//   y = anchor y + trunc(H*v/2): LeftText starts at the anchor, TopText puts
//   the baseline H below it, BottomText on the anchor's row.
//   Vertical text is the same picture turned a quarter counter-clockwise: a
//   font point (X, Y) lands at (baseline x - Y*up, pen y - X*across) and the
//   pen runs upward. The baseline column is anchor x + trunc(H*h/2), so with
//   LeftText the letters stand in the columns left of the anchor, and the run
//   starts at y = anchor y + W*v/2, so TopText text starts W below the anchor
//   and ends at it, and BottomText text starts at the anchor and runs up.
#include "base/arithmetic.h"
#include "raster/line.h"
#include "surface/painter.h"
#include "text/stroked_font.h"

namespace graph {

namespace {

// Sum of the advance widths of the characters the font has, in font units.
long long TextUnits(const StrokedFont& font, std::string_view text) {
  long long units = 0;
  for (char c : text)
    if (const Glyph* g = font.Find(static_cast<uint8_t>(c))) units += g->width;
  return units;
}

struct Pixel {
  long long x, y;
};

// Draws one stroke, page coordinates, unless both ends lie beyond the same
// edge of the clip. The line cuts itself to the clip.
template <typename P>
void Segment(P& p, const Rect& clip, Pixel a, Pixel b) {
  if ((a.x < clip.left && b.x < clip.left) || (a.y < clip.top && b.y < clip.top) ||
      (a.x > clip.right && b.x > clip.right) || (a.y > clip.bottom && b.y > clip.bottom))
    return;
  LineInto(p, clip, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
           static_cast<int>(b.y), 0xFFFF, 0);
}

}  // namespace

long long StrokedFont::Width(std::string_view text, const CharSize& size) const {
  return TextUnits(*this, text) * size.across.mult / size.across.div;
}

long long StrokedFont::Height(const CharSize& size) const {
  return static_cast<long long>(Height()) * size.up.mult / size.up.div;
}

void StrokedFont::Draw(Target& t, std::string_view text, const CharSize& size,
                       const TextPlacement& at) const {
  // The pen works in page coordinates, from the anchor's.
  const Rect& clip = t.Clip();
  const long long x0 = t.X(at.x), y0 = t.Y(at.y);
  const long long mx = size.across.mult, dx = size.across.div;
  const long long my = size.up.mult, dy = size.up.div;
  const long long width = Width(text, size);
  const long long height = Height() * my;  // in 1/dy of a pixel
  const bool vertical = at.direction == Direction::kVertical;
  const int h = Halves(at.horizontal), v = Halves(at.vertical);
  // Font units a glyph's points may lie before or after its pen position.
  constexpr long long kReach = 64;

  // Along: the run's coordinate (x, or y for vertical text), in 1/dx of a
  // pixel. Across: the baseline, in whole pixels.
  long long along, across;
  if (!vertical) {
    along = (x0 - width * h / 2) * dx;
    across = y0 + height * v / 2 / dy;
  } else {
    along = (y0 + width * v / 2) * dx;
    across = x0 + height * h / 2 / dy;
  }
  const long long run_end = (vertical ? clip.top - 1 : clip.right + 1) * dx;
  // Where the run enters the clip: a glyph whose points all lie before it is
  // passed by its advance alone, without placing its strokes.
  const long long run_start = (vertical ? clip.bottom + 1 : clip.left) * dx;
  // Across the run, a glyph's points lie within kReach font units of the
  // baseline: when that band misses the clip, nothing shows.
  const long long near = FloorDiv(across * dy - kReach * my, dy);
  const long long far = FloorDiv(across * dy + kReach * my, dy);
  if (vertical ? (far < clip.left || near > clip.right) : (far < clip.top || near > clip.bottom))
    return;

  PaintPrecut(t, Solid{at.colour}, [&](auto& p) {
    for (char c : text) {
      const Glyph* g = Find(static_cast<uint8_t>(c));
      if (!g) continue;
      // Past the far edge nothing more can show: widths never move the pen back.
      if (!vertical && along - kReach * mx > run_end) break;
      if (vertical && along + kReach * mx < run_end) break;
      const long long advance = (vertical ? -1 : 1) * g->width * mx;
      if ((!vertical && along + kReach * mx < run_start) ||
          (vertical && along - kReach * mx >= run_start)) {
        along += advance;
        continue;
      }
      auto place = [&](long long x, long long y) -> Pixel {
        if (!vertical) return {FloorDiv(along + x * mx, dx), FloorDiv(across * dy - y * my, dy)};
        return {FloorDiv(across * dy - y * my, dy), FloorDiv(along - x * mx, dx)};
      };
      Pixel pen = place(0, 0);  // each glyph's pen starts at its origin
      for (const Stroke& s : g->strokes) {
        Pixel q = place(s.x, s.y);
        if (s.draw) Segment(p, clip, pen, q);
        pen = q;
      }
      along += advance;
    }
  });
}

}  // namespace graph
