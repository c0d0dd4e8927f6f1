// The palette in a window's pixel format: channel levels, direct-colour pixel
// values, and rows of image bytes in either byte order.
#include "desktop/colour_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using graph::desktop::ChannelLevel;
using graph::desktop::ChannelMasks;
using graph::desktop::DirectPixel;
using graph::desktop::PixelBytes;

TEST(ChannelLevel, IsTheNearestLevelOfEveryWidth) {
  for (int bits = 1; bits <= 10; ++bits) {
    const int top = (1 << bits) - 1;
    for (int v = 0; v < 256; ++v) {
      const int level = static_cast<int>(ChannelLevel(static_cast<uint8_t>(v), bits));
      ASSERT_LE(level, top) << "bits " << bits << " value " << v;
      // |level/top - v/255| is the least over all levels.
      const int error = std::abs(level * 255 - v * top);
      for (int other = 0; other <= top; ++other)
        ASSERT_LE(error, std::abs(other * 255 - v * top)) << "bits " << bits << " value " << v;
    }
    EXPECT_EQ(ChannelLevel(0, bits), 0u);
    EXPECT_EQ(ChannelLevel(255, bits), static_cast<uint32_t>(top));
  }
  EXPECT_EQ(ChannelLevel(0xAA, 8), 0xAAu);  // eight bits are the value itself
}

TEST(DirectPixel, PutsEachChannelInItsMask) {
  struct Case {
    const char* visual;
    ChannelMasks masks;
    Rgb colour;
    uint32_t pixel;
  };
  const Case cases[] = {
      {"24-bit", {0xFF0000, 0xFF00, 0xFF}, {0x12, 0x34, 0x56}, 0x123456},
      {"16-bit 5-6-5", {0xF800, 0x7E0, 0x1F}, {0xFF, 0xFF, 0xFF}, 0xFFFF},
      {"16-bit 5-6-5", {0xF800, 0x7E0, 0x1F}, {0xAA, 0x55, 0x00}, (21u << 11) | (21u << 5)},
      {"15-bit", {0x7C00, 0x3E0, 0x1F}, {0x55, 0x55, 0x55}, (10u << 10) | (10u << 5) | 10u},
      {"30-bit", {0x3FF00000, 0xFFC00, 0x3FF}, {0xFF, 0x00, 0x80}, (1023u << 20) | 514u},
      {"30-bit, red low", {0x3FF, 0xFFC00, 0x3FF00000}, {0xFF, 0x00, 0x80}, (514u << 20) | 1023u},
      {"8-bit 3-3-2, red low", {0x7, 0x38, 0xC0}, {0xFF, 0x00, 0xFF}, 0xC7},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectPixel(c.colour, c.masks), c.pixel) << c.visual;
}

// Indices 0, 1, 2, 1, 2 through a table whose pixels have distinct bytes: an
// odd count, so that a row packed by pairs has its last pixel alone.
std::vector<uint8_t> Packed(int bytes_per_pixel, bool msb_first,
                            const std::array<uint32_t, 256>& pixels) {
  PixelBytes bytes(bytes_per_pixel, msb_first);
  bytes.Map(pixels);
  const uint8_t indices[] = {0, 1, 2, 1, 2};
  std::vector<uint8_t> row(5 * 4 + 2, 0xEE);  // what lies past the row stays
  bytes.Pack(indices, 5, row.data());
  return row;
}

TEST(PixelBytes, RowsInEveryPixelSizeAndByteOrder) {
  std::array<uint32_t, 256> pixels{};
  pixels[1] = 0xA1B2C3D4;
  pixels[2] = 0x00E5F607;
  struct Case {
    int bytes_per_pixel;
    bool msb_first;
    std::vector<uint8_t> row;
  };
  const Case cases[] = {
      {4, false, {0,    0,    0,    0,    0xD4, 0xC3, 0xB2, 0xA1, 0x07, 0xF6,
                  0xE5, 0x00, 0xD4, 0xC3, 0xB2, 0xA1, 0x07, 0xF6, 0xE5, 0x00}},
      {4, true, {0,    0,    0,    0,    0xA1, 0xB2, 0xC3, 0xD4, 0x00, 0xE5,
                 0xF6, 0x07, 0xA1, 0xB2, 0xC3, 0xD4, 0x00, 0xE5, 0xF6, 0x07}},
      {3, false, {0, 0, 0, 0xD4, 0xC3, 0xB2, 0x07, 0xF6, 0xE5, 0xD4, 0xC3, 0xB2, 0x07, 0xF6, 0xE5}},
      {3, true, {0, 0, 0, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07}},
      {2, false, {0, 0, 0xD4, 0xC3, 0x07, 0xF6, 0xD4, 0xC3, 0x07, 0xF6}},
      {2, true, {0, 0, 0xC3, 0xD4, 0xF6, 0x07, 0xC3, 0xD4, 0xF6, 0x07}},
      {1, false, {0, 0xD4, 0x07, 0xD4, 0x07}},
      {1, true, {0, 0xD4, 0x07, 0xD4, 0x07}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> want = c.row;
    want.resize(5 * 4 + 2, 0xEE);
    EXPECT_EQ(Packed(c.bytes_per_pixel, c.msb_first, pixels), want)
        << c.bytes_per_pixel << " bytes, " << (c.msb_first ? "MSB" : "LSB") << " first";
  }
}

TEST(PixelBytes, ANewPaletteIsANewTable) {
  std::array<uint32_t, 256> pixels{};
  pixels[1] = 0x0102;
  PixelBytes bytes(2, false);
  bytes.Map(pixels);
  const uint8_t index = 1;
  uint8_t out[2];
  bytes.Pack(&index, 1, out);
  EXPECT_EQ(out[0], 0x02);
  pixels[1] = 0x0304;
  bytes.Map(pixels);
  bytes.Pack(&index, 1, out);
  EXPECT_EQ(out[0], 0x04);
  EXPECT_EQ(out[1], 0x03);
}

}  // namespace
