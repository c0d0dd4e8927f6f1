/*
 * Creates the mark bitmap and later flips the page pixels it marks, on indexed and true-colour
 * pages alike. Bit 0 of a row's first word stands for column area.left, so page columns are
 * counted from there. Apply() leaves the marks set, so a second call would undo the first.
 */
#include "surface/xor_marks.h"

#include <bit>
#include <cstring>
#include <utility>

#include "surface/byte_mask.h"

namespace graph {

namespace {

// Eight marks, pixel i at bit i, as eight bytes that are 0xFF where a pixel is marked.
uint64_t MarkedBytes(uint64_t eight) {
  // The product copies the byte into all eight bytes; the mask then keeps only bit i in byte i.
  const uint64_t spread = (eight * 0x0101010101010101ull) & 0x8040201008040201ull;
  // Adding 0x7F to the low seven bits raises bit 7 of a nonzero byte without carrying into the
  // next; OR-ing spread covers bit 7 itself.
  const uint64_t high =
      (spread | ((spread & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full)) & 0x8080808080808080ull;
  // 0x05 gives 0x0000000000FF00FF.
  return (high >> 7) * 0xFF;
}

}  // namespace

Result<XorMarks> XorMarks::For(Surface& page, const Rect& area, uint32_t colour) {
  Result<Bitmap> marks = Bitmap::Cleared(area);
  if (!marks.Ok()) return marks.Error();
  return XorMarks(page, std::move(marks.Value()), colour);
}

void XorMarks::Apply() const {
  if (page_->true_colour) return ApplyTrueColour();
  const auto colour = static_cast<uint8_t>(colour_);
  const uint64_t ink = Repeat(colour);
  const int width = page_->width;
  const Rect& area = marks_.Area();
  const Bitmap::Bits marks = marks_.bits();
  for (int y = area.top; y <= area.bottom; ++y) {
    const uint64_t* row = marks.Row(y);
    uint8_t* pixels = page_->Row(y);
    for (size_t w = 0; w < marks.per_row; ++w) {
      uint64_t word = row[w];
      for (int x = area.left + static_cast<int>(w * 64); word != 0; x += 8, word >>= 8) {
        const uint64_t eight = word & 0xFF;
        if (eight == 0) continue;
        // An eight-byte store must not pass the row's width: with width 20, x = 11 fits but x = 19
        // does not.
        if (x + 8 <= width) {
          uint64_t old;
          std::memcpy(&old, pixels + x, 8);
          old ^= ink & MarkedBytes(eight);
          std::memcpy(pixels + x, &old, 8);
        } else {  // the page's last pixels: byte by byte
          for (int i = 0; i < 8; ++i)
            if (eight & (1u << i)) pixels[x + i] ^= colour;
        }
      }
    }
  }
}

void XorMarks::ApplyTrueColour() const {
  // Bits 24-31 of each pixel stay unchanged.
  const uint32_t ink = colour_ & 0xFFFFFF;
  const Rect& area = marks_.Area();
  const Bitmap::Bits marks = marks_.bits();
  for (int y = area.top; y <= area.bottom; ++y) {
    const uint64_t* row = marks.Row(y);
    uint32_t* pixels = page_->RowOf<uint32_t>(y);
    for (size_t w = 0; w < marks.per_row; ++w)
      for (uint64_t word = row[w]; word != 0; word &= word - 1)
        pixels[area.left + static_cast<int>(w * 64) + std::countr_zero(word)] ^= ink;
  }
}

}  // namespace graph
