#include "raster/curves.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "raster/raster.h"

namespace graph {

namespace {

// Products of squared half-axes of the largest ellipses need more than 64 bits.
__extension__ using Wide = __int128;

// The pixels of one row of a quadrant: columns lo..hi, counted right from the centre.
struct Run {
  int lo = INT_MAX, hi = -1;
  void Add(int x) {
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
};

// The upper right quadrant of an outline: rows[y] is the run of row y,
// counted up from the centre. The other quadrants are its mirror images.
using Quadrant = std::vector<Run>;

// Adds the outline of the ellipse with half-axes a, b to `rows` (at least
// b + 1 of them), in integers wide enough for 4 a^2 b^2 and a little more.
template <typename Int>
void AddOutlineIn(int a, int b, Quadrant& rows) {
  const Int a2 = Int{a} * a, b2 = Int{b} * b, limit = 4 * a2 * b2;
  // The flat part, column by column: the row nearest the curve, halves away
  // from the centre. Row y is that of column x when
  // 4 b^2 x^2 + a^2 (2y - 1)^2 <= 4 a^2 b^2.
  int y = b;
  Int fx = 0, fy = a2 * (2 * y - 1) * (2 * y - 1);
  for (int x = 0; x <= a; ++x) {
    while (y > 0 && fx + fy > limit) {
      fy -= a2 * (8 * y - 8);  // (2y - 3)^2 = (2y - 1)^2 - 8y + 8
      --y;
    }
    rows[y].Add(x);
    fx += 4 * b2 * (2 * x + 1);
  }
  // The steep part, row by row: the column nearest the curve. Where the flat
  // walk skips rows this one fills them, so the outline is 8-connected.
  int x = a;
  Int gy = 0, gx = b2 * (2 * x - 1) * (2 * x - 1);
  for (int row = 0; row <= b; ++row) {
    while (x > 0 && gy + gx > limit) {
      gx -= b2 * (8 * x - 8);
      --x;
    }
    rows[row].Add(x);
    gy += 4 * a2 * (2 * row + 1);
  }
}

void AddOutline(int a, int b, Quadrant& rows) {
  // 64 bits hold the sums while a * b stays below 2^29; larger ellipses take 128.
  if (int64_t{a + 1} * (b + 1) < (int64_t{1} << 29))
    AddOutlineIn<int64_t>(a, b, rows);
  else
    AddOutlineIn<Wide>(a, b, rows);
}

Quadrant Outline(int a, int b) {
  Quadrant rows(static_cast<size_t>(b) + 1);
  AddOutline(a, b, rows);
  return rows;
}

// Thickness 3: each row of the band runs from the innermost to the outermost
// of the three outlines (half-axes one smaller, equal, one larger).
Quadrant Band(int a, int b) {
  Quadrant rows(static_cast<size_t>(b) + 2);
  AddOutline(a + 1, b + 1, rows);
  AddOutline(a, b, rows);
  if (a >= 1 && b >= 1) AddOutline(a - 1, b - 1, rows);
  return rows;
}

int64_t FloorDiv(int64_t n, int64_t d) {
  int64_t q = n / d;
  if (n % d != 0 && ((n < 0) != (d < 0))) --q;
  return q;
}
int64_t CeilDiv(int64_t n, int64_t d) {
  return -FloorDiv(-n, d);
}

// Columns lo..hi of a row, counted from the centre; empty when hi < lo.
struct Interval {
  int64_t lo, hi;
};
constexpr int64_t kFar = int64_t{1} << 40;
constexpr Interval kEverywhere{-kFar, kFar}, kNowhere{1, 0};

bool Contains(AngleRange r, int degrees) {
  return (degrees - r.start + 360) % 360 <= r.sweep;
}

// The part of the plane an arc or slice keeps, row by row: the directions
// from the start end point's counter-clockwise to the end end point's.
class Wedge {
 public:
  static Wedge Whole() { return Wedge(Kind::kAll); }

  static Wedge For(int a, int b, AngleRange range) {
    if (range.sweep >= 360 || (a == 0 && b == 0)) return Whole();
    const Offset s = EllipsePoint(a, b, range.start);
    const Offset e = EllipsePoint(a, b, range.start + range.sweep);
    // y counts up from here on.
    Wedge w(Kind::kConvex);
    w.sx_ = s.x, w.sy_ = -s.y, w.ex_ = e.x, w.ey_ = -e.y;
    if (b == 0 || a == 0) {
      // A segment: the arc covers the span its points sweep along it.
      const bool flat = b == 0;
      w.kind_ = flat ? Kind::kColumns : Kind::kRows;
      w.lo_ = flat ? std::min(w.sx_, w.ex_) : std::min(w.sy_, w.ey_);
      w.hi_ = flat ? std::max(w.sx_, w.ex_) : std::max(w.sy_, w.ey_);
      if (Contains(range, flat ? 0 : 90)) w.hi_ = flat ? a : b;
      if (Contains(range, flat ? 180 : 270)) w.lo_ = flat ? -a : -b;
      return w;
    }
    // The end points are never the centre here. Rounding keeps them in
    // angular order, so their own turn is the arc's, except when both round
    // to one direction: then the sweep says whether that is no turn or all.
    const int64_t cross = w.sx_ * w.ey_ - w.sy_ * w.ex_;
    const int64_t dot = w.sx_ * w.ex_ + w.sy_ * w.ey_;
    if (cross == 0 && dot > 0)
      w.kind_ = range.sweep < 180 ? Kind::kRay : Kind::kAll;
    else if (cross < 0)
      w.kind_ = Kind::kReflex;
    return w;
  }

  bool All() const { return kind_ == Kind::kAll; }

  // The columns of row y (counted up) inside the wedge: 0, 1 or 2 intervals.
  int Row(int64_t y, Interval out[2]) const {
    switch (kind_) {
      case Kind::kAll:
        out[0] = kEverywhere;
        return 1;
      case Kind::kColumns:
        out[0] = {lo_, hi_};
        return 1;
      case Kind::kRows:
        out[0] = y >= lo_ && y <= hi_ ? kEverywhere : kNowhere;
        return 1;
      case Kind::kRay:
        out[0] = RayRow(y);
        return 1;
      case Kind::kConvex: {
        const Interval l = LeftOfStart(y), r = RightOfEnd(y);
        out[0] = {std::max(l.lo, r.lo), std::min(l.hi, r.hi)};
        return 1;
      }
      case Kind::kReflex: {
        Interval l = LeftOfStart(y), r = RightOfEnd(y);
        if (l.lo > r.lo) std::swap(l, r);
        if (r.lo <= l.hi + 1) {
          out[0] = {l.lo, std::max(l.hi, r.hi)};
          return 1;
        }
        out[0] = l;
        out[1] = r;
        return 2;
      }
    }
    return 0;
  }

 private:
  enum class Kind { kAll, kColumns, kRows, kRay, kConvex, kReflex };
  explicit Wedge(Kind kind) : kind_(kind) {}

  // Points p with cross(start, p) >= 0: on the start direction or counter-clockwise of it.
  Interval LeftOfStart(int64_t y) const {
    if (sy_ > 0) return {-kFar, FloorDiv(sx_ * y, sy_)};
    if (sy_ < 0) return {CeilDiv(sx_ * y, sy_), kFar};
    return sx_ * y >= 0 ? kEverywhere : kNowhere;
  }
  // Points p with cross(p, end) >= 0: on the end direction or clockwise of it.
  Interval RightOfEnd(int64_t y) const {
    if (ey_ > 0) return {CeilDiv(ex_ * y, ey_), kFar};
    if (ey_ < 0) return {-kFar, FloorDiv(ex_ * y, ey_)};
    return ex_ * y <= 0 ? kEverywhere : kNowhere;
  }
  // The points of the start direction itself.
  Interval RayRow(int64_t y) const {
    if (sy_ == 0) {
      if (y != 0) return kNowhere;
      return sx_ > 0 ? Interval{0, kFar} : Interval{-kFar, 0};
    }
    if (y * sy_ < 0 || (sx_ * y) % sy_ != 0) return kNowhere;
    const int64_t x = sx_ * y / sy_;
    return {x, x};
  }

  Kind kind_;
  int64_t sx_ = 0, sy_ = 0, ex_ = 0, ey_ = 0;
  int64_t lo_ = 0, hi_ = 0;
};

// Paints a quadrant's runs and their mirror images within the wedge, in the
// pen's colour; with a brush, also the inside between a row's two runs, for
// the first `filled` rows. The runs are drawn over a fill reaching the outer
// edge of the thin outline, without painting any pixel twice: the thin
// outline's runs, or the band's, which reach further out and start further in.
void Paint(Target& t, int cx, int cy, const Quadrant& rows, const Wedge& wedge, uint8_t colour,
           const Brush* brush = nullptr, int filled = 0) {
  const Rect& clip = t.Clip();
  for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
    const Run& run = rows[k];
    const int64_t inside = brush != nullptr && k < filled ? run.lo - 1 : -1;  // |x| <= inside
    // The left run and the right run, one run where they meet.
    const Interval runs[2] = {{-run.hi, run.lo == 0 ? run.hi : -run.lo}, {run.lo, run.hi}};
    const int pieces = run.lo == 0 ? 1 : 2;
    for (int side = 0; side < (k == 0 ? 1 : 2); ++side) {
      const int up = side == 0 ? k : -k;
      const int py = cy - up;
      if (py < clip.top || py > clip.bottom) continue;
      if (wedge.All()) {  // the common case, without intervals
        if (inside >= 0)
          t.PatternSpan(py, cx - static_cast<int>(inside), cx + static_cast<int>(inside),
                        brush->pattern, brush->ink, brush->paper);
        if (run.lo == 0) {
          t.Span(py, cx - run.hi, cx + run.hi, colour);
        } else {
          t.Span(py, cx - run.hi, cx - run.lo, colour);
          t.Span(py, cx + run.lo, cx + run.hi, colour);
        }
        continue;
      }
      Interval keep[2];
      const int parts = wedge.Row(up, keep);
      for (int i = 0; i < parts; ++i) {
        const auto span = [&](Interval& s) -> bool {
          s = {std::max(s.lo, keep[i].lo), std::min(s.hi, keep[i].hi)};
          if (s.lo > s.hi) return false;
          s.lo += cx, s.hi += cx;
          if (s.hi < clip.left || s.lo > clip.right) return false;
          s.lo = std::max<int64_t>(s.lo, clip.left);
          s.hi = std::min<int64_t>(s.hi, clip.right);
          return true;
        };
        Interval s = {-inside, inside};
        if (inside >= 0 && span(s))
          t.PatternSpan(py, static_cast<int>(s.lo), static_cast<int>(s.hi), brush->pattern,
                        brush->ink, brush->paper);
        for (int p = 0; p < pieces; ++p)
          if (span(s = runs[p])) t.Span(py, static_cast<int>(s.lo), static_cast<int>(s.hi), colour);
      }
    }
  }
}

// A curve, thin or three pixels wide.
Quadrant Edge(int a, int b, const Pen& pen) {
  return pen.thickness >= 3 ? Band(a, b) : Outline(a, b);
}

// A filled shape: the inside of its thin outline filled, its edge drawn.
void PaintFilled(Target& t, int cx, int cy, int a, int b, const Wedge& wedge, const Brush& brush,
                 const Pen& pen) {
  Paint(t, cx, cy, Edge(a, b, pen), wedge, pen.colour, &brush, b + 1);
}

ArcEndPoints Ends(int a, int b, AngleRange range) {
  return {EllipsePoint(a, b, range.start), EllipsePoint(a, b, range.start + range.sweep)};
}

}  // namespace

AngleRange Angles(int stangle, int endangle) {
  const int start = ((stangle % 360) + 360) % 360;
  const int end = ((endangle % 360) + 360) % 360;
  int sweep = (end - start + 360) % 360;
  if (sweep == 0 && stangle != endangle) sweep = 360;
  return {start, sweep};
}

Offset EllipsePoint(int xradius, int yradius, int degrees) {
  // The unit vector of a whole angle, made from the first octant by exact
  // reflections and quarter turns, so the points of mirrored angles mirror exactly.
  degrees = ((degrees % 360) + 360) % 360;
  const int quarter = degrees / 90, rest = degrees % 90;
  const auto rad = [](int d) { return d * std::numbers::pi / 180.0; };
  double c = rest <= 45 ? std::cos(rad(rest)) : std::sin(rad(90 - rest));
  double s = rest <= 45 ? std::sin(rad(rest)) : std::cos(rad(90 - rest));
  for (int q = 0; q < quarter; ++q) {
    const double turned = -s;
    s = c;
    c = turned;
  }
  return {static_cast<int>(std::lround(xradius * c)), -static_cast<int>(std::lround(yradius * s))};
}

void DrawEllipse(Target& t, int x, int y, int xradius, int yradius, const Pen& pen) {
  Paint(t, t.X(x), t.Y(y), Edge(xradius, yradius, pen), Wedge::Whole(), pen.colour);
}

ArcEndPoints DrawEllipseArc(Target& t, int x, int y, int xradius, int yradius, AngleRange range,
                            const Pen& pen) {
  Paint(t, t.X(x), t.Y(y), Edge(xradius, yradius, pen), Wedge::For(xradius, yradius, range),
        pen.colour);
  return Ends(xradius, yradius, range);
}

void FillEllipseShape(Target& t, int x, int y, int xradius, int yradius, const Brush& brush,
                      const Pen& pen) {
  PaintFilled(t, t.X(x), t.Y(y), xradius, yradius, Wedge::Whole(), brush, pen);
}

ArcEndPoints FillEllipseSlice(Target& t, int x, int y, int xradius, int yradius, AngleRange range,
                              const Brush& brush, const Pen& pen) {
  PaintFilled(t, t.X(x), t.Y(y), xradius, yradius, Wedge::For(xradius, yradius, range), brush, pen);
  const ArcEndPoints ends = Ends(xradius, yradius, range);
  for (const Offset& end : {ends.start, ends.end})
    DrawLine(t, x, y, x + end.x, y + end.y, pen.mask, pen.thickness, pen.colour);
  return ends;
}

}  // namespace graph
