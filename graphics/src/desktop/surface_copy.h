// The window thread's own copy of the visual page, with the colours it is
// shown in. The window is painted from it without touching the library's
// pages, so drawing goes on while the window repaints. It is of the page's
// kind: palette indices a byte each, or true colours 0x00RRGGBB of 32 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "surface/palette.h"
#include "surface/surface.h"

namespace graph::desktop {

class SurfaceCopy {
 public:
  // A black copy of a `width` x `height` page, in the default colours (of
  // a true-colour page with `true_colour`). Rows take memory only once a
  // drawing has changed them.
  SurfaceCopy(int width, int height, bool true_colour = false);
  ~SurfaceCopy();
  SurfaceCopy(const SurfaceCopy&) = delete;
  SurfaceCopy& operator=(const SurfaceCopy&) = delete;

  bool Ok() const { return pixels_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect Whole() const { return Rect{0, 0, width_ - 1, height_ - 1}; }
  bool TrueColour() const { return true_colour_; }
  // Bytes from one row to the next: the row's bytes rounded up to four, the
  // row alignment that device-independent bitmaps need.
  int Stride() const { return stride_; }
  // Row y, its bytes (palette indices, or the bytes of the true colours); a
  // row never drawn on is read from one shared black row, so that painting
  // it touches no memory of its own.
  const uint8_t* Row(int y) const {
    return written_[y] ? pixels_ + static_cast<size_t>(y) * stride_
                       : reinterpret_cast<const uint8_t*>(black_.data());
  }
  // Row y of a true-colour copy.
  const uint32_t* ColourRow(int y) const { return reinterpret_cast<const uint32_t*>(Row(y)); }
  // All rows at once, Stride() apart (rows never drawn on read as zeros).
  const uint8_t* Pixels() const { return pixels_; }
  // The colours the indices are shown in, and a number that changes whenever they do.
  const Palette& Colours() const { return colours_; }
  uint32_t ColoursVersion() const { return colours_version_; }

  // Copies `area` of `from` (page coordinates; what of it lies on both the
  // page and the copy) and returns it as the part of the window to paint.
  Rect Update(const Surface& from, const Rect& area);
  // Takes `colours`; whether they differ from the copy's, which then changes
  // how every pixel looks (never in true colour).
  bool Recolour(const Palette& colours);

 private:
  int width_, height_;
  bool true_colour_;
  int stride_;
  uint8_t* pixels_;  // zero pages from the system until written
  std::vector<bool> written_;
  std::vector<uint32_t> black_;  // Stride() bytes of zeros, readable as either kind
  Palette colours_;
  uint32_t colours_version_ = 0;
};

}  // namespace graph::desktop
