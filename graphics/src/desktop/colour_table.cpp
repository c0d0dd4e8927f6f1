#include "desktop/colour_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace graph::desktop {

namespace {

uint32_t InPlace(uint8_t value, uint32_t mask) {
  if (mask == 0) return 0;
  return ChannelLevel(value, std::popcount(mask)) << std::countr_zero(mask);
}

// One pixel is N bytes copied from the table: the compiler makes it one load
// and one store.
template <int N>
void PackAs(const uint8_t* indices, int count, const std::array<std::array<uint8_t, 4>, 256>& bytes,
            uint8_t* out) {
  int x = 0;
  if constexpr (N == 4 && std::endian::native == std::endian::little) {
    // Two pixels a store: the stores, not the look-ups, are what limits this.
    for (; x + 2 <= count; x += 2) {
      uint32_t first, second;
      std::memcpy(&first, bytes[indices[x]].data(), 4);
      std::memcpy(&second, bytes[indices[x + 1]].data(), 4);
      const uint64_t both = first | uint64_t{second} << 32;
      std::memcpy(out + 4 * x, &both, 8);
    }
  }
  for (; x < count; ++x) std::memcpy(out + N * x, bytes[indices[x]].data(), N);
}

}  // namespace

uint32_t ChannelLevel(uint8_t value, int bits) {
  if (bits <= 0) return 0;
  const uint64_t top = (uint64_t{1} << std::min(bits, 32)) - 1;
  return static_cast<uint32_t>((value * top + 127) / 255);
}

uint32_t DirectPixel(const Rgb& colour, const ChannelMasks& masks) {
  return InPlace(colour.r, masks.red) | InPlace(colour.g, masks.green) |
         InPlace(colour.b, masks.blue);
}

void PixelBytes::Map(const std::array<uint32_t, 256>& pixels) {
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    for (int b = 0; b < bytes_per_pixel_; ++b) {
      const int shift = 8 * (msb_first_ ? bytes_per_pixel_ - 1 - b : b);
      bytes_[i][b] = static_cast<uint8_t>(pixels[i] >> shift);
    }
  }
}

void PixelBytes::Pack(const uint8_t* indices, int count, uint8_t* out) const {
  switch (bytes_per_pixel_) {
    case 1:
      return PackAs<1>(indices, count, bytes_, out);
    case 2:
      return PackAs<2>(indices, count, bytes_, out);
    case 3:
      return PackAs<3>(indices, count, bytes_, out);
    default:
      return PackAs<4>(indices, count, bytes_, out);
  }
}

}  // namespace graph::desktop
