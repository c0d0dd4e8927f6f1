#include "desktop/surface_copy.h"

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

Rect SurfaceCopy::Update(const Surface& from, const Rect& area) {
  const Rect r = area.Intersect(from.Whole()).Intersect(Whole());
  if (r.Empty()) return Rect{};
  const int w = r.right - r.left + 1;
  for (int y = r.top; y <= r.bottom; ++y) {
    written_[y] = true;  // an unwritten row is zeros in memory too
    std::memcpy(pixels_ + static_cast<size_t>(y) * stride_ + r.left, from.Row(y) + r.left,
                static_cast<size_t>(w));
  }
  return r;
}

bool SurfaceCopy::Recolour(const Palette& colours) {
  if (colours == colours_) return false;
  colours_ = colours;
  ++colours_version_;
  return true;
}

}  // namespace graph::desktop
