// Where a drawing call lands: the active page seen through the viewport.
//
// A Target is made for one drawing call. It is three things, kept apart:
// - the View: the page, the clip rectangle (the viewport when clipping is
//   on, else the whole page) and the origin the caller's coordinates count
//   from (the viewport's top-left corner);
// - the write mode of the call's lines;
// - where what the call changed goes: its box, and the page's tile marks
//   (tile_marks.h) when the page has them. The painters that write the
//   call's pixels (painter.h) keep their box in locals and add it here once
//   each, as they finish.
// It writes no pixel itself: every pixel goes through a painter, which
// clips to the view.
//
// The painters take page coordinates: a module turns the caller's
// coordinates into page ones with X() and Y() once, at its entry.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "surface/surface.h"
#include "surface/tile_marks.h"

namespace graph {

// How a drawn pixel of a line combines with the one already there.
enum class WriteMode : uint8_t {
  kCopy,  // the colour replaces it
  kXor,   // pixel XOR colour; each pixel of one call is changed once
};

// An 8x8 fill pattern: row y mod 8 of the page, bit 7 - x mod 8.
using Pattern = uint8_t[8];

// What a filled shape paints: pattern bits set in `ink`, clear in `paper`,
// colours as the page holds them (an index, or 0x00RRGGBB).
struct Brush {
  const Pattern& pattern;
  uint32_t ink;
  uint32_t paper;
};

// What a straight line paints: `colour` where the 16-bit style mask has a
// bit set (bit 15 on page coordinates divisible by 16, along the line's major
// axis), `thickness` 1 or 3 pixels wide.
struct Pen {
  uint16_t mask;
  int thickness;
  uint32_t colour;
};

// The page through the viewport: the clip, and the origin of the caller's coordinates.
struct View {
  Surface* page;
  Rect clip;  // page coordinates, inside the page
  int origin_x = 0, origin_y = 0;

  // The caller's coordinates as page coordinates.
  int X(int x) const { return x + origin_x; }
  int Y(int y) const { return y + origin_y; }
  // The rectangle between two corners the caller gives in either order, in
  // page coordinates.
  Rect Area(int x1, int y1, int x2, int y2) const {
    return {X(std::min(x1, x2)), Y(std::min(y1, y2)), X(std::max(x1, x2)), Y(std::max(y1, y2))};
  }
};

class Target {
 public:
  // The whole of `surface`, origin at its corner, copy mode.
  explicit Target(Surface& surface, Rect* changed = nullptr)
      : Target(surface, surface.Whole(), 0, 0, WriteMode::kCopy, changed) {}
  // `changed`, when given, is where the call's changed box is added;
  // `marks`, when given, the page's tile marks.
  Target(Surface& surface, const Rect& clip, int origin_x, int origin_y, WriteMode mode,
         Rect* changed = nullptr, TileMarks* marks = nullptr)
      : view_{&surface, clip.Intersect(surface.Whole()), origin_x, origin_y},
        mode_(mode),
        changed_(changed != nullptr ? changed : &own_),
        marks_(marks) {}
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  const View& view() const { return view_; }
  int X(int x) const { return view_.X(x); }
  int Y(int y) const { return view_.Y(y); }
  Rect Area(int x1, int y1, int x2, int y2) const { return view_.Area(x1, y1, x2, y2); }
  const Rect& Clip() const { return view_.clip; }
  // The page, to read.
  const Surface& Page() const { return *view_.page; }
  WriteMode Mode() const { return mode_; }

  // A painter's box joins the call's: once per painter, never per span.
  void Changed(const Rect& box) {
    *changed_ = changed_->Union(box);
    if (marks_ != nullptr) marks_->Mark(box);
  }
  // The same for a line's pixels, `box`, from (ax, ay) to (bx, by) in page
  // coordinates, each at most `reach` from the straight line: the marks
  // follow the line.
  void ChangedAlong(const Rect& box, int ax, int ay, int bx, int by, int reach) {
    *changed_ = changed_->Union(box);
    if (marks_ != nullptr) marks_->MarkAlong(ax, ay, bx, by, reach, box);
  }
  // The box of every pixel written so far; empty when none was.
  const Rect& Drawn() const { return *changed_; }

 private:
  friend class PiecewiseMarks;

  View view_;
  WriteMode mode_;
  Rect own_;  // the box, when the caller keeps none
  Rect* changed_;
  TileMarks* marks_;
};

// For an outline, whose box holds much it does not touch (a rectangle's
// edges, a polyline's, a circle's): while this lives the call's painters
// only add their boxes to the call's, and the drawing then marks its tiles
// piece by piece, along the straight lines its pixels lie near.
class PiecewiseMarks {
 public:
  explicit PiecewiseMarks(Target& t) : t_(t), marks_(std::exchange(t.marks_, nullptr)) {}
  ~PiecewiseMarks() { t_.marks_ = marks_; }
  PiecewiseMarks(const PiecewiseMarks&) = delete;
  PiecewiseMarks& operator=(const PiecewiseMarks&) = delete;

  // Whether the page's tiles are marked at all (a window takes them).
  bool Marking() const { return marks_ != nullptr; }
  // The tiles of what the call drew (its box so far) within `reach` of the
  // straight line from (ax, ay) to (bx, by), page coordinates.
  void Along(int ax, int ay, int bx, int by, int reach) const {
    if (marks_ == nullptr) return;
    const Rect near = Rect{std::min(ax, bx) - reach, std::min(ay, by) - reach,
                           std::max(ax, bx) + reach, std::max(ay, by) + reach}
                          .Intersect(t_.Drawn());
    marks_->MarkAlong(ax, ay, bx, by, reach, near);
  }
  // The tiles of the call's whole box, as any drawing marks them.
  void AllDrawn() const {
    if (marks_ != nullptr) marks_->Mark(t_.Drawn());
  }

 private:
  Target& t_;
  TileMarks* marks_;
};

}  // namespace graph
