// Images: ImageSize, GetImage and PutImage. The buffer layout, the round
// trip, each operation on exact pixels in 256 and 16 colours and in true
// colour, clipping at every edge of the viewport, rectangles partly outside
// the page, and images refused by a mode of the other kind.
#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "offscreen.h"

namespace {

using testing_support::OpenOffscreen;
using testing_support::Snapshot;

class ImageTest : public testing_support::GraphTest {};

// An image as the caller would build one: the header, then the pixels.
std::vector<uint8_t> MakeImage(int width, int height, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> image(4 + pixels.size());
  image[0] = static_cast<uint8_t>((width - 1) & 0xFF);
  image[1] = static_cast<uint8_t>((width - 1) >> 8);
  image[2] = static_cast<uint8_t>((height - 1) & 0xFF);
  image[3] = static_cast<uint8_t>((height - 1) >> 8);
  std::copy(pixels.begin(), pixels.end(), image.begin() + 4);
  return image;
}

// A true-colour image as the caller would build one: the header with the
// width's top bit set, then 4 bytes a pixel, little-endian.
std::vector<uint8_t> MakeColourImage(int width, int height, const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> image = MakeImage(width, height, std::vector<uint8_t>(4 * pixels.size()));
  image[1] |= 0x80;
  for (size_t i = 0; i < pixels.size(); ++i)
    for (int b = 0; b < 4; ++b) image[4 + 4 * i + b] = static_cast<uint8_t>(pixels[i] >> (8 * b));
  return image;
}

void OpenTrueColour(int width, int height) {
  int16_t driver = MemoryDriver,
          mode = MemoryMode(static_cast<int16_t>(width), static_cast<int16_t>(height), TrueColours);
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), GrOk);
}

// Every pixel of the page as GetPixel gives it, row by row.
std::vector<uint32_t> PageValues() {
  std::vector<uint32_t> values;
  for (int y = 0; y <= GetMaxY(); ++y)
    for (int x = 0; x <= GetMaxX(); ++x)
      values.push_back(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)));
  return values;
}

// Random colours over the whole page.
void DrawColours(std::mt19937& random) {
  for (int y = 0; y <= GetMaxY(); ++y)
    for (int x = 0; x <= GetMaxX(); ++x)
      PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
               0x01000000u | (random() & 0xFFFFFFu));
}

// A picture with a different index at almost every pixel.
void DrawSomething() {
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) PutPixel(x, y, static_cast<uint16_t>((x * 7 + y * 13) & 0xFF));
}

TEST_F(ImageTest, LayoutSizeAndRoundTrip) {
  OpenOffscreen(64, 48);
  DrawSomething();
  EXPECT_EQ(ImageSize(2, 3, 301, 4), 4u + 300 * 2);
  EXPECT_EQ(ImageSize(5, 5, 5, 5), 5u);

  // Corners in either order give the same image.
  std::vector<uint8_t> image(ImageSize(3, 2, 12, 9));
  ASSERT_EQ(image.size(), 4u + 10 * 8);
  GetImage(12, 9, 3, 2, image.data());
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ((std::vector<uint8_t>(image.begin(), image.begin() + 4)),
            (std::vector<uint8_t>{9, 0, 7, 0}));
  std::vector<uint8_t> other(image.size());
  GetImage(3, 9, 12, 2, other.data());
  EXPECT_EQ(other, image);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(image[4 + y * 10 + x], GetPixel(3 + x, 2 + y)) << x << "," << y;

  // Put back elsewhere, it is the same picture there; XOR twice is nothing.
  PutImage(40, 30, image.data(), CopyPut);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(GetPixel(40 + x, 30 + y), GetPixel(3 + x, 2 + y));
  const std::vector<uint8_t> copied = Snapshot();
  PutImage(1, 1, image.data(), XORPut);
  EXPECT_NE(Snapshot(), copied);
  PutImage(1, 1, image.data(), XORPut);
  EXPECT_EQ(Snapshot(), copied);
  PutImage(40, 30, image.data(), XORPut);
  EXPECT_TRUE(testing_support::PaintedBox(40, 30, 49, 37).empty());
}

// Each operation on a fixture of four pixels put at (1, 1) on a page of 7,
// with the write mode at XOR to show images do not follow it.
struct OpCase {
  const char* name;
  uint16_t op;
  std::vector<uint8_t> expected;
};

void CheckOperations(int16_t colours, const std::vector<uint8_t>& page,
                     const std::vector<uint8_t>& pixels, const std::vector<OpCase>& cases) {
  for (const OpCase& c : cases) {
    int16_t driver = MemoryDriver, mode = MemoryMode(6, 3, colours);
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), GrOk);
    SetFillStyle(SolidFill, 7);
    Bar(0, 0, 5, 2);
    for (int x = 0; x < 4; ++x) PutPixel(1 + x, 1, page[x]);
    SetWriteMode(XORPut);
    MoveTo(2, 2);
    const std::vector<uint8_t> image = MakeImage(4, 1, pixels);
    PutImage(1, 1, image.data(), c.op);
    EXPECT_EQ(GraphResult(), GrOk);
    std::vector<uint8_t> expected(6 * 3, 7);
    for (int x = 0; x < 4; ++x) expected[6 + 1 + x] = c.expected[x];
    EXPECT_EQ(Snapshot(), expected) << c.name << " in " << colours << " colours";
    EXPECT_EQ(GetX(), 2) << c.name;
    CloseGraph();
  }
}

TEST_F(ImageTest, EachOperationIn256Colours) {
  CheckOperations(256, {0x00, 0xFF, 0x0F, 0x3C}, {0x55, 0x55, 0xF0, 0x3C},
                  {{"CopyPut", CopyPut, {0x55, 0x55, 0xF0, 0x3C}},
                   {"XORPut", XORPut, {0x55, 0xAA, 0xFF, 0x00}},
                   {"OrPut", OrPut, {0x55, 0xFF, 0xFF, 0x3C}},
                   {"AndPut", AndPut, {0x00, 0x55, 0x00, 0x3C}},
                   {"NotPut", NotPut, {0xAA, 0xAA, 0x0F, 0xC3}}});
}

// Indices above 15 are reduced to the mode's colours; NotPut complements within them.
TEST_F(ImageTest, EachOperationIn16Colours) {
  CheckOperations(16, {0x0, 0xF, 0x5, 0xC}, {0x55, 0x5A, 0xF0, 0x0C},
                  {{"CopyPut", CopyPut, {0x5, 0xA, 0x0, 0xC}},
                   {"XORPut", XORPut, {0x5, 0x5, 0x5, 0x0}},
                   {"OrPut", OrPut, {0x5, 0xF, 0x5, 0xC}},
                   {"AndPut", AndPut, {0x0, 0xA, 0x0, 0xC}},
                   {"NotPut", NotPut, {0xA, 0x5, 0xF, 0x3}}});
}

// An image of distinct pixels put across each edge and corner of a clipping
// viewport, and wholly outside it: inside the viewport exactly the image's
// pixels, outside nothing. The image's buffer is exactly its size, so a
// sanitizer build sees any read past it.
TEST_F(ImageTest, ClippedAtEveryEdgeOfTheViewport) {
  constexpr int kW = 40, kH = 40, kVx = 10, kVy = 12, kVw = 20, kVh = 16, kSize = 6;
  std::vector<uint8_t> pixels(kSize * kSize);
  std::vector<uint32_t> colours(kSize * kSize);
  for (int i = 0; i < kSize * kSize; ++i) {
    pixels[i] = static_cast<uint8_t>(1 + i);
    colours[i] = 0x10305u * static_cast<uint32_t>(1 + i);
  }
  const int positions[] = {-kSize, -3, 0, 7, kVw - 3, kVw};  // in the viewport's coordinates
  for (bool true_colour : {false, true}) {
    const std::vector<uint8_t> image =
        true_colour ? MakeColourImage(kSize, kSize, colours) : MakeImage(kSize, kSize, pixels);
    for (bool clip : {ClipOn, ClipOff})
      for (int py : positions)
        for (int px : positions) {
          if (true_colour)
            OpenTrueColour(kW, kH);
          else
            OpenOffscreen(kW, kH);
          SetViewPort(kVx, kVy, kVx + kVw - 1, kVy + kVh - 1, clip);
          PutImage(static_cast<int16_t>(px), static_cast<int16_t>(py), image.data(), CopyPut);
          std::vector<uint32_t> expected(kW * kH, true_colour ? 0x01000000u : 0);
          for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
              const int ex = kVx + px + x, ey = kVy + py + y;
              const bool inside = clip ? ex >= kVx && ex < kVx + kVw && ey >= kVy && ey < kVy + kVh
                                       : ex >= 0 && ex < kW && ey >= 0 && ey < kH;
              if (inside)
                expected[ey * kW + ex] =
                    true_colour ? 0x01000000u | colours[y * kSize + x] : pixels[y * kSize + x];
            }
          SetViewPort(0, 0, kW - 1, kH - 1, ClipOn);
          ASSERT_EQ(PageValues(), expected) << "at " << px << "," << py << (clip ? " clipped" : "")
                                            << (true_colour ? " in true colour" : "");
          CloseGraph();
        }
  }
}

// A rectangle partly outside the page: what lies outside reads as 0, and
// the buffer gets exactly ImageSize bytes. Reads are relative to the
// viewport but not limited by it.
TEST_F(ImageTest, GetImageOutsideThePageAndThroughAViewport) {
  OpenOffscreen(8, 6);
  SetFillStyle(SolidFill, 9);
  Bar(0, 0, 7, 5);
  std::vector<uint8_t> buffer(ImageSize(-2, -1, 1, 0) + 8, 0xEE);
  ASSERT_EQ(buffer.size(), 4u + 4 * 2 + 8);
  GetImage(-2, -1, 1, 0, buffer.data());
  EXPECT_EQ(buffer,
            (std::vector<uint8_t>{3,    0,    1,    0,    0,    0,    0,    0,   0, 0, 9, 9,  //
                                  0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

  PutPixel(7, 5, 4);
  SetViewPort(6, 4, 7, 5, ClipOn);
  std::vector<uint8_t> image(ImageSize(-1, -1, 2, 1));
  GetImage(-1, -1, 2, 1, image.data());
  EXPECT_EQ(image, (std::vector<uint8_t>{3, 0, 2, 0, 9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 4, 0}));

  // Wholly outside, at the far ends of the coordinates.
  std::vector<uint8_t> far(ImageSize(32766, 32767, 32767, 32767));
  GetImage(32766, 32767, 32767, 32767, far.data());
  EXPECT_EQ(far, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0}));
}

// The widest image is 32767 pixels, the most the header's width says beside
// its kind bit; a wider rectangle, or one whose bytes do not fit ImageSize's
// 32 bits, is refused with nothing written.
TEST_F(ImageTest, LargestRectangles) {
  OpenOffscreen(4, 2);
  SetFillStyle(SolidFill, 3);
  Bar(0, 0, 3, 1);
  ASSERT_EQ(ImageSize(-32764, 1, 2, 1), 4u + 32767);
  std::vector<uint8_t> row(4 + 32767, 0xEE);
  GetImage(2, 1, -32764, 1, row.data());
  EXPECT_EQ((std::vector<uint8_t>(row.begin(), row.begin() + 4)),
            (std::vector<uint8_t>{0xFE, 0x7F, 0, 0}));
  for (int x = -32764; x <= 2; ++x) ASSERT_EQ(row[4 + x + 32764], x >= 0 ? 3 : 0) << x;
  ClearDevice();
  PutImage(-32764, 0, row.data(), CopyPut);  // its pixels 32764-32766 land on the page's row 0
  EXPECT_EQ(Snapshot(), (std::vector<uint8_t>{3, 3, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ImageSize(-32768, -32768, -2, 32767), 4u + 32767u * 65536u);

  for (const auto& [x1, y1, x2, y2] : {std::array<int16_t, 4>{-32768, 1, -1, 1},
                                       std::array<int16_t, 4>{-32768, -32768, 32767, 32767}}) {
    EXPECT_EQ(ImageSize(x1, y1, x2, y2), 0u);
    EXPECT_EQ(GraphResult(), GrError);
    uint8_t guard[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    GetImage(x1, y1, x2, y2, guard);
    EXPECT_EQ(GraphResult(), GrError);
    EXPECT_EQ(guard[0], 0xEE);
  }
  EXPECT_EQ(GraphErrorDetail(),
            "GetImage: (-32768, -32768)-(32767, 32767) is wider than 32767 pixels");
}

// In true colour: 4 bytes a pixel, 0x00RRGGBB little-endian, the width's
// top bit set; put back, the same colours; XOR twice is nothing.
TEST_F(ImageTest, TrueColourLayoutSizeAndRoundTrip) {
  OpenTrueColour(33, 21);
  std::mt19937 random(26);
  DrawColours(random);
  EXPECT_EQ(ImageSize(2, 3, 301, 4), 4u + 300 * 2 * 4);
  EXPECT_EQ(ImageSize(-32764, 1, 2, 1), 4u + 32767 * 4);
  EXPECT_EQ(ImageSize(-32768, -32768, -2, 32767), 0u);  // 8 GiB
  EXPECT_EQ(GraphResult(), GrError);

  std::vector<uint8_t> image(ImageSize(3, 2, 12, 9));
  ASSERT_EQ(image.size(), 4u + 10 * 8 * 4);
  GetImage(12, 9, 3, 2, image.data());
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ((std::vector<uint8_t>(image.begin(), image.begin() + 4)),
            (std::vector<uint8_t>{9, 0x80, 7, 0}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint8_t* p = &image[4 + 4 * (y * 10 + x)];
      const uint32_t colour = GetPixel(static_cast<int16_t>(3 + x), static_cast<int16_t>(2 + y));
      ASSERT_EQ(
          (std::vector<uint8_t>(p, p + 4)),
          (std::vector<uint8_t>{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                static_cast<uint8_t>(colour >> 16), 0}))
          << x << "," << y;
    }

  PutImage(20, 12, image.data(), CopyPut);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(GetPixel(static_cast<int16_t>(20 + x), static_cast<int16_t>(12 + y)),
                GetPixel(static_cast<int16_t>(3 + x), static_cast<int16_t>(2 + y)));
  const std::vector<uint32_t> copied = PageValues();
  PutImage(1, 1, image.data(), XORPut);
  EXPECT_NE(PageValues(), copied);
  PutImage(1, 1, image.data(), XORPut);
  EXPECT_EQ(PageValues(), copied);

  // Off the page is black.
  std::vector<uint8_t> corner(ImageSize(-1, 0, 0, 0));
  GetImage(-1, 0, 0, 0, corner.data());
  const uint32_t c = GetPixel(0, 0);
  EXPECT_EQ(corner,
            (std::vector<uint8_t>{1, 0x80, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(c),
                                  static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 0}));
}

// Each operation on the 24 colour bits of four pixels; an image's top byte
// is not part of its colour.
TEST_F(ImageTest, EachOperationInTrueColour) {
  const uint32_t page[] = {0x000000, 0xFFFFFF, 0x0F0F0F, 0x3C5A96};
  const std::vector<uint8_t> image =
      MakeColourImage(4, 1, {0x123456, 0xFF123456, 0xF0F0F0, 0x3C5A96});
  const struct {
    const char* name;
    uint16_t op;
    std::array<uint32_t, 4> expected;
  } cases[] = {
      {"CopyPut", CopyPut, {0x123456, 0x123456, 0xF0F0F0, 0x3C5A96}},
      {"XORPut", XORPut, {0x123456, 0xEDCBA9, 0xFFFFFF, 0x000000}},
      {"OrPut", OrPut, {0x123456, 0xFFFFFF, 0xFFFFFF, 0x3C5A96}},
      {"AndPut", AndPut, {0x000000, 0x123456, 0x000000, 0x3C5A96}},
      {"NotPut", NotPut, {0xEDCBA9, 0xEDCBA9, 0x0F0F0F, 0xC3A569}},
  };
  for (const auto& c : cases) {
    OpenTrueColour(6, 3);
    for (int16_t y = 0; y < 3; ++y)
      for (int16_t x = 0; x < 6; ++x) PutPixel(x, y, RGBColour(7, 8, 9));
    for (int16_t x = 0; x < 4; ++x) PutPixel(1 + x, 1, 0x01000000u | page[x]);
    SetWriteMode(XORPut);
    PutImage(1, 1, image.data(), c.op);
    EXPECT_EQ(GraphResult(), GrOk);
    std::vector<uint32_t> expected(6 * 3, RGBColour(7, 8, 9));
    for (int x = 0; x < 4; ++x) expected[6 + 1 + x] = 0x01000000u | c.expected[x];
    EXPECT_EQ(PageValues(), expected) << c.name;
    CloseGraph();
  }
}

// An image goes back only to a mode of the kind it was taken in: the other
// kind's is GrError, said why, with nothing drawn.
TEST_F(ImageTest, AnImageOfTheOtherKindIsRefused) {
  std::mt19937 random(7);
  OpenOffscreen(8, 8);
  DrawSomething();
  std::vector<uint8_t> indices(ImageSize(0, 0, 3, 3));
  GetImage(0, 0, 3, 3, indices.data());
  const std::vector<uint32_t> palette_page = PageValues();
  CloseGraph();
  OpenTrueColour(8, 8);
  DrawColours(random);
  std::vector<uint8_t> colours(ImageSize(0, 0, 3, 3));
  GetImage(0, 0, 3, 3, colours.data());
  const std::vector<uint32_t> colour_page = PageValues();

  PutImage(1, 1, indices.data(), CopyPut);
  EXPECT_EQ(GraphResult(), GrError);
  EXPECT_EQ(GraphErrorDetail(),
            "PutImage: the image has palette indices, and this mode is true colour");
  EXPECT_EQ(PageValues(), colour_page);
  CloseGraph();
  OpenOffscreen(8, 8);
  DrawSomething();
  PutImage(1, 1, colours.data(), XORPut);
  EXPECT_EQ(GraphResult(), GrError);
  EXPECT_EQ(GraphErrorDetail(),
            "PutImage: the image is in true colour, and this mode has a palette");
  EXPECT_EQ(PageValues(), palette_page);
}

TEST_F(ImageTest, InvalidArgumentsChangeNothing) {
  OpenOffscreen(8, 8);
  DrawSomething();
  const std::vector<uint8_t> before = Snapshot();
  const std::vector<uint8_t> image = MakeImage(2, 2, {1, 2, 3, 4});
  PutImage(0, 0, image.data(), NotPut + 1);
  EXPECT_EQ(GraphResult(), GrError);
  PutImage(0, 0, nullptr, CopyPut);
  EXPECT_EQ(GraphResult(), GrError);
  GetImage(0, 0, 1, 1, nullptr);
  EXPECT_EQ(GraphResult(), GrError);
  EXPECT_EQ(Snapshot(), before);
}

TEST(ImageNoGraphics, QueriesSayZeroAndWriteNothing) {
  CloseGraph();
  EXPECT_EQ(ImageSize(0, 0, 9, 9), 0u);
  uint8_t buffer[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  GetImage(0, 0, 1, 1, buffer);
  EXPECT_EQ(buffer[0], 0xEE);
  EXPECT_EQ(buffer[7], 0xEE);
}

}  // namespace
