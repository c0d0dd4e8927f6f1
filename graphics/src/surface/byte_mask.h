// Eight pixels at a time: a row of 8 one-bit pixels (bit 7 leftmost) as eight
// bytes that are 0xFF where a pixel is set, in memory order, so that one
// 64-bit load, blend and store paints all eight.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace graph {

inline constexpr auto kByteMasks = [] {
  std::array<std::array<uint8_t, 8>, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int c = 0; c < 8; ++c) masks[bits][c] = (bits & (0x80 >> c)) ? 0xFF : 0x00;
  return masks;
}();

inline uint64_t ByteMask(uint8_t bits) {
  uint64_t m;
  std::memcpy(&m, kByteMasks[bits].data(), 8);
  return m;
}

inline uint64_t Repeat(uint8_t colour) {
  return 0x0101010101010101ull * colour;
}

}  // namespace graph
