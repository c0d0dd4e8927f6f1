// The window thread's own copy of the library's surface, with the palette it
// is shown in. The window is painted from it without touching the library's
// surface, so drawing goes on while the window repaints.
#pragma once

#include <cstdint>
#include <vector>

#include "surface.h"

namespace graph::desktop {

// A rectangle of surface pixels; empty when w or h is 0.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
};

class SurfaceCopy {
 public:
  // A black copy of a `width` x `height` surface, in the library's palette.
  // Rows take memory only once a drawing has changed them.
  SurfaceCopy(int width, int height);
  ~SurfaceCopy();
  SurfaceCopy(const SurfaceCopy&) = delete;
  SurfaceCopy& operator=(const SurfaceCopy&) = delete;

  bool Ok() const { return pixels_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect Whole() const { return Rect{0, 0, width_, height_}; }
  // Bytes from one row to the next: the width rounded up to four, the row
  // alignment that device-independent bitmaps need.
  int Stride() const { return stride_; }
  // Row y; a row never drawn on is read from one shared black row, so that
  // painting it touches no memory of its own.
  const uint8_t* Row(int y) const {
    return written_[y] ? pixels_ + static_cast<size_t>(y) * stride_ : black_.data();
  }
  // All rows at once, Stride() apart (rows never drawn on read as zeros).
  const uint8_t* Pixels() const { return pixels_; }
  // The colours the indices are shown in, and a number that changes whenever they do.
  const Palette& Colours() const { return colours_; }
  uint32_t ColoursVersion() const { return colours_version_; }

  // Brings the copy up to date with `from`, which has the same size, and
  // returns the rectangle that holds every pixel that changed (empty when none
  // did), so that only that part of the window is painted again. New colours
  // change how every pixel looks: then it is the whole surface.
  Rect Update(const graph::Surface& from);

 private:
  int width_, height_, stride_;
  uint8_t* pixels_;  // zero pages from the system until written
  std::vector<bool> written_;
  std::vector<uint8_t> black_;
  Palette colours_;
  uint32_t colours_version_ = 0;
};

}  // namespace graph::desktop
