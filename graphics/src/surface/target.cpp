#include "surface/target.h"

#include <algorithm>
#include <cstring>

#include "surface/byte_mask.h"

namespace graph {

Target::Target(Surface& surface, Rect* report)
    : Target(surface, surface.Whole(), 0, 0, WriteMode::kCopy, report) {}

Target::Target(Surface& surface, const Rect& clip, int origin_x, int origin_y, WriteMode mode,
               Rect* report)
    : surface_(surface),
      clip_(clip.Intersect(surface.Whole())),
      origin_x_(origin_x),
      origin_y_(origin_y),
      mode_(mode),
      report_(report) {}

Target::~Target() {
  if (!gathered_.empty()) {
    std::sort(gathered_.begin(), gathered_.end());
    gathered_.erase(std::unique(gathered_.begin(), gathered_.end()), gathered_.end());
    uint8_t* pixels = surface_.pixels.data();
    for (uint32_t at : gathered_) pixels[at] ^= xor_colour_;
  }
  if (report_ != nullptr) *report_ = report_->Union(Drawn());
}

void Target::Gather(int y, int x0, int x1, uint8_t colour) {
  // One call draws in one colour.
  xor_colour_ = colour;
  const uint32_t row = static_cast<uint32_t>(y) * static_cast<uint32_t>(surface_.width);
  for (int x = x0; x <= x1; ++x) gathered_.push_back(row + static_cast<uint32_t>(x));
}

void Target::PatternSpan(int y, int x0, int x1, const Pattern& pattern, uint8_t ink,
                         uint8_t paper) {
  if (y < clip_.top || y > clip_.bottom) return;
  x0 = std::max(x0, clip_.left);
  x1 = std::min(x1, clip_.right);
  if (x0 > x1) return;
  Drew(x0, y, x1, y);
  const unsigned row = pattern[y & 7];
  // A row of one colour (solid fills, and the plain rows of patterns) is a memset.
  if (row == 0xFF || row == 0 || ink == paper) {
    std::memset(surface_.Row(y) + x0, row == 0 ? paper : ink, static_cast<size_t>(x1 - x0 + 1));
    return;
  }
  // Otherwise the pattern row repeats every 8 pixels, so the span is its
  // 8-pixel period, rotated into phase with x0, stored over and over.
  const int phase = x0 & 7;
  const auto rotated = static_cast<uint8_t>((row << phase) | (row >> (8 - phase)));
  const uint64_t mask = ByteMask(rotated);
  const uint64_t period = (Repeat(ink) & mask) | (Repeat(paper) & ~mask);
  uint8_t* out = surface_.Row(y) + x0;
  const int width = x1 - x0 + 1;
  int x = 0;
  for (; x + 8 <= width; x += 8) std::memcpy(out + x, &period, 8);
  std::memcpy(out + x, &period, static_cast<size_t>(width - x));
}

}  // namespace graph
