// Built-in font text: glyph cells, magnification, the two directions, the
// nine justifications, the start-point rule and the current position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_font.h"
#include "offscreen.h"

namespace {

using testing_support::Inside;
using testing_support::OpenOffscreen;
using testing_support::PaintedBox;

class TextTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseGraph(); }
  testing_support::InEmptyFolder folder_;
};

bool GlyphBit(char ch, int row, int col) {
  return graph::BuiltinGlyph(static_cast<unsigned char>(ch))[row] & (0x80 >> col);
}

TEST_F(TextTest, EachGlyphPixelBecomesASizeBySizeBlock) {
  for (int size : {1, 3, 10}) {
    OpenOffscreen(200, 100);
    SetTextStyle(DefaultFont, HorizDir, size);
    MoveTo(5, 7);
    OutText("Q");
    for (int y = 0; y < 8 * size; ++y)
      for (int x = 0; x < 8 * size; ++x)
        ASSERT_EQ(GetPixel(5 + x, 7 + y), GlyphBit('Q', y / size, x / size) ? 15 : 0)
            << "size " << size << " at " << x << "," << y;
  }
}

TEST_F(TextTest, OnlyTheGlyphsOwnPixelsArePainted) {
  OpenOffscreen(64, 32);
  SetFillStyle(SolidFill, 4);
  Bar(0, 0, 63, 31);
  SetColor(2);
  MoveTo(8, 8);
  OutText("o");
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(GetPixel(8 + x, 8 + y), GlyphBit('o', y, x) ? 2 : 4);
}

// Every justification places the text where a left/top text at the
// computed corner would be.
TEST_F(TextTest, JustificationMovesTheTextByNoneHalfOrAllOfItsSize) {
  const std::string text = "Ab,";
  for (uint16_t dir : {HorizDir, VertDir})
    for (int size : {1, 2})
      for (uint16_t h : {LeftText, CenterText, RightText})
        for (uint16_t v : {BottomText, CenterText, TopText}) {
          const int cell = 8 * size, length = cell * 3;
          int left, top;  // expected top-left of the text's box
          if (dir == HorizDir) {
            left = 100 - length * h / 2;
            top = 100 - cell * (2 - v) / 2;
          } else {
            left = 100 - cell * (2 - h) / 2;
            top = 100 + length * v / 2 - length + 1;
          }
          OpenOffscreen(200, 200);
          SetTextStyle(DefaultFont, dir, size);
          SetTextJustify(h, v);
          MoveTo(100, 100);
          OutText(text);
          const auto placed = PaintedBox(0, 0, 199, 199);

          OpenOffscreen(200, 200);
          SetTextStyle(DefaultFont, dir, size);
          if (dir == HorizDir)
            MoveTo(left, top);
          else
            MoveTo(left + cell, top - 1);  // left/top vertical: columns left of x, rows below y
          OutText(text);
          EXPECT_EQ(placed, PaintedBox(0, 0, 199, 199))
              << "dir " << dir << " size " << size << " h " << h << " v " << v;
          const int w = dir == HorizDir ? length : cell, hgt = dir == HorizDir ? cell : length;
          EXPECT_TRUE(Inside(placed, left, top, left + w - 1, top + hgt - 1));
        }
}

TEST_F(TextTest, VerticalTextTurnsEachGlyphCounterClockwiseAndRunsUp) {
  OpenOffscreen(40, 40);
  SetTextStyle(DefaultFont, VertDir, 1);
  MoveTo(20, 5);
  OutText("LF");
  // Cells: "L" rows 14-21, "F" rows 6-13, both in columns 12-19.
  for (int i = 0; i < 2; ++i)
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        ASSERT_EQ(GetPixel(12 + r, 21 - 8 * i - c), GlyphBit("LF"[i], r, c) ? 15 : 0);
  EXPECT_TRUE(Inside(PaintedBox(0, 0, 39, 39), 12, 6, 19, 21));
  EXPECT_EQ(GetX(), 20);  // only horizontal left-justified text moves the position
}

TEST_F(TextTest, TextWhoseStartIsOutsideIsLeftOutWhole) {
  struct Case {
    int x, y;
    uint16_t dir, h, v;
    bool drawn;
  };
  const Case cases[] = {
      {-1, 0, HorizDir, LeftText, TopText, false},  // one column left of the edge
      {0, -1, HorizDir, LeftText, TopText, false},
      {60, 0, HorizDir, LeftText, TopText, true},  // starts inside, cut at the right edge
      {0, 31, HorizDir, LeftText, TopText, true},  // starts on the last row
      {0, 32, HorizDir, LeftText, TopText, false},
      {31, 8, HorizDir, RightText, TopText, false},    // justified to x = -1
      {32, 8, HorizDir, RightText, BottomText, true},  // justified to (0, 0)
      {8, 0, VertDir, LeftText, TopText, false},    // lower-left corner (0, 32), below the last row
      {8, 0, VertDir, LeftText, BottomText, true},  // lower-left (0, 0): only its bottom row fits
      {7, 0, VertDir, LeftText, BottomText, false},  // lower-left (-1, 0)
  };
  for (const Case& c : cases) {
    OpenOffscreen(64, 32);
    SetTextStyle(DefaultFont, c.dir, 1);
    SetTextJustify(c.h, c.v);
    MoveTo(c.x, c.y);
    OutText("MMMM");  // 32 pixels long
    EXPECT_EQ(!PaintedBox(0, 0, 63, 31).empty(), c.drawn) << c.x << "," << c.y << " dir " << c.dir;
  }
}

TEST_F(TextTest, LeftJustifiedHorizontalTextAdvancesThePosition) {
  OpenOffscreen(64, 32);
  for (uint16_t h : {LeftText, CenterText, RightText}) {
    SetTextJustify(h, TopText);
    MoveTo(30, 0);
    OutText("abc");
    EXPECT_EQ(GetX(), h == LeftText ? 54 : 30) << h;
  }
  // Text outside the surface still moves the position.
  SetTextJustify(LeftText, TopText);
  MoveTo(-100, 0);
  OutText("ab");
  EXPECT_EQ(GetX(), -84);
}

// Widths stop at 32767, and so does the position a text moves; a text far
// longer than the surface draws only what fits.
TEST_F(TextTest, WidthsAndThePositionStopAt32767) {
  struct Case {
    uint16_t size;
    size_t length;
    int16_t x;
    int width, moved_to;
  };
  const Case cases[] = {
      {1, 4095, 0, 32760, 32760},   {1, 4096, 0, 32767, 32767},    {1, 5000, 0, 32767, 32767},
      {1, 4095, -32768, 32760, -8}, {1, 1000, 30000, 8000, 32767}, {10, 27000000, 0, 32767, 32767},
      {10, 40, 32767, 3200, 32767},
  };
  OpenOffscreen(64, 32);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " characters at size " << c.size);
    const std::string text(c.length, 'W');
    SetTextStyle(DefaultFont, HorizDir, c.size);
    EXPECT_EQ(TextWidth(text), c.width);
    MoveTo(c.x, 3);
    OutText(text);
    EXPECT_EQ(GetX(), c.moved_to);
    EXPECT_EQ(GetY(), 3);
  }
  // The surface shows what the first eight characters alone would: nothing wrapped back.
  auto pixels_of = [](size_t length) {
    OpenOffscreen(64, 32);
    MoveTo(0, 0);
    OutText(std::string(length, 'W'));
    const SurfaceView v = GetSurfaceView();
    return std::vector<uint8_t>(v.pixels, v.pixels + 64 * 32);
  };
  EXPECT_EQ(pixels_of(5000), pixels_of(8));
}

}  // namespace
