// The palette and true colours in a window's pixel format: channel levels,
// direct-colour pixel values, the colour cube, and rows of image bytes in
// either byte order.
#include "desktop/colour_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using graph::desktop::ChannelLevel;
using graph::desktop::ChannelMasks;
using graph::desktop::ColourBytes;
using graph::desktop::CubeColours;
using graph::desktop::CubeLevels;
using graph::desktop::DirectPixel;
using graph::desktop::PixelBytes;

// The test tries all 256 channel values at widths of one to ten bits and compares the returned
// level with every other level the width allows, so the expected result does not rest on a second
// rounding formula.
TEST(ChannelLevel, IsTheNearestLevelOfEveryWidth) {
  for (int bits = 1; bits <= 10; ++bits) {
    const int top = (1 << bits) - 1;
    for (int v = 0; v < 256; ++v) {
      const int level = static_cast<int>(ChannelLevel(static_cast<uint8_t>(v), bits));
      ASSERT_LE(level, top) << "bits " << bits << " value " << v;
      // |level/top - v/255| is the least over all levels.
      const int error = std::abs(level * 255 - v * top);
      // Both fractions are multiplied by 255 * top, which keeps the comparison in exact integers.
      // For five bits and v = 85, level 10 has error |2550 - 2635| = 85 and level 11 has 170, so
      // 10 must win. Two levels can't tie: 255 times an odd number is never the even 2 * v * top.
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
  // Expected pixels are the nearest levels shifted to their masks. In 5-6-5, 0xAA gives 170 * 31 /
  // 255 = 20.67, so 21, and 0x55 gives 85 * 63 / 255 = 21 exactly. In ten bits 0x80 gives 513.51,
  // so 514. The red-low rows show that a channel's place comes from its mask and not from a fixed
  // order.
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
  // Map has to come before Pack, since it supplies the pixel values that the indices stand for.
  PixelBytes bytes(bytes_per_pixel, msb_first);
  bytes.Map(pixels);
  const uint8_t indices[] = {0, 1, 2, 1, 2};
  // Twenty bytes hold five pixels of the widest size, and two more stand guard. At one byte per
  // pixel, 17 bytes must keep 0xEE.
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
  // Sizes below four keep the low bytes of the pixel value: 0xA1B2C3D4 in three bytes loses A1 and
  // becomes D4 C3 B2 or B2 C3 D4. In one byte it is D4 in both orders.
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
  // The same object has already packed with the first palette, so anything it derived from that
  // palette must be replaced here. Otherwise out[0] would still be 0x02.
  bytes.Map(pixels);
  bytes.Pack(&index, 1, out);
  EXPECT_EQ(out[0], 0x04);
  EXPECT_EQ(out[1], 0x03);
}

// Splits 0xRRGGBB: each cast keeps the low eight bits after the shift, so 0x123456 becomes {0x12,
// 0x34, 0x56}.
Rgb Channels(uint32_t colour) {
  return Rgb{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
             static_cast<uint8_t>(colour)};
}

// `pixels` as an image row: `size` bytes each in the byte order, then what
// lay past the row.
std::vector<uint8_t> RowOf(const std::vector<uint32_t>& pixels, int size, bool msb_first) {
  std::vector<uint8_t> row;
  // The shift starts at the top byte kept when the high byte comes first, and at zero otherwise.
  // With size 3, 0x123456 gives 12 34 56 or 56 34 12.
  for (uint32_t p : pixels)
    for (int b = 0; b < size; ++b)
      row.push_back(static_cast<uint8_t>(p >> 8 * (msb_first ? size - 1 - b : b)));
  row.resize(5 * 4 + 2, 0xEE);
  return row;
}

TEST(ColourBytes, TrueColoursAsEachDirectFormatInEitherByteOrder) {
  struct Case {
    const char* visual;
    ChannelMasks masks;
    int bytes_per_pixel;
    bool msb_first;
  };
  const Case cases[] = {
      {"24-bit", {0xFF0000, 0xFF00, 0xFF}, 4, false},
      {"24-bit", {0xFF0000, 0xFF00, 0xFF}, 4, true},
      {"24-bit, blue high", {0xFF, 0xFF00, 0xFF0000}, 4, false},
      {"24-bit packed", {0xFF0000, 0xFF00, 0xFF}, 3, false},
      {"30-bit", {0x3FF00000, 0xFFC00, 0x3FF}, 4, false},
      {"16-bit 5-6-5", {0xF800, 0x7E0, 0x1F}, 2, false},
      {"16-bit 5-6-5", {0xF800, 0x7E0, 0x1F}, 2, true},
      {"15-bit", {0x7C00, 0x3E0, 0x1F}, 2, false},
  };
  const std::vector<uint32_t> colours = {0x000000, 0xFFFFFF, 0x123456, 0xAA5500, 0x0180FE};
  for (const Case& c : cases) {
    const ColourBytes bytes(c.masks, c.bytes_per_pixel, c.msb_first);
    std::vector<uint32_t> pixels;
    // Expected pixels come from DirectPixel, which has its own hand-worked test above, so
    // ColourBytes is checked against a separate path. In 5-6-5, 0x0180FE has levels 0, 32 and 31,
    // which make 0x041F.
    for (uint32_t colour : colours) pixels.push_back(DirectPixel(Channels(colour), c.masks));
    std::vector<uint8_t> row(5 * 4 + 2, 0xEE);
    bytes.Pack(colours.data(), 5, row.data());
    EXPECT_EQ(row, RowOf(pixels, c.bytes_per_pixel, c.msb_first))
        << c.visual << ", " << c.bytes_per_pixel << " bytes, " << (c.msb_first ? "MSB" : "LSB");
    // Every level of every channel, each alone.
    for (uint32_t v = 0; v < 256; ++v)
      for (uint32_t colour : {v << 16, v << 8, v})
        ASSERT_EQ(bytes.Pixel(colour), DirectPixel(Channels(colour), c.masks))
            << c.visual << " " << std::hex << colour;
  }
}

TEST(ColourBytes, ColourMappedScreensShowTheNearestColourOfTheCube) {
  // The level count is the largest n whose cube fits the entries: 216 entries hold 6 * 6 * 6,
  // while 215 fall back to 5 * 5 * 5 = 125.
  const struct {
    int entries, levels;
  } sizes[] = {{256, 6}, {216, 6}, {215, 5}, {64, 4}, {16, 2}, {8, 2}, {2, 1}};
  for (const auto& size : sizes) EXPECT_EQ(CubeLevels(size.entries), size.levels) << size.entries;
  const std::vector<Rgb> cube = CubeColours(6);
  ASSERT_EQ(cube.size(), 216u);
  EXPECT_EQ(cube[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(cube[215], (Rgb{255, 255, 255}));
  // Red varies slowest and blue fastest, and six levels lie 255 / 5 = 51 apart, so entry 51 has
  // levels 1, 2 and 3.
  EXPECT_EQ(cube[1 * 36 + 2 * 6 + 3], (Rgb{51, 102, 153}));
  // Cell i holds cube entry i as pixel value 1000 + i.
  std::vector<uint32_t> cells(216);
  // The offset tells a cell's pixel value from its index, and makes values too large for one byte.
  for (uint32_t i = 0; i < 216; ++i) cells[i] = 1000 + i;
  const ColourBytes bytes(6, cells, 2, true);
  // Uneven steps sample 52 * 86 * 37 colours instead of all 16.7 million. No channel value is
  // halfway between two levels, as the midpoints are 25.5, 76.5 and so on.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 7) {
        const Rgb colour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        ASSERT_EQ(bytes.Pixel(uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)),
                  1000 + graph::NearestColour(colour, cube))
            << r << " " << g << " " << b;
      }
  // White is entry 215 and 0x336699 is entry 51, both exact cube colours.
  const uint32_t two[] = {0xFFFFFF, 0x336699};
  uint8_t row[4];
  bytes.Pack(two, 2, row);
  EXPECT_EQ(std::vector<uint8_t>(row, row + 4),
            (std::vector<uint8_t>{0x04, 0xBF, 0x04, 0x1B}));  // 1215 and 1051, MSB first
}

}  // namespace
