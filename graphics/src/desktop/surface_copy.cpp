#include "desktop/surface_copy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace graph::desktop {

SurfaceCopy::SurfaceCopy(int width, int height)
    : width_(width),
      height_(height),
      stride_((width + 3) & ~3),
      pixels_(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride_) * height, 1))),
      written_(height, false),
      black_(stride_, 0),
      colours_(DefaultPalette()) {}

SurfaceCopy::~SurfaceCopy() {
  std::free(pixels_);
}

Rect SurfaceCopy::Update(const graph::Surface& from) {
  const bool recoloured = from.palette != colours_;
  if (recoloured) {
    colours_ = from.palette;
    ++colours_version_;
  }
  int left = width_, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* source = from.Row(y);
    const uint8_t* now = Row(y);
    if (std::memcmp(source, now, width_) == 0) continue;
    int first = 0, last = width_ - 1;
    while (source[first] == now[first]) ++first;
    while (source[last] == now[last]) --last;
    written_[y] = true;  // an unwritten row is zeros in memory too
    std::memcpy(pixels_ + static_cast<size_t>(y) * stride_ + first, source + first,
                last - first + 1);
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  if (recoloured) return Whole();
  if (top < 0) return Rect{};
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace graph::desktop
