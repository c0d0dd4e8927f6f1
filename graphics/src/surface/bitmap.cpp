/*
 * Allocates a zeroed block of 64-bit words, one bit to a pixel, for a rectangle, and releases it
 * with free to match calloc.
 */
#include "surface/bitmap.h"

#include <cstdio>
#include <cstdlib>

namespace graph {

void Bitmap::Free::operator()(uint64_t* p) const {
  std::free(p);
}

Result<Bitmap> Bitmap::Cleared(const Rect& area) {
  // Rounds up to whole words: columns 0 to 63 give 127 / 64 = 1, columns 0 to 64 give 2.
  const size_t per_row = (static_cast<size_t>(area.right - area.left) + 64) / 64;
  const auto rows = static_cast<size_t>(area.bottom - area.top + 1);
  auto* words = static_cast<uint64_t*>(std::calloc(per_row * rows, 8));
  if (words == nullptr) {
    char why[64];
    std::snprintf(why, sizeof why, "no memory for a bitmap of %dx%d pixels",
                  area.right - area.left + 1, area.bottom - area.top + 1);
    return Status(Failure::kNoMemory, why);
  }
  return Bitmap(area, per_row, words);
}

}  // namespace graph
