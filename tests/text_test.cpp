// Text: the built-in font's glyph cells, magnification, the two directions,
// the nine justifications, the start-point rule and the current position;
// and for every font the text settings, OutTextXY, the limits of sizes and
// widths, and clipping.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "offscreen.h"
#include "stroked_fixture.h"
#include "text/builtin_font.h"
#include "text/font.h"

namespace {

using testing_support::Inside;
using testing_support::OpenOffscreen;
using testing_support::PaintedBox;
using testing_support::Snapshot;

class TextTest : public testing_support::GraphTest {
 protected:
  // Puts the tiny stroked font (stroked_fixture.h) where TriplexFont is read.
  void WriteTinyFont() {
    testing_support::WriteFile(folder_.path() / "TRIP.CHR", testing_support::TinyFontFile());
  }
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

TEST_F(TextTest, OutTextXYDrawsWhatOutTextDrawsAndLeavesThePosition) {
  WriteTinyFont();
  for (const auto& font_and_size :
       {std::pair<uint16_t, uint16_t>{DefaultFont, 2}, {TriplexFont, 4}})
    for (uint16_t dir : {HorizDir, VertDir})
      for (uint16_t h : {LeftText, CenterText, RightText}) {
        // Plain names, not a structured binding: a lambda below captures them.
        const uint16_t font = font_and_size.first, size = font_and_size.second;
        SCOPED_TRACE(testing::Message() << "font " << font << " dir " << dir << " h " << h);
        auto draw = [&](bool xy) {
          OpenOffscreen(120, 120);
          SetTextStyle(font, dir, size);
          ASSERT_EQ(GraphResult(), GrOk);
          SetTextJustify(h, CenterText);
          MoveTo(60, 60);
          if (xy) {
            MoveTo(7, 9);
            OutTextXY(60, 60, "AB");
          } else {
            OutText("AB");
          }
        };
        draw(false);
        const auto expected = Snapshot();
        ASSERT_FALSE(PaintedBox(0, 0, 119, 119).empty());
        draw(true);
        EXPECT_EQ(Snapshot(), expected);
        EXPECT_EQ(GetX(), 7);
        EXPECT_EQ(GetY(), 9);
      }
}

std::array<uint16_t, 5> Settings() {
  TextSettingsType t{9, 9, 9, 9, 9};
  GetTextSettings(t);
  return {t.font, t.direction, t.charsize, t.horiz, t.vert};
}

TEST_F(TextTest, TextSettingsReadBackAsTheyAreInForce) {
  using S = std::array<uint16_t, 5>;
  WriteTinyFont();
  OpenOffscreen(32, 32);
  EXPECT_EQ(Settings(), (S{DefaultFont, HorizDir, 1, LeftText, TopText}));
  SetTextStyle(TriplexFont, VertDir, 7);
  SetTextJustify(RightText, BottomText);
  EXPECT_EQ(Settings(), (S{TriplexFont, VertDir, 7, RightText, BottomText}));
  SetUserCharSize(1, 2, 3, 4);
  EXPECT_EQ(Settings(), (S{TriplexFont, VertDir, UserCharSize, RightText, BottomText}));

  // Refused: the settings stay.
  for (auto refuse : {+[] { SetUserCharSize(1, 0, 1, 1); }, +[] { SetUserCharSize(1, 1, 1, 0); },
                      +[] { SetTextJustify(3, TopText); }, +[] { SetTextJustify(LeftText, 3); }}) {
    refuse();
    EXPECT_EQ(GraphResult(), GrError);
  }
  SetTextStyle(40, HorizDir, 2);
  EXPECT_EQ(GraphResult(), GrInvalidFontNum);
  EXPECT_EQ(Settings(), (S{TriplexFont, VertDir, UserCharSize, RightText, BottomText}));
  EXPECT_EQ(TextWidth("AB"), 8);  // 17 units at 1/2

  // No GOTH.CHR: the built-in font, with the direction (5 counts as
  // horizontal) and size (0 counts as 1) just asked for.
  SetTextStyle(GothicFont, 5, 0);
  EXPECT_EQ(GraphResult(), GrFontNotFound);
  EXPECT_EQ(Settings(), (S{DefaultFont, HorizDir, 1, RightText, BottomText}));

  CloseGraph();
  EXPECT_EQ(Settings(), (S{0, 0, 0, 0, 0}));
  EXPECT_EQ(TextWidth("AB"), 0);
  EXPECT_EQ(TextHeight("AB"), 0);
}

TEST_F(TextTest, TheBuiltinFontDrawsUserCharSizeAsSizeOne) {
  OpenOffscreen(64, 32);
  MoveTo(3, 4);
  OutText("Wq");
  const auto size_one = Snapshot();

  OpenOffscreen(64, 32);
  SetTextStyle(DefaultFont, HorizDir, 3);
  SetUserCharSize(5, 1, 7, 2);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(TextWidth("Wq"), 16);
  EXPECT_EQ(TextHeight("Wq"), 8);
  MoveTo(3, 4);
  OutText("Wq");
  EXPECT_EQ(Snapshot(), size_one);
  EXPECT_EQ(GetX(), 19);
}

TEST_F(TextTest, ASizeAboveTenIsTenWhateverCameBefore) {
  WriteTinyFont();
  OpenOffscreen(32, 32);
  for (uint16_t font : {DefaultFont, TriplexFont}) {
    SCOPED_TRACE(font);
    SetTextStyle(font, HorizDir, 10);
    const int16_t width = TextWidth("AB"), height = TextHeight("AB");
    EXPECT_EQ(height, font == DefaultFont ? 80 : 56);  // 8 x 10; 14 units x 4
    for (int before : {1, 4, 10, int{UserCharSize}}) {
      if (before == UserCharSize)
        SetUserCharSize(3, 1, 3, 1);
      else
        SetTextStyle(font, HorizDir, static_cast<uint16_t>(before));
      SetTextStyle(font, HorizDir, 15);
      EXPECT_EQ(GraphResult(), GrOk);
      EXPECT_EQ(Settings()[2], 10) << "after " << before;
      EXPECT_EQ(TextWidth("AB"), width) << "after " << before;
      EXPECT_EQ(TextHeight("AB"), height) << "after " << before;
    }
  }
}

// 5000 built-in characters are 40000 pixels: TextWidth says 32767, and
// OutText moves the position by that much, stopping at 32767.
TEST_F(TextTest, WidthsSaturateAt32767AndThePositionCannotWrap) {
  WriteTinyFont();
  OpenOffscreen(32, 32);
  const std::string text(5000, 'M');
  EXPECT_EQ(TextWidth(text), 32767);
  for (auto [from, to] :
       {std::pair<int16_t, int16_t>{100, 32767}, {-30000, 2767}, {32767, 32767}}) {
    MoveTo(from, 5);
    OutText(text);
    EXPECT_EQ(GetX(), to) << "from " << from;
    EXPECT_EQ(GetY(), 5);
  }

  // A stroked font at 65535 times its size: 10 units across, 14 up.
  SetTextStyle(TriplexFont, HorizDir, 1);
  SetUserCharSize(65535, 1, 65535, 1);
  EXPECT_EQ(TextWidth("A"), 32767);
  EXPECT_EQ(TextHeight("A"), 32767);
  MoveTo(-2, 0);
  OutText("AA");
  EXPECT_EQ(GetX(), 32765);
}

// Text through a clipping target (a viewport with its clip on): nothing
// outside the clip changes, and inside it the pixels are those of the same
// text drawn unclipped, moved by the viewport's corner. The built-in font
// draws nothing at all when its start point lies outside the clip.
TEST(TextClip, NothingOutsideTheViewportChanges) {
  const graph::StrokedFont tiny = testing_support::TinyFont();
  struct Sized {
    const graph::Font* font;
    graph::CharSize size;
  };
  const Sized fonts[] = {
      {&graph::BuiltinFont(), graph::CharSize::Standard(1)},
      {&graph::BuiltinFont(), graph::CharSize::Standard(3)},
      {&tiny, graph::CharSize::Standard(4)},
      {&tiny, graph::CharSize::User({3, 2}, {5, 4})},
  };
  const graph::Rect clips[] = {{20, 15, 70, 50}, {33, 30, 33, 30}, {40, 30, 39, 30}};
  constexpr uint8_t kPaper = 7;
  constexpr int kWidth = 90, kHeight = 70;
  for (const Sized& f : fonts) {
    int cut = 0;  // cases where the clip cut a drawn text
    for (auto dir : {graph::Direction::kHorizontal, graph::Direction::kVertical})
      for (int h = 0; h <= 2; ++h)
        for (int v = 0; v <= 2; ++v)
          for (const graph::Rect& clip : clips) {
            SCOPED_TRACE(testing::Message()
                         << "size " << f.size.size << " dir " << static_cast<int>(dir) << " h " << h
                         << " v " << v << " clip " << clip.left << "," << clip.top);
            const graph::TextPlacement at{25,
                                          18,
                                          dir,
                                          static_cast<graph::HorizontalJustify>(h),
                                          static_cast<graph::VerticalJustify>(v),
                                          15};
            graph::Surface whole(kWidth, kHeight), clipped(kWidth, kHeight);
            std::fill(whole.pixels.begin(), whole.pixels.end(), kPaper);
            std::fill(clipped.pixels.begin(), clipped.pixels.end(), kPaper);
            {
              graph::Target t(whole);
              graph::TextPlacement moved = at;
              moved.x += clip.left;
              moved.y += clip.top;
              f.font->Draw(t, "ABAB", f.size, moved);
            }
            {
              graph::Target t(clipped, clip, clip.left, clip.top, graph::WriteMode::kCopy);
              f.font->Draw(t, "ABAB", f.size, at);
            }
            bool drawn = false, same = true, outside = false;
            for (int y = 0; y < kHeight; ++y)
              for (int x = 0; x < kWidth; ++x) {
                const uint8_t c = clipped.At(x, y);
                if (!clip.Contains(x, y))
                  outside |= c != kPaper;
                else {
                  drawn |= c != kPaper;
                  same &= c == whole.At(x, y);
                }
              }
            EXPECT_FALSE(outside);
            EXPECT_TRUE(same || (!drawn && f.font == &graph::BuiltinFont()));
            cut += drawn && whole.pixels != clipped.pixels;
          }
    EXPECT_GT(cut, 0) << "size " << f.size.size;
  }
}

}  // namespace
