#include "raster/curves.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "base/arithmetic.h"
#include "raster/line.h"
#include "surface/painter.h"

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
  void Add(const Run& r) {
    lo = std::min(lo, r.lo);
    hi = std::max(hi, r.hi);
  }
};

// The upper right quadrant of the outline of the ellipse with half-axes a, b,
// row by row from the top (row b, counted up from the centre) down to the
// centre's: Next(b), Next(b - 1), ..., Next(0). The other quadrants are its
// mirror images. Two walks make it, in integers wide enough for 4 a^2 b^2
// and a little more, each carried from row to row:
// - the flat part, column by column: the row nearest the curve, halves away
//   from the centre. Row y is that of column x when
//   4 b^2 x^2 + a^2 (2y - 1)^2 <= 4 a^2 b^2 (y = 0 when none is);
// - the steep part, row by row: the column nearest the curve, likewise.
//   Where the flat walk skips rows this one fills them, so the outline is
//   8-connected.
template <typename Int>
class OutlineRows {
 public:
  OutlineRows(int a, int b)
      : a_(a),
        limit_(4 * (Int{a} * a) * (Int{b} * b)),
        y_(b),
        fy_(Int{a} * a * (2 * Int{b} - 1) * (2 * Int{b} - 1)),
        dfy_(Int{a} * a * (8 * Int{b} - 8)),
        ddfy_(8 * Int{a} * a),
        dfx_(4 * Int{b} * b),
        ddfx_(8 * Int{b} * b),
        gnext_(Int{b} * b),
        gy_(4 * Int{a} * a * b * b),
        dgy_(4 * Int{a} * a * (2 * Int{b} - 1)) {}

  // Called for k = b, b - 1, ..., 0 in turn. The differences of the squares
  // are carried along with them, so the walks only add and compare.
  GRAPH_INLINE Run Next(int k) {
    Run run;
    // The columns the flat walk puts in row k.
    while (x_ <= a_) {
      while (y_ > 0 && fx_ + fy_ > limit_) {
        fy_ -= dfy_;  // (2y - 3)^2 = (2y - 1)^2 - 8y + 8
        dfy_ -= ddfy_;
        --y_;
      }
      if (y_ != k) break;
      run.Add(x_);
      fx_ += dfx_;  // 4 b^2 (x + 1)^2 = 4 b^2 x^2 + 4 b^2 (2x + 1)
      dfx_ += ddfx_;
      ++x_;
    }
    // The steep walk's column of row k: the last that is 0 or lies inside.
    while (s_ < a_ && gnext_ + gy_ <= limit_) {
      ++s_;
      dg_ += ddfx_;
      gnext_ += dg_;  // (2s + 1)^2 = (2s - 1)^2 + 8s
    }
    run.Add(s_);
    gy_ -= dgy_;  // row k - 1 next: 4 a^2 k^2 - 4 a^2 (2k - 1)
    dgy_ -= ddfy_;
    return run;
  }

 private:
  int a_;
  Int limit_;
  int x_ = 0, y_;     // the flat walk: its next column, and that column's row so far
  Int fx_ = 0, fy_;   // 4 b^2 x^2, a^2 (2y - 1)^2
  Int dfy_, ddfy_;    // a^2 (8y - 8), 8 a^2
  Int dfx_, ddfx_;    // 4 b^2 (2x + 1), 8 b^2
  int s_ = 0;         // the steep walk: its column
  Int gnext_, gy_;    // b^2 (2s + 1)^2, 4 a^2 k^2
  Int dg_ = 0, dgy_;  // 8 b^2 s, 4 a^2 (2k - 1)
};

// A curve's rows, Top() down to 0: the thin outline's, or for thickness 3
// the band from the innermost to the outermost of the three outlines of
// half-axes one smaller, equal and one larger. Two types, so that the thin
// outline's walk has the registers to itself.
template <typename Int>
class ThinRows {
 public:
  ThinRows(int a, int b) : b_(b), outline_(a, b) {}
  int Top() const { return b_; }
  GRAPH_INLINE Run Next(int k) { return outline_.Next(k); }

 private:
  int b_;
  OutlineRows<Int> outline_;
};

template <typename Int>
class ThickRows {
 public:
  ThickRows(int a, int b)
      : inner_(a >= 1 && b >= 1),
        b_(b),
        outer_(a + 1, b + 1),
        middle_(a, b),
        innermost_(inner_ ? a - 1 : 0, inner_ ? b - 1 : 0) {}

  int Top() const { return b_ + 1; }
  GRAPH_INLINE Run Next(int k) {
    Run run = outer_.Next(k);
    if (k <= b_) run.Add(middle_.Next(k));
    if (inner_ && k <= b_ - 1) run.Add(innermost_.Next(k));
    return run;
  }

 private:
  bool inner_;
  int b_;
  OutlineRows<Int> outer_, middle_, innermost_;
};

// floor(c y / d) for y = y0, y0 + step, y0 + 2 step, ... (d > 0): one
// division to start, then a quotient and remainder carried along.
class FloorSteps {
 public:
  FloorSteps() = default;
  FloorSteps(int64_t c, int64_t d, int64_t y0, int step) : d_(d) {
    q_ = FloorDiv(c * y0, d);
    r_ = c * y0 - q_ * d;
    dq_ = FloorDiv(c * step, d);
    dr_ = c * step - dq_ * d;
  }
  // The value v in every row.
  static FloorSteps Fixed(int64_t v) {
    FloorSteps s;
    s.q_ = v;
    return s;
  }
  int64_t Value() const { return q_; }
  void Next() {
    q_ += dq_;
    r_ += dr_;
    if (r_ >= d_) {
      r_ -= d_;
      ++q_;
    }
  }

 private:
  int64_t d_ = 1, q_ = 0, r_ = 0, dq_ = 0, dr_ = 0;  // 0 <= r_, dr_ < d_
};

// Columns lo..hi of a row, counted from the centre; empty when hi < lo.
struct Interval {
  int64_t lo, hi;
};
constexpr int64_t kFar = int64_t{1} << 40;
constexpr Interval kEverywhere{-kFar, kFar}, kNowhere{1, 0};

// A bound on the columns of rows y0, y0 + step, ...: sign * floor(c y / d),
// sign +1 or -1.
struct Bound {
  FloorSteps steps;
  int sign = 1;
  GRAPH_INLINE int64_t Value() const { return sign * steps.Value(); }
  GRAPH_INLINE void Next() { steps.Next(); }
};

// What a wedge keeps of each row of one half of the plane, above the centre
// row or below it: there each of its sides is a bound of one kind (columns
// from one on, or up to one), or keeps every column or none, so the rows'
// columns take one of a few forms, known before the rows are painted.
struct HalfCut {
  enum class Kind {
    kNone,     // nothing
    kWhole,    // every column
    kFrom,     // x >= lo
    kUpTo,     // x <= hi
    kBetween,  // lo <= x <= hi
    kOutside,  // x <= hi or x >= lo
  };
  Kind kind = Kind::kNone;
  Bound lo, hi;
};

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
  // Whether its rows are cut by its two sides, as HalfCut has them.
  bool Sided() const { return kind_ == Kind::kConvex || kind_ == Kind::kReflex; }

  // For a Sided wedge: the cut of rows y0, y0 + step, ... (counted up, none
  // of them 0, all of the sign `half`).
  HalfCut Half(int half, int64_t y0, int step) const {
    // A side: a bound of the kind it is in this half, its columns
    // sign * floor(c y / d) close to (num / den) y, den > 0; or every column, or none.
    enum class Is { kAll, kNone, kLo, kHi };
    struct Side {
      Is is;
      Bound bound;
      int64_t num = 0, den = 1;
    };
    const auto side = [&](int64_t c, int64_t d, int sign, Is is, int64_t num) {
      return Side{is, Bound{FloorSteps(c, d, y0, step), sign}, num, d};
    };
    // The start side keeps cross(start, p) >= 0, the end side cross(p, end)
    // >= 0; see Walk's LeftOfStart and RightOfEnd.
    Side start{sx_ * half >= 0 ? Is::kAll : Is::kNone, {}},
        end{ex_ * half <= 0 ? Is::kAll : Is::kNone, {}};
    if (sy_ > 0) start = side(sx_, sy_, 1, Is::kHi, sx_);
    if (sy_ < 0) start = side(sx_, -sy_, -1, Is::kLo, -sx_);
    if (ey_ > 0) end = side(-ex_, ey_, -1, Is::kLo, ex_);
    if (ey_ < 0) end = side(-ex_, -ey_, 1, Is::kHi, -ex_);
    // Of two bounds of one kind, the columns of one lie at or left of the
    // other's in every row of the half, as their slopes say.
    const auto left_of = [half](const Side& p, const Side& q) {
      return half * p.num * q.den <= half * q.num * p.den;
    };
    using K = HalfCut::Kind;
    const auto one = [](const Side& only) {
      HalfCut cut;
      if (only.is == Is::kLo) cut.kind = K::kFrom, cut.lo = only.bound;
      if (only.is == Is::kHi) cut.kind = K::kUpTo, cut.hi = only.bound;
      if (only.is == Is::kAll) cut.kind = K::kWhole;
      return cut;
    };
    const auto both = [&](K kind) {
      HalfCut cut;
      cut.kind = kind;
      cut.lo = start.is == Is::kLo ? start.bound : end.bound;
      cut.hi = start.is == Is::kHi ? start.bound : end.bound;
      return cut;
    };
    const bool start_left = left_of(start, end);
    if (kind_ == Kind::kConvex) {  // both sides
      if (start.is == Is::kNone || end.is == Is::kNone) return {};
      if (start.is == Is::kAll) return one(end);
      if (end.is == Is::kAll) return one(start);
      // Of two upper bounds the left one, of two lower ones the right one.
      if (start.is == end.is) return one((start.is == Is::kHi) == start_left ? start : end);
      return both(K::kBetween);
    }
    // Reflex: either side.
    if (start.is == Is::kAll || end.is == Is::kAll) return one(Side{Is::kAll, {}});
    if (start.is == Is::kNone) return one(end);
    if (end.is == Is::kNone) return one(start);
    // Of two upper bounds the right one, of two lower ones the left one.
    if (start.is == end.is) return one((start.is == Is::kHi) != start_left ? start : end);
    return both(K::kOutside);
  }

  // The wedge's columns row by row, for rows y0, y0 + step, ... (counted
  // up), its sides' columns carried from row to row.
  class Walk {
   public:
    Walk(const Wedge& w, int64_t y0, int step) : w_(w), y_(y0), step_(step) {
      // The sides' columns as floor(c y / d), d > 0: floor(sx y / |sy|) and
      // floor(-ex y / |ey|); see LeftOfStart and RightOfEnd for their use.
      if (w.sy_ != 0) start_ = FloorSteps(w.sx_, std::abs(w.sy_), y0, step);
      if (w.ey_ != 0) end_ = FloorSteps(-w.ex_, std::abs(w.ey_), y0, step);
    }

    // The columns of the current row inside the wedge: 0, 1 or 2 intervals.
    int Row(Interval out[2]) const {
      switch (w_.kind_) {
        case Kind::kAll:
          out[0] = kEverywhere;
          return 1;
        case Kind::kColumns:
          out[0] = {w_.lo_, w_.hi_};
          return 1;
        case Kind::kRows:
          out[0] = y_ >= w_.lo_ && y_ <= w_.hi_ ? kEverywhere : kNowhere;
          return 1;
        case Kind::kRay:
          out[0] = w_.RayRow(y_);
          return 1;
        case Kind::kConvex: {
          const Interval l = LeftOfStart(), r = RightOfEnd();
          out[0] = {std::max(l.lo, r.lo), std::min(l.hi, r.hi)};
          return 1;
        }
        case Kind::kReflex: {
          Interval l = LeftOfStart(), r = RightOfEnd();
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
    void Next() {
      y_ += step_;
      start_.Next();
      end_.Next();
    }

   private:
    // Points p with cross(start, p) >= 0: on the start direction or
    // counter-clockwise of it: x <= floor(sx y / sy) when sy > 0, and
    // x >= ceil(sx y / sy) = -floor(sx y / -sy) when sy < 0.
    Interval LeftOfStart() const {
      if (w_.sy_ > 0) return {-kFar, start_.Value()};
      if (w_.sy_ < 0) return {-start_.Value(), kFar};
      return w_.sx_ * y_ >= 0 ? kEverywhere : kNowhere;
    }
    // Points p with cross(p, end) >= 0: on the end direction or clockwise of
    // it: x >= ceil(ex y / ey) = -floor(-ex y / ey) when ey > 0, and
    // x <= floor(ex y / ey) = floor(-ex y / -ey) when ey < 0.
    Interval RightOfEnd() const {
      if (w_.ey_ > 0) return {-end_.Value(), kFar};
      if (w_.ey_ < 0) return {-kFar, end_.Value()};
      return w_.ex_ * y_ <= 0 ? kEverywhere : kNowhere;
    }

    const Wedge& w_;
    int64_t y_;
    int step_;
    FloorSteps start_, end_;
  };

 private:
  enum class Kind { kAll, kColumns, kRows, kRay, kConvex, kReflex };
  explicit Wedge(Kind kind) : kind_(kind) {}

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

// One row of a curve, row `up` counted up from the centre at page row py:
// the quadrant's run and its mirror image in the pen's painter and, filled,
// the inside between them (|x| <= inside, when inside >= 0) in the fill's,
// all within the wedge. The runs do not meet the inside, so no pixel is
// painted twice: a row is one call, its outline, fill and outline in turn.
template <bool kFilled, typename Pen, typename Fill>
GRAPH_INLINE void PaintRow(Pen& pen, Fill& fill, int cx, int py, const Run& run, int inside,
                           const Wedge& wedge, const Wedge::Walk& walk) {
  if (wedge.All()) {    // the common case, without intervals
    if (run.lo == 0) {  // one run across, nothing inside
      pen.Span(py, cx - run.hi, cx + run.hi);
      return;
    }
    pen.Span(py, cx - run.hi, cx - run.lo);
    if constexpr (kFilled) {
      if (inside >= 0) fill.Span(py, cx - inside, cx + inside);
    }
    pen.Span(py, cx + run.lo, cx + run.hi);
    return;
  }
  // The row's pieces cut to each of the wedge's intervals, in columns from
  // the centre. Inside the clip the row's box is given once, at its end.
  Interval keep[2];
  const int parts = walk.Row(keep);
  int left = INT_MAX, right = INT_MIN;
  const auto put = [&](auto& p, int x0, int x1) GRAPH_INLINE_LAMBDA {
    if (x0 > x1) return;
    if constexpr (Pen::kClips) {
      p.Span(py, cx + x0, cx + x1);
    } else {
      p.MarkRun(py, cx + x0, cx + x1);
      left = std::min(left, x0);
      right = std::max(right, x1);
    }
  };
  for (int i = 0; i < parts; ++i) {
    const int l = static_cast<int>(std::max<int64_t>(keep[i].lo, -run.hi));
    const int r = static_cast<int>(std::min<int64_t>(keep[i].hi, run.hi));
    if (l > r) continue;
    if (run.lo == 0) {  // one run across, nothing inside
      put(pen, l, r);
      continue;
    }
    put(pen, l, std::min(r, -run.lo));
    if constexpr (kFilled) {
      if (inside >= 0) put(fill, std::max(l, -inside), std::min(r, inside));
    }
    put(pen, std::max(l, run.lo), r);
  }
  if constexpr (!Pen::kClips) {
    if (left <= right) pen.Include(cx + left, py, cx + right, py);
  }
}

// A curve's rows from the top down, each with its mirror image below the
// centre; filled, the inside of each row of the thin outline's height is
// filled up to the edge's runs. The runs are the thin outline's, or the
// band's, which reach further out and start further in.
template <bool kFilled, typename Rows, typename Pen, typename Fill>
void PaintRows(Pen& pen_into, Fill& fill_into, int cx, int cy, int b, Rows rows,
               const Wedge& wedge) {
  // Working copies of the painters: locals, kept in registers.
  Pen pen = pen_into;
  Fill fill = fill_into;
  const int top = rows.Top();
  Wedge::Walk upper(wedge, top, -1), lower(wedge, -top, 1);  // rows k and -k
  for (int k = top; k >= 0; --k) {
    const Run run = rows.Next(k);
    const int inside = kFilled && k <= b ? run.lo - 1 : -1;
    PaintRow<kFilled>(pen, fill, cx, cy - k, run, inside, wedge, upper);
    if (k > 0) PaintRow<kFilled>(pen, fill, cx, cy + k, run, inside, wedge, lower);
    upper.Next();
    lower.Next();
  }
  pen_into = pen;
  if constexpr (kFilled) fill_into = fill;
}

// The box of the rows a shape has painted so far, in columns from the centre
// and page rows: kept in registers through its loops, given to the painter once.
struct RowsBox {
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
  GRAPH_INLINE void Add(int py, int x0, int x1) {
    left = std::min(left, x0);
    right = std::max(right, x1);
    top = std::min(top, py);
    bottom = std::max(bottom, py);
  }
};

// Columns l..r (from the centre) of a curve's row py, inside the clip, and
// with kBoth the same columns of row py2 too: its pieces of the quadrant's
// run's mirror image, the inside and the run, each in its painter.
template <bool kFilled, bool kBoth = false, typename Pen, typename Fill>
GRAPH_INLINE void PaintRowPart(Pen& pen, Fill& fill, RowsBox& box, int cx, int py, int py2,
                               const Run& run, int inside, int l, int r) {
  const auto mark = [&](auto& p, int x0, int x1) GRAPH_INLINE_LAMBDA {
    if constexpr (kBoth)
      p.MarkRuns(py, py2, cx + x0, cx + x1);
    else
      p.MarkRun(py, cx + x0, cx + x1);
  };
  const auto add = [&](int x0, int x1) GRAPH_INLINE_LAMBDA {
    box.Add(py, x0, x1);
    if constexpr (kBoth) box.Add(py2, x0, x1);
  };
  if (l > r) return;
  if (run.lo == 0) {  // one run across, nothing inside
    add(l, r);
    mark(pen, l, r);
    return;
  }
  const bool left = l <= -run.lo, right = r >= run.lo;
  if (left) mark(pen, l, std::min(r, -run.lo));
  if constexpr (kFilled) {
    const int fl = std::max(l, -inside), fr = std::min(r, inside);
    if (fl <= fr) mark(fill, fl, fr);
  }
  if (right) mark(pen, std::max(l, run.lo), r);
  // Filled, the inside meets the runs: every column from l to r is painted.
  if (kFilled && inside >= 0)
    add(l, r);
  else if (left || right)
    add(left ? l : std::max(l, run.lo), right ? r : std::min(r, -run.lo));
}

// Rows k0, k0 - 1, ... of one half of a curve inside the clip, runs[i] that
// of row k0 - i, at page rows cy - half * k, cut as `cut` has it, which is of
// the kind the flags say (kLo: a lower bound, kHi: an upper one, kGap: the
// columns outside them).
template <bool kFilled, bool kLo, bool kHi, bool kGap, typename Pen, typename Fill>
void PaintHalfRows(Pen& pen_into, Fill& fill_into, RowsBox& box_into, int cx, int cy, int b,
                   int half, const Run* runs, int k0, int count, HalfCut& cut_into) {
  // Working copies, kept in registers: no store through a pixel can reach them.
  Pen pen = pen_into;
  Fill fill = fill_into;
  RowsBox box = box_into;
  HalfCut cut = cut_into;
  for (int i = 0; i < count; ++i) {
    const Run run = runs[i];
    const int k = k0 - i, py = cy - half * k;
    const int inside = kFilled && k <= b ? run.lo - 1 : -1;
    int64_t lo = -kFar, hi = kFar;
    if constexpr (kLo) {
      lo = cut.lo.Value();
      cut.lo.Next();
    }
    if constexpr (kHi) {
      hi = cut.hi.Value();
      cut.hi.Next();
    }
    if constexpr (kGap) {
      if (lo > hi + 1) {
        PaintRowPart<kFilled>(pen, fill, box, cx, py, py, run, inside, -run.hi,
                              static_cast<int>(std::min<int64_t>(hi, run.hi)));
        PaintRowPart<kFilled>(pen, fill, box, cx, py, py, run, inside,
                              static_cast<int>(std::max<int64_t>(lo, -run.hi)), run.hi);
        continue;
      }
      lo = -kFar, hi = kFar;
    }
    PaintRowPart<kFilled>(pen, fill, box, cx, py, py, run, inside,
                          static_cast<int>(std::max<int64_t>(lo, -run.hi)),
                          static_cast<int>(std::min<int64_t>(hi, run.hi)));
  }
  pen_into = pen;
  if constexpr (kFilled) fill_into = fill;
  box_into = box;
  cut_into = cut;
}

// The bounds of a cut of one interval (kWhole, kFrom, kUpTo or kBetween),
// those it lacks fixed far out.
void IntervalOf(const HalfCut& cut, Bound& lo, Bound& hi) {
  using K = HalfCut::Kind;
  lo = cut.kind == K::kFrom || cut.kind == K::kBetween ? cut.lo : Bound{FloorSteps::Fixed(-kFar)};
  hi = cut.kind == K::kUpTo || cut.kind == K::kBetween ? cut.hi : Bound{FloorSteps::Fixed(kFar)};
}

// Rows k = Top() down to 1 of a curve inside the clip whose halves are each
// cut to one interval: the columns both rows k and -k keep stored in both
// at once, as a whole curve's are, then what only one of them keeps.
template <bool kFilled, typename Rows, typename Pen, typename Fill>
void PaintPairedRows(Pen& pen_into, Fill& fill_into, RowsBox& box_into, int cx, int cy, int b,
                     Rows& rows, const HalfCut& upper, const HalfCut& lower) {
  Pen pen = pen_into;
  Fill fill = fill_into;
  RowsBox box = box_into;
  Bound ulo, uhi, llo, lhi;
  IntervalOf(upper, ulo, uhi);
  IntervalOf(lower, llo, lhi);
  for (int k = rows.Top(); k >= 1; --k) {
    const Run run = rows.Next(k);
    const int inside = kFilled && k <= b ? run.lo - 1 : -1;
    const int up = cy - k, down = cy + k;
    const auto cut = [&run](Bound& lo, Bound& hi, int& l, int& r) GRAPH_INLINE_LAMBDA {
      l = static_cast<int>(std::max<int64_t>(lo.Value(), -run.hi));
      r = static_cast<int>(std::min<int64_t>(hi.Value(), run.hi));
      lo.Next();
      hi.Next();
    };
    int l1, r1, l2, r2;
    cut(ulo, uhi, l1, r1);
    cut(llo, lhi, l2, r2);
    const int l = std::max(l1, l2), r = std::min(r1, r2);
    if (l > r) {
      PaintRowPart<kFilled>(pen, fill, box, cx, up, up, run, inside, l1, r1);
      PaintRowPart<kFilled>(pen, fill, box, cx, down, down, run, inside, l2, r2);
      continue;
    }
    PaintRowPart<kFilled, true>(pen, fill, box, cx, up, down, run, inside, l, r);
    PaintRowPart<kFilled>(pen, fill, box, cx, up, up, run, inside, l1, l - 1);
    PaintRowPart<kFilled>(pen, fill, box, cx, up, up, run, inside, r + 1, r1);
    PaintRowPart<kFilled>(pen, fill, box, cx, down, down, run, inside, l2, l - 1);
    PaintRowPart<kFilled>(pen, fill, box, cx, down, down, run, inside, r + 1, r2);
  }
  pen_into = pen;
  if constexpr (kFilled) fill_into = fill;
  box_into = box;
}

// A curve inside the clip cut by a Sided wedge. Where each half keeps one
// interval of every row, rows k and -k together (PaintPairedRows); else the
// rows of each half in a loop for the form its cut takes there, the
// outline's runs walked a batch at a time for both halves. The centre row
// as PaintRows has it.
template <bool kFilled, typename Rows, typename Pen, typename Fill>
void PaintSidedRows(Pen& pen_into, Fill& fill_into, int cx, int cy, int b, Rows rows,
                    const Wedge& wedge) {
  Pen pen = pen_into;
  Fill fill = fill_into;
  const int top = rows.Top();
  HalfCut upper = wedge.Half(1, top, -1), lower = wedge.Half(-1, -top, 1);
  RowsBox box;
  const auto paint = [&](HalfCut& cut, int half, const Run* runs, int k0, int count) {
    using K = HalfCut::Kind;
    switch (cut.kind) {
      case K::kNone:
        return;
      case K::kWhole:
        return PaintHalfRows<kFilled, false, false, false>(pen, fill, box, cx, cy, b, half, runs,
                                                           k0, count, cut);
      case K::kFrom:
        return PaintHalfRows<kFilled, true, false, false>(pen, fill, box, cx, cy, b, half, runs, k0,
                                                          count, cut);
      case K::kUpTo:
        return PaintHalfRows<kFilled, false, true, false>(pen, fill, box, cx, cy, b, half, runs, k0,
                                                          count, cut);
      case K::kBetween:
        return PaintHalfRows<kFilled, true, true, false>(pen, fill, box, cx, cy, b, half, runs, k0,
                                                         count, cut);
      case K::kOutside:
        return PaintHalfRows<kFilled, true, true, true>(pen, fill, box, cx, cy, b, half, runs, k0,
                                                        count, cut);
    }
  };
  using K = HalfCut::Kind;
  const auto single = [](const HalfCut& cut) {
    return cut.kind != K::kNone && cut.kind != K::kOutside;
  };
  if (single(upper) && single(lower)) {
    PaintPairedRows<kFilled>(pen, fill, box, cx, cy, b, rows, upper, lower);
  } else {
    constexpr int kBatch = 64;
    Run runs[kBatch];
    for (int k0 = top; k0 >= 1; k0 -= kBatch) {
      const int count = std::min(kBatch, k0);
      for (int i = 0; i < count; ++i) runs[i] = rows.Next(k0 - i);
      paint(upper, 1, runs, k0, count);
      paint(lower, -1, runs, k0, count);
    }
  }
  if (box.left <= box.right) pen.Include(cx + box.left, box.top, cx + box.right, box.bottom);
  const Run run = rows.Next(0);
  PaintRow<kFilled>(pen, fill, cx, cy, run, kFilled && 0 <= b ? run.lo - 1 : -1, wedge,
                    Wedge::Walk(wedge, 0, 1));
  pen_into = pen;
  if constexpr (kFilled) fill_into = fill;
}

// The box a curve's pixels lie in: its half-axes, one more when thick. A whole
// curve reaches them: its top row holds its centre column, its centre row
// its widest.
Rect CurveBounds(int cx, int cy, int a, int b, bool thick) {
  const int t = thick ? 1 : 0;
  return {cx - a - t, cy - b - t, cx + a + t, cy + b + t};
}

// The same for a whole curve inside the clip: its box is its bounds, given
// once, and each row and its mirror image are stored together.
template <bool kFilled, typename Rows, typename Pen, typename Fill>
void PaintWholeRows(Pen& pen_into, Fill& fill_into, int cx, int cy, int a, int b, Rows rows) {
  Pen pen = pen_into;
  Fill fill = fill_into;
  const int top = rows.Top();
  const Rect box = CurveBounds(cx, cy, a, b, top > b);
  pen.Include(box.left, box.top, box.right, box.bottom);
  // Row k and its mirror image: rows cy - k and cy + k, the same row when k is 0.
  const auto row = [&](int k, auto&& put) GRAPH_INLINE_LAMBDA {
    const Run run = rows.Next(k);
    if (run.lo == 0) {  // one run across, nothing inside
      put(pen, cx - run.hi, cx + run.hi);
      return;
    }
    put(pen, cx - run.hi, cx - run.lo);
    if constexpr (kFilled) {
      if (k <= b) put(fill, cx - run.lo + 1, cx + run.lo - 1);
    }
    put(pen, cx + run.lo, cx + run.hi);
  };
  for (int k = top; k > 0; --k)
    row(k,
        [&](auto& p, int x0, int x1) GRAPH_INLINE_LAMBDA { p.MarkRuns(cy - k, cy + k, x0, x1); });
  row(0, [&](auto& p, int x0, int x1) { p.MarkRun(cy, x0, x1); });
  pen_into = pen;
  if constexpr (kFilled) fill_into = fill;
}

// The rows in integers wide enough (64 bits hold the sums while a * b stays
// below 2^29; larger ellipses take 128), thin or thick, the whole curve
// inside the clip or not: each chosen once.
template <bool kFilled, typename Pen, typename Fill>
void PaintCurve(Pen& pen, Fill& fill, int cx, int cy, int a, int b, bool thick,
                const Wedge& wedge) {
  const auto paint = [&](auto rows) {
    if constexpr (!Pen::kClips) {
      if (wedge.All()) return PaintWholeRows<kFilled>(pen, fill, cx, cy, a, b, rows);
      if (wedge.Sided()) return PaintSidedRows<kFilled>(pen, fill, cx, cy, b, rows, wedge);
    }
    PaintRows<kFilled>(pen, fill, cx, cy, b, rows, wedge);
  };
  const auto in = [&](auto zero) {
    using Int = decltype(zero);
    if (thick)
      paint(ThickRows<Int>(a, b));
    else
      paint(ThinRows<Int>(a, b));
  };
  if (int64_t{a + 2} * (b + 2) < (int64_t{1} << 29))
    in(int64_t{0});
  else
    in(Wide{0});
}

// The tiles of a curve's outline, chord by chord of the whole ellipse
// (an arc's pixels lie near those of the whole, and in the call's box).
// Each pixel is within a pixel of the curve, the curve within the sagitta
// of its chord, and the chord's rounded ends within half a pixel of it. A
// curve of a few tiles marks its box, which its outline touches anyway.
void MarkChords(const PiecewiseMarks& piecewise, int cx, int cy, int a, int b, bool thick) {
  const int r = std::max(a, b);
  const int t = thick ? 1 : 0;
  if (r <= 2 * TileMarks::kTileHeight) return piecewise.AllDrawn();
  // A chord about a tile's height long.
  const int chords =
      std::clamp(static_cast<int>(2 * std::numbers::pi * r) / TileMarks::kTileHeight, 8, 1024);
  const double step = 2 * std::numbers::pi / chords;
  const int reach = static_cast<int>(std::ceil(r * (1 - std::cos(step / 2)))) + 2 + t;
  const double c1 = std::cos(step), s1 = std::sin(step);
  double c = 1, s = 0;  // turned chord by chord, without a call a point
  int x = cx + a, y = cy;
  for (int i = 1; i <= chords; ++i) {
    const double turned = c * c1 - s * s1;
    s = s * c1 + c * s1;
    c = turned;
    const int nx = i == chords ? cx + a : cx + static_cast<int>(std::lround(a * c));
    const int ny = i == chords ? cy : cy - static_cast<int>(std::lround(b * s));
    piecewise.Along(x, y, nx, ny, reach);
    x = nx;
    y = ny;
  }
}

// A curve's outline alone, in the pen's colour.
void PaintOutline(Target& t, int cx, int cy, int a, int b, const Wedge& wedge, const Pen& pen) {
  const bool thick = pen.thickness >= 3;
  const PiecewiseMarks piecewise(t);
  Paint(t, CurveBounds(cx, cy, a, b, thick), Solid{pen.colour},
        [&](auto& p) { PaintCurve<false>(p, p, cx, cy, a, b, thick, wedge); });
  if (piecewise.Marking()) MarkChords(piecewise, cx, cy, a, b, thick);
}

// A filled shape: the inside of its thin outline filled, its edge drawn.
void PaintFilled(Target& t, int cx, int cy, int a, int b, const Wedge& wedge, const Brush& brush,
                 const Pen& pen) {
  const bool thick = pen.thickness >= 3;
  PaintOutlined(t, CurveBounds(cx, cy, a, b, thick), pen.colour, brush,
                [&](auto& p, auto& f) { PaintCurve<true>(p, f, cx, cy, a, b, thick, wedge); });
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
  PaintOutline(t, t.X(x), t.Y(y), xradius, yradius, Wedge::Whole(), pen);
}

ArcEndPoints DrawEllipseArc(Target& t, int x, int y, int xradius, int yradius, AngleRange range,
                            const Pen& pen) {
  PaintOutline(t, t.X(x), t.Y(y), xradius, yradius, Wedge::For(xradius, yradius, range), pen);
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
  // The radii are stored, as curves are, whatever the write mode.
  const int half = pen.thickness >= 3 ? 1 : 0;
  PaintPrecut(t, Solid{pen.colour}, [&](auto& p) {
    for (const Offset& end : {ends.start, ends.end})
      LineInto(p, t.Clip(), t.X(x), t.Y(y), t.X(x + end.x), t.Y(y + end.y), pen.mask, half);
  });
  return ends;
}

}  // namespace graph
