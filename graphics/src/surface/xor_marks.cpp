#include "surface/xor_marks.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "surface/byte_mask.h"

namespace graph {

namespace {

// Eight marks, pixel i at bit i, as eight bytes that are 0xFF where a pixel is marked.
uint64_t MarkedBytes(uint64_t eight) {
  const uint64_t spread = (eight * 0x0101010101010101ull) & 0x8040201008040201ull;
  const uint64_t high =
      (spread | ((spread & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full)) & 0x8080808080808080ull;
  return (high >> 7) * 0xFF;
}

}  // namespace

void XorMarks::Free::operator()(uint64_t* p) const {
  std::free(p);
}

XorMarks::XorMarks(Surface& page, const Rect& area, uint8_t colour)
    : page_(page),
      area_(area),
      colour_(colour),
      words_((static_cast<size_t>(area.right - area.left) + 64) / 64),
      bits_(static_cast<uint64_t*>(
          std::calloc(words_ * static_cast<size_t>(area.bottom - area.top + 1), 8))) {
  if (!bits_) throw std::bad_alloc();
}

void XorMarks::Apply() const {
  const uint64_t ink = Repeat(colour_);
  const int width = page_.width;
  for (int y = area_.top; y <= area_.bottom; ++y) {
    const uint64_t* row = bits_.get() + static_cast<size_t>(y - area_.top) * words_;
    uint8_t* pixels = page_.Row(y);
    for (size_t w = 0; w < words_; ++w) {
      uint64_t word = row[w];
      for (int x = area_.left + static_cast<int>(w * 64); word != 0; x += 8, word >>= 8) {
        const uint64_t eight = word & 0xFF;
        if (eight == 0) continue;
        if (x + 8 <= width) {
          uint64_t old;
          std::memcpy(&old, pixels + x, 8);
          old ^= ink & MarkedBytes(eight);
          std::memcpy(pixels + x, &old, 8);
        } else {  // the page's last pixels: byte by byte
          for (int i = 0; i < 8; ++i)
            if (eight & (1u << i)) pixels[x + i] ^= colour_;
        }
      }
    }
  }
}

}  // namespace graph
