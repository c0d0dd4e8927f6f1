// The window thread's own copy of the visual page, with the colours it is
// shown in. The window is painted from it without touching the library's
// pages, so drawing goes on while the window repaints.
#pragma once

#include <cstdint>
#include <vector>

#include "surface/palette.h"
#include "surface/surface.h"

namespace graph::desktop {

class SurfaceCopy {
 public:
  // A black copy of a `width` x `height` page, in the default colours.
  // Rows take memory only once a drawing has changed them.
  SurfaceCopy(int width, int height);
  ~SurfaceCopy();
  SurfaceCopy(const SurfaceCopy&) = delete;
  SurfaceCopy& operator=(const SurfaceCopy&) = delete;

  bool Ok() const { return pixels_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect Whole() const { return Rect{0, 0, width_ - 1, height_ - 1}; }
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

  // Copies `area` of `from` (page coordinates; what of it lies on both the
  // page and the copy) and returns it as the part of the window to paint.
  Rect Update(const Surface& from, const Rect& area);
  // Takes `colours`; whether they differ from the copy's, which then changes
  // how every pixel looks.
  bool Recolour(const Palette& colours);

 private:
  int width_, height_, stride_;
  uint8_t* pixels_;  // zero pages from the system until written
  std::vector<bool> written_;
  std::vector<uint8_t> black_;
  Palette colours_;
  uint32_t colours_version_ = 0;
};

}  // namespace graph::desktop
