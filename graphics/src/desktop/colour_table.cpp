/*
 * Turns rows of palette indices or 0x00RRGGBB colours into image bytes with tables filled
 * beforehand, so that packing does no scaling or rounding. For indices, Map lays out the finished
 * bytes of all 256 entries and Pack copies them; before the first Map they are all zero. For true
 * colours, the constructors fill one table per channel and then choose the row function that Pack
 * calls, and the three looked-up parts add up to a pixel or to a cube entry.
 */
#include "desktop/colour_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace graph::desktop {

namespace {

// The mask's bit count is the channel's width and its trailing zeros are the shift, so its bits
// must be contiguous. With mask 0xF800, value 255 becomes level 31 of 5 bits, shifted by 11 to
// 0xF800. An empty mask returns early, as its 32 trailing zeros would be an undefined shift.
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
      // On a little-endian machine the low half is stored first, so the first pixel has to be
      // there.
      const uint64_t both = first | uint64_t{second} << 32;
      std::memcpy(out + 4 * x, &both, 8);
    }
  }
  // Takes the odd last pixel after the paired loop, or the whole row for other sizes. Just N bytes
  // are written per pixel, so a 3-byte row does not run over its end.
  for (; x < count; ++x) std::memcpy(out + N * x, bytes[indices[x]].data(), N);
}

// The level of `levels` (evenly spread from 0 to 255) nearest to `value`.
uint32_t CubeLevel(uint8_t value, int levels) {
  // Adding 127 before dividing by 255 rounds to the nearest level: of 6 levels, 128 gives (640 +
  // 127) / 255 = 3.
  return static_cast<uint32_t>((value * (levels - 1) + 127) / 255);
}

}  // namespace

uint32_t ChannelLevel(uint8_t value, int bits) {
  if (bits <= 0) return 0;
  // 64 bits are needed because 255 times a 32-bit top level overflows 32. At 5 bits top is 31, and
  // 128 becomes (3968 + 127) / 255 = 16.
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
      // The byte's place in memory decides which part of the value it takes: in 3 bytes, 0x123456
      // is stored as 12 34 56 with the most significant first, otherwise as 56 34 12.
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

int CubeLevels(int entries) {
  // Never below 1, even with no entries at all; 100 entries give 4 levels, since 64 fit and 125 do
  // not.
  int levels = 1;
  while (levels < 6 && (levels + 1) * (levels + 1) * (levels + 1) <= entries) ++levels;
  return levels;
}

std::vector<Rgb> CubeColours(int levels) {
  std::vector<Rgb> colours;
  // At least 1, so that a cube of one level, which is just black, does not divide by zero. Four
  // levels give 0, 85, 170 and 255.
  const int top = std::max(levels - 1, 1);
  auto value = [&](int level) { return static_cast<uint8_t>((level * 255 + top / 2) / top); };
  // Blue runs fastest; this order must match the entry numbers that ColourBytes computes from its
  // tables.
  for (int r = 0; r < levels; ++r)
    for (int g = 0; g < levels; ++g)
      for (int b = 0; b < levels; ++b) colours.push_back(Rgb{value(r), value(g), value(b)});
  return colours;
}

ColourBytes::ColourBytes(const ChannelMasks& masks, int bytes_per_pixel, bool msb_first)
    : bytes_per_pixel_(bytes_per_pixel) {
  for (int v = 0; v < 256; ++v) {
    const auto value = static_cast<uint8_t>(v);
    red_[v] = InPlace(value, masks.red);
    green_[v] = InPlace(value, masks.green);
    blue_[v] = InPlace(value, masks.blue);
  }
  // Has to come before the test below, because it sets pack_ unconditionally and would undo the
  // choice of Copy.
  Choose(false, msb_first);
  // The pixel is the colour itself, stored as the machine stores it: rows are copied.
  if (masks.red == 0xFF0000 && masks.green == 0xFF00 && masks.blue == 0xFF &&
      bytes_per_pixel == 4 && msb_first == (std::endian::native == std::endian::big))
    pack_ = &Copy;
}

// `cells` is copied, and needs levels^3 values: with 6 levels the highest entry is 5 * 36 + 5 * 6
// + 5 = 215.
ColourBytes::ColourBytes(int levels, std::span<const uint32_t> cells, int bytes_per_pixel,
                         bool msb_first)
    : bytes_per_pixel_(bytes_per_pixel), cells_(cells.begin(), cells.end()) {
  for (int v = 0; v < 256; ++v) {
    const uint32_t level = CubeLevel(static_cast<uint8_t>(v), levels);
    red_[v] = level * static_cast<uint32_t>(levels * levels);
    green_[v] = level * static_cast<uint32_t>(levels);
    blue_[v] = level;
  }
  Choose(true, msb_first);
}

void ColourBytes::Choose(bool cube, bool msb_first) {
  static constexpr PackFunction kChoices[4][2][2] = {
      {{&PackAs<1, false, false>, &PackAs<1, false, true>},
       {&PackAs<1, true, false>, &PackAs<1, true, true>}},
      {{&PackAs<2, false, false>, &PackAs<2, false, true>},
       {&PackAs<2, true, false>, &PackAs<2, true, true>}},
      {{&PackAs<3, false, false>, &PackAs<3, false, true>},
       {&PackAs<3, true, false>, &PackAs<3, true, true>}},
      {{&PackAs<4, false, false>, &PackAs<4, false, true>},
       {&PackAs<4, true, false>, &PackAs<4, true, true>}},
  };
  // Size, byte order and kind of screen are settled here once, so the pixel loops do not test
  // them. The clamp keeps the index inside the table.
  pack_ = kChoices[std::clamp(bytes_per_pixel_, 1, 4) - 1][msb_first ? 1 : 0][cube ? 1 : 0];
}

template <int N, bool kMsbFirst, bool kCube>
void ColourBytes::PackAs(const ColourBytes& t, const uint32_t* colours, int count, uint8_t* out) {
  for (int x = 0; x < count; ++x, out += N) {
    const uint32_t c = colours[x];
    // The colour's top byte is ignored. Adding joins the direct parts as an OR would, provided
    // that the masks do not overlap.
    uint32_t v = t.red_[c >> 16 & 255] + t.green_[c >> 8 & 255] + t.blue_[c & 255];
    if constexpr (kCube) v = t.cells_[v];
    for (int b = 0; b < N; ++b) out[b] = static_cast<uint8_t>(v >> 8 * (kMsbFirst ? N - 1 - b : b));
  }
}

void ColourBytes::Copy(const ColourBytes&, const uint32_t* colours, int count, uint8_t* out) {
  std::memcpy(out, colours, static_cast<size_t>(count) * 4);
}

}  // namespace graph::desktop
