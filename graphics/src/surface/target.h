// Where drawing lands: the active page seen through the viewport.
//
// A Target is made for one drawing call. It holds the page, the clip
// rectangle (the viewport when clipping is on, else the whole page), the
// origin that the caller's coordinates count from (the viewport's top-left
// corner) and the write mode. The raster and text modules write pixels only
// through it, so no module has to know about viewports or write modes, and
// nothing outside the clip rectangle is ever changed.
//
// It also keeps the box of every pixel it wrote, Drawn(). Made with a place
// to report to, it adds that box there as it goes out of scope: so the one
// drawing call knows what it changed, and a window repaints just that.
//
// The writers take page coordinates: a module turns the caller's coordinates
// into page ones with X() and Y() once, at its entry.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "surface/surface.h"

namespace graph {

// How a drawn pixel combines with the one already there.
enum class WriteMode : uint8_t {
  kCopy,  // the colour replaces it
  kXor,   // pixel XOR colour; each pixel of one call is changed once (see ~Target)
};

// An 8x8 fill pattern: row y mod 8 of the page, bit 7 - x mod 8.
using Pattern = uint8_t[8];

// What a filled shape paints: pattern bits set in `ink`, clear in `paper`.
struct Brush {
  const Pattern& pattern;
  uint8_t ink;
  uint8_t paper;
};

// What a straight line paints: `colour` where the 16-bit style mask has a
// bit set (bit 15 on page coordinates divisible by 16, along the line's major
// axis), `thickness` 1 or 3 pixels wide.
struct Pen {
  uint16_t mask;
  int thickness;
  uint8_t colour;
};

class Target {
 public:
  // The whole of `surface`, origin at its corner, copy mode.
  explicit Target(Surface& surface, Rect* report = nullptr);
  // `report`, when given, gets Drawn() added to it when the target goes.
  Target(Surface& surface, const Rect& clip, int origin_x, int origin_y, WriteMode mode,
         Rect* report = nullptr);
  // In XOR mode the pixels of the whole call were gathered, not written: each
  // is changed here, once, however many lines or corners of the call crossed
  // it. So the same call made twice leaves the page as it was.
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  // The caller's coordinates as page coordinates.
  int X(int x) const { return x + origin_x_; }
  int Y(int y) const { return y + origin_y_; }

  // The page, to read. Writers that store into its rows themselves say where
  // first: PageToStore().
  const Surface& Page() const { return surface_; }
  // The page to store into straight, within `area`, which lies inside Clip()
  // (copy mode only, see Direct()): the area counts as drawn.
  Surface& PageToStore(const Rect& area) {
    Drew(area.left, area.top, area.right, area.bottom);
    return surface_;
  }
  const Rect& Clip() const { return clip_; }
  // The box of every pixel written so far; empty when none was.
  Rect Drawn() const { return Rect{left_, top_, right_, bottom_}; }
  bool Visible(int x, int y) const { return clip_.Contains(x, y); }
  // Whether pixels may be stored straight into the page's rows (copy mode),
  // once the caller has checked they lie inside Clip().
  bool Direct() const { return mode_ == WriteMode::kCopy; }

  // One pixel, clipped, in the write mode.
  void Plot(int x, int y, uint8_t colour) {
    if (!clip_.Contains(x, y)) return;
    Drew(x, y, x, y);
    if (mode_ == WriteMode::kCopy)
      surface_.Row(y)[x] = colour;
    else
      Gather(y, x, x, colour);
  }

  // Pixels x0..x1 of row y (x0 <= x1), clipped, in the write mode.
  void Span(int y, int x0, int x1, uint8_t colour) {
    if (y < clip_.top || y > clip_.bottom) return;
    x0 = std::max(x0, clip_.left);
    x1 = std::min(x1, clip_.right);
    if (x0 > x1) return;
    Drew(x0, y, x1, y);
    if (mode_ == WriteMode::kXor) return Gather(y, x0, x1, colour);
    uint8_t* out = surface_.Row(y);
    if (x1 - x0 < 8) {  // the pieces of curves: cheaper stored than passed to memset
      for (int x = x0; x <= x1; ++x) out[x] = colour;
      return;
    }
    std::memset(out + x0, colour, static_cast<size_t>(x1 - x0 + 1));
  }

  // Pixels x0..x1 of row y (x0 <= x1), clipped, always stored (fills do not
  // follow the write mode): pattern bit set gives `ink`, clear `paper`.
  void PatternSpan(int y, int x0, int x1, const Pattern& pattern, uint8_t ink, uint8_t paper);

 private:
  void Gather(int y, int x0, int x1, uint8_t colour);
  void Drew(int x0, int y0, int x1, int y1) {
    left_ = std::min(left_, x0);
    top_ = std::min(top_, y0);
    right_ = std::max(right_, x1);
    bottom_ = std::max(bottom_, y1);
  }

  Surface& surface_;
  Rect clip_;
  int origin_x_ = 0, origin_y_ = 0;
  WriteMode mode_ = WriteMode::kCopy;
  uint8_t xor_colour_ = 0;
  std::vector<uint32_t> gathered_;  // XOR mode: page offsets of the call's pixels
  int left_ = INT_MAX, top_ = INT_MAX, right_ = INT_MIN, bottom_ = INT_MIN;  // Drawn()
  Rect* report_ = nullptr;
};

}  // namespace graph
