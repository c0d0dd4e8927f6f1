// Stroked text: each glyph's pen commands scaled onto the surface as solid
// one-pixel lines.
//
// Positions are kept in hundredths of a pixel. The character sizes' scales are
// all whole hundredths, so this keeps the pen's fraction between characters
// exactly, and truncating a point to whole pixels never depends on how a
// binary fraction happened to round.
//
// Placement. W is the text's width (StrokedTextWidth) and H the font's height
// times the scale, in pixels; h and v are the horizontal and vertical
// justification (0, 1, 2).
//   Horizontal text starts at x = anchor x - W*h/2 and its baseline lies at
//   y = anchor y + trunc(H*v/2): LeftText starts at the anchor, TopText puts
//   the baseline H below it, BottomText on the anchor's row.
//   Vertical text is the same picture turned a quarter counter-clockwise: a
//   font point (X, Y) lands at (baseline x - Y*scale, pen y - X*scale) and the
//   pen runs upward. The baseline column is anchor x + trunc(H*h/2), so with
//   LeftText the letters stand in the columns left of the anchor, and the run
//   starts at y = anchor y + W*v/2, so TopText text starts W below the anchor
//   and ends at it, and BottomText text starts at the anchor and runs up.
#include <algorithm>
#include <climits>
#include <cmath>

#include "raster.h"
#include "stroked_font.h"
#include "text.h"

namespace graph {

namespace {

// The scale in hundredths, within what a drawing can sensibly use.
long long Hundredths(double scale) {
  if (!(scale > 0)) return 0;
  return std::min(std::llround(scale * 100), 10000LL);
}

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

// Draws one stroke unless both ends lie beyond the same edge of the clip.
// Segments are short (at most 127 font units times the scale), so what is
// left to DrawLine is never far outside the clip. Points are the caller's
// coordinates; `clip` is the target's clip in those coordinates.
void Segment(Target& t, const Rect& clip, Pixel a, Pixel b, uint8_t colour) {
  if ((a.x < clip.left && b.x < clip.left) || (a.y < clip.top && b.y < clip.top) ||
      (a.x > clip.right && b.x > clip.right) || (a.y > clip.bottom && b.y > clip.bottom))
    return;
  DrawLine(t, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
           static_cast<int>(b.y), 0xFFFF, 1, colour);
}

}  // namespace

int StrokedTextWidth(const StrokedFont& font, double scale, std::string_view text) {
  return static_cast<int>(
      std::min<long long>(TextUnits(font, text) * Hundredths(scale) / 100, INT_MAX));
}

int StrokedTextHeight(const StrokedFont& font, double scale) {
  return static_cast<int>(font.Height() * Hundredths(scale) / 100);
}

void DrawStrokedText(Target& t, const StrokedFont& font, double scale, std::string_view text,
                     const TextPlacement& at) {
  // The clip in the caller's coordinates, which the pen works in.
  const Rect clip{t.Clip().left - t.X(0), t.Clip().top - t.Y(0), t.Clip().right - t.X(0),
                  t.Clip().bottom - t.Y(0)};
  const long long h = Hundredths(scale);
  const long long width = StrokedTextWidth(font, scale, text);
  const long long height = font.Height() * h;  // hundredths
  const bool vertical = at.direction == 1;
  // Font units a glyph's points may lie before or after its pen position.
  constexpr long long kReach = 64;

  // Along: the run's coordinate (x, or y for vertical text), in hundredths.
  // Across: the baseline, in whole pixels.
  long long along, across;
  if (!vertical) {
    along = (at.x - width * at.horizontal / 2) * 100;
    across = at.y + height * at.vertical / 2 / 100;
  } else {
    along = (at.y + width * at.vertical / 2) * 100;
    across = at.x + height * at.horizontal / 2 / 100;
  }
  const long long run_end = (vertical ? clip.top - 1 : clip.right + 1) * 100LL;

  for (char c : text) {
    const Glyph* g = font.Find(static_cast<uint8_t>(c));
    if (!g) continue;
    // Past the far edge nothing more can show: widths never move the pen back.
    if (!vertical && along - kReach * h > run_end) break;
    if (vertical && along + kReach * h < run_end) break;

    auto place = [&](int x, int y) -> Pixel {
      if (!vertical) return {(along + x * h) / 100, (across * 100 - y * h) / 100};
      return {(across * 100 - y * h) / 100, (along - x * h) / 100};
    };
    Pixel pen = place(0, 0);  // each glyph's pen starts at its origin
    for (const Stroke& s : g->strokes) {
      Pixel p = place(s.x, s.y);
      if (s.draw) Segment(t, clip, pen, p, at.colour);
      pen = p;
    }
    along += (vertical ? -1 : 1) * g->width * h;
  }
}

}  // namespace graph
