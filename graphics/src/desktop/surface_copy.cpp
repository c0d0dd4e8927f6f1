#include "desktop/surface_copy.h"

#include <cstdlib>
#include <cstring>

namespace graph::desktop {

SurfaceCopy::SurfaceCopy(int width, int height, bool true_colour)
    : width_(width),
      height_(height),
      true_colour_(true_colour),
      stride_(true_colour ? width * 4 : (width + 3) & ~3),
      pixels_(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride_) * height, 1))),
      written_(height, false),
      black_(static_cast<size_t>(stride_) / 4, 0),
      colours_(DefaultPalette()) {}

SurfaceCopy::~SurfaceCopy() {
  std::free(pixels_);
}

Rect SurfaceCopy::Update(const Surface& from, const Rect& area) {
  const Rect r = area.Intersect(from.Whole()).Intersect(Whole());
  if (r.Empty()) return Rect{};
  // A page of the other kind (a new mode whose window is still to come) is not copied.
  if (from.true_colour != true_colour_) return Rect{};
  const size_t size = from.true_colour ? 4 : 1;
  const size_t bytes = static_cast<size_t>(r.right - r.left + 1) * size;
  for (int y = r.top; y <= r.bottom; ++y) {
    written_[y] = true;  // an unwritten row is zeros in memory too
    const auto* row =
        from.true_colour ? reinterpret_cast<const uint8_t*>(from.RowOf<uint32_t>(y)) : from.Row(y);
    std::memcpy(pixels_ + static_cast<size_t>(y) * stride_ + r.left * size, row + r.left * size,
                bytes);
  }
  return r;
}

// A true-colour page shows its colours as they are: the palette changes only
// what is drawn later, never how pixels look.
bool SurfaceCopy::Recolour(const Palette& colours) {
  if (true_colour_ || colours == colours_) return false;
  colours_ = colours;
  ++colours_version_;
  return true;
}

}  // namespace graph::desktop
