// Stroked text on pixels: the tiny fixture font placed at known scales, and
// our own fonts on the sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "offscreen.h"
#include "stroked_fixture.h"
#include "text/font_names.h"

namespace {

using testing_support::Box;
using testing_support::Inside;
using testing_support::PaintedBox;

constexpr int kWidth = 120, kHeight = 80;

// The columns of the surface that hold any painted pixel.
std::vector<int> PaintedColumns() {
  std::vector<int> columns;
  for (int x = 0; x < kWidth; ++x)
    if (!PaintedBox(x, 0, x, kHeight - 1).empty()) columns.push_back(x);
  return columns;
}

// The tiny font installed as font 1 (TriplexFont) in a scratch folder.
class StrokedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::WriteFile(folder_.path() / "TRIP.CHR", testing_support::TinyFontFile());
    testing_support::OpenOffscreen(kWidth, kHeight, folder_.path().string() + "/");
  }
  void TearDown() override { CloseGraph(); }

  // Selects the tiny font at a character size (1: scale 0.55, 4: scale 1).
  void Select(uint16_t direction, uint16_t size) {
    SetTextStyle(TriplexFont, direction, size);
    ASSERT_EQ(GraphResult(), GrOk);
  }

  // Clears the surface and writes "AB" at (60, 40) with the given justification.
  void DrawJustified(uint16_t horizontal, uint16_t vertical) {
    SetFillStyle(SolidFill, Black);
    Bar(0, 0, kWidth - 1, kHeight - 1);
    SetTextJustify(horizontal, vertical);
    MoveTo(60, 40);
    OutText("AB");
  }

  testing_support::InEmptyFolder folder_;
};

TEST_F(StrokedTextTest, PenKeepsItsFractionAndEveryEndPointIsTruncated) {
  Select(HorizDir, 1);  // scale 0.55, height 14 -> baseline trunc(7.7) = 7 below the anchor
  MoveTo(20, 30);
  OutText("AAB");
  // Pens at 0, 5.5 and 11.0 pixels; B's stroke at 3 units = 1.65 more: x 20, 25, 32.
  // Truncating the pen at each character would give 31 for B, rounding 26 and 33.
  EXPECT_EQ(PaintedColumns(), (std::vector<int>{20, 25, 32}));
  // Baseline 37; the capitals end at 37 - 5.5 -> 31; B's descender at 37 + 2.2 -> 39.
  EXPECT_EQ(PaintedBox(20, 0, 20, kHeight - 1), (Box{20, 31, 20, 37}));
  EXPECT_EQ(PaintedBox(32, 0, 32, kHeight - 1), (Box{32, 31, 32, 39}));
  // The current position moves by the width, 27 units * 0.55 = 14.85 -> 14.
  EXPECT_EQ(TextWidth("AAB"), 14);
  EXPECT_EQ(GetX(), 34);
  EXPECT_EQ(TextHeight("AAB"), 7);
}

TEST_F(StrokedTextTest, MissingCharactersAdvanceByNothingAndDrawNothing) {
  Select(HorizDir, 4);  // scale 1
  MoveTo(10, 20);
  OutText("AZ?A");
  EXPECT_EQ(PaintedColumns(), (std::vector<int>{10, 20}));
  EXPECT_EQ(PaintedBox(10, 0, 10, kHeight - 1), (Box{10, 24, 10, 34}));  // baseline 20 + 14
  EXPECT_EQ(TextWidth("AZ?A"), 20);
}

// The size alone sets the scale: 0 counts as 1 and above 10 as 10, whatever
// size was in force before.
TEST_F(StrokedTextTest, TheSizeAloneSetsTheScale) {
  struct Case {
    uint16_t before, size;
    int width, height, top;  // "A": 10 units wide, 14 high, its stroke from 0 to 10
  };
  const Case cases[] = {
      {1, 15, 40, 56, 16}, {4, 15, 40, 56, 16}, {10, 11, 40, 56, 16}, {4, 0xFFFF, 40, 56, 16},
      {4, 0, 5, 7, 1},     {10, 1, 5, 7, 1},    {1, 4, 10, 14, 4},    {15, 10, 40, 56, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " then " << c.size);
    Select(HorizDir, c.before);
    Select(HorizDir, c.size);
    EXPECT_EQ(TextWidth("A"), c.width);
    EXPECT_EQ(TextHeight("A"), c.height);
    SetFillStyle(SolidFill, Black);
    Bar(0, 0, kWidth - 1, kHeight - 1);
    MoveTo(10, 0);
    OutText("A");
    EXPECT_EQ(GetX(), 10 + c.width);
    // The stroke from the baseline (the font's height below the anchor) up to the capitals.
    EXPECT_EQ(PaintedBox(0, 0, kWidth - 1, kHeight - 1), (Box{10, c.top, 10, c.height}));
  }
}

TEST_F(StrokedTextTest, WidthsAndThePositionStopAt32767) {
  Select(HorizDir, 10);  // "A" is 40 pixels wide
  for (size_t length : {819u, 820u, 1000u}) {
    const std::string text(length, 'A');
    const int width = std::min<int>(40 * static_cast<int>(length), 32767);
    EXPECT_EQ(TextWidth(text), width) << length;
    MoveTo(-10, 0);
    OutText(text);
    EXPECT_EQ(GetX(), width - 10) << length;
    MoveTo(10, 0);
    OutText(text);
    EXPECT_EQ(GetX(), std::min(width + 10, 32767)) << length;
  }
}

TEST_F(StrokedTextTest, StrokesAreSolidAndOnePixelWideWhateverTheLineStyle) {
  SetLineStyle(DottedLn, 0, ThickWidth);
  Select(HorizDir, 4);
  MoveTo(10, 20);
  OutText("A");
  EXPECT_EQ(PaintedColumns(), (std::vector<int>{10}));
  for (int y = 24; y <= 34; ++y) EXPECT_NE(GetPixel(10, static_cast<int16_t>(y)), 0) << y;
}

// "AB" at scale 1 is 17 pixels wide; the font is 14 high. Painted, it spans
// x start .. start + 13 and y baseline - 10 .. baseline + 4.
TEST_F(StrokedTextTest, HorizontalJustificationPlacesStartAndBaseline) {
  Select(HorizDir, 4);
  struct Case {
    uint16_t h, v;
    int start, baseline;
  };
  const Case cases[] = {
      {LeftText, BottomText, 60, 40},   {LeftText, CenterText, 60, 47},
      {LeftText, TopText, 60, 54},      {CenterText, BottomText, 52, 40},
      {CenterText, CenterText, 52, 47}, {CenterText, TopText, 52, 54},
      {RightText, BottomText, 43, 40},  {RightText, CenterText, 43, 47},
      {RightText, TopText, 43, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "justify " << c.h << "," << c.v);
    DrawJustified(c.h, c.v);
    EXPECT_EQ(PaintedBox(0, 0, kWidth - 1, kHeight - 1),
              (Box{c.start, c.baseline - 10, c.start + 13, c.baseline + 4}));
  }
}

// Vertical text is the horizontal picture turned a quarter counter-clockwise:
// the baseline is a column, capitals to its left, and the pen runs upward.
TEST_F(StrokedTextTest, VerticalTextRunsUpwardWithItsBaselineAsAColumn) {
  Select(VertDir, 4);
  struct Case {
    uint16_t h, v;
    int baseline_x, start_y;
  };
  const Case cases[] = {
      {LeftText, BottomText, 60, 40},   {LeftText, CenterText, 60, 48},
      {LeftText, TopText, 60, 57},      {CenterText, BottomText, 67, 40},
      {CenterText, CenterText, 67, 48}, {CenterText, TopText, 67, 57},
      {RightText, BottomText, 74, 40},  {RightText, CenterText, 74, 48},
      {RightText, TopText, 74, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "justify " << c.h << "," << c.v);
    DrawJustified(c.h, c.v);
    // A lies along the start row, B's stroke 10 + 3 pixels further up.
    EXPECT_EQ(PaintedBox(0, c.start_y, kWidth - 1, c.start_y),
              (Box{c.baseline_x - 10, c.start_y, c.baseline_x, c.start_y}));
    EXPECT_EQ(PaintedBox(0, 0, kWidth - 1, kHeight - 1),
              (Box{c.baseline_x - 10, c.start_y - 13, c.baseline_x + 4, c.start_y}));
    EXPECT_EQ(GetX(), 60);  // vertical text leaves the current position
  }
}

TEST_F(StrokedTextTest, TextIsClippedLineByLineAtTheEdges) {
  Select(HorizDir, 4);
  MoveTo(-5, 60);                 // baseline 74: strokes from row 64 to 74
  OutText(std::string(14, 'A'));  // pens at -5, 5, ..., 125
  std::vector<int> expected;
  for (int x = 5; x < kWidth; x += 10) expected.push_back(x);
  EXPECT_EQ(PaintedColumns(), expected);

  SetFillStyle(SolidFill, Black);
  Bar(0, 0, kWidth - 1, kHeight - 1);
  MoveTo(30, 70);  // baseline 84, below the surface: rows 74-79 remain
  OutText("A");
  EXPECT_EQ(PaintedBox(0, 0, kWidth - 1, kHeight - 1), (Box{30, 74, 30, kHeight - 1}));

  // Far outside, however long: nothing drawn, and no time spent on it.
  Bar(0, 0, kWidth - 1, kHeight - 1);
  for (auto [x, y] : {std::pair{30000, 40}, {10, 30000}, {10, -30000}}) {
    MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    OutText(std::string(1'000'000, 'A'));
  }
  EXPECT_TRUE(PaintedBox(0, 0, kWidth - 1, kHeight - 1).empty());
}

// SetUserCharSize(1, 2, 3, 2): half as wide, one and a half times as tall,
// in the glyphs' own axes, so vertical text turns the factors with them.
TEST_F(StrokedTextTest, UserCharSizeScalesAcrossAndUpApart) {
  Select(HorizDir, 1);
  SetUserCharSize(1, 2, 3, 2);
  ASSERT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(TextWidth("AB"), 8);    // 17 units / 2
  EXPECT_EQ(TextHeight("AB"), 21);  // 14 units * 3 / 2
  // At (20, 10), LeftText/TopText: the baseline 21 below the anchor, at 31.
  // A up from it by 15; B's pen at 25, its stroke 1.5 further at 26.5, from
  // 15 above the baseline to 6 below.
  MoveTo(20, 10);
  OutText("AB");
  EXPECT_EQ(PaintedColumns(), (std::vector<int>{20, 26}));
  EXPECT_EQ(PaintedBox(20, 0, 20, kHeight - 1), (Box{20, 16, 20, 31}));
  EXPECT_EQ(PaintedBox(26, 0, 26, kHeight - 1), (Box{26, 16, 26, 37}));
  EXPECT_EQ(GetX(), 28);

  // Vertical, at (60, 40), LeftText/BottomText: the baseline is column 60,
  // A lies along row 40 and B's stroke 6.5 rows up, at 33.5 -> row 33.
  SetTextStyle(TriplexFont, VertDir, 1);
  SetUserCharSize(1, 2, 3, 2);
  DrawJustified(LeftText, BottomText);
  EXPECT_EQ(PaintedBox(0, 0, kWidth - 1, kHeight - 1), (Box{45, 33, 66, 40}));
  EXPECT_EQ(PaintedBox(0, 40, kWidth - 1, 40), (Box{45, 40, 60, 40}));
  EXPECT_EQ(PaintedBox(0, 33, kWidth - 1, 33), (Box{45, 33, 66, 33}));
  EXPECT_TRUE(PaintedBox(0, 34, kWidth - 1, 39).empty());
}

// What any user size must keep: m/d draws as km/kd, 55/100 as size 1 does;
// twice multx doubles every advance and leaves the rows, twice multy doubles
// every stroke's reach from the baseline and leaves the columns.
TEST_F(StrokedTextTest, UserCharSizeIsTheFontPictureScaled) {
  auto draw = [&](uint16_t direction, uint16_t mx, uint16_t dx, uint16_t my, uint16_t dy) {
    Select(direction, 1);
    if (mx != 0) SetUserCharSize(mx, dx, my, dy);
    DrawJustified(CenterText, CenterText);
    return testing_support::Snapshot();
  };
  for (uint16_t dir : {HorizDir, VertDir}) {
    SCOPED_TRACE(dir);
    EXPECT_EQ(draw(dir, 55, 100, 55, 100), draw(dir, 0, 0, 0, 0));  // size 1 itself
    EXPECT_EQ(draw(dir, 3, 7, 5, 4), draw(dir, 6, 14, 10, 8));
    EXPECT_NE(draw(dir, 3, 7, 5, 4), draw(dir, 5, 4, 3, 7));
  }

  // "ABBA" horizontally from (10, 40) on its baseline: strokes at units 0,
  // 13, 20 and 24 across; A reaches 10 up, B from 4 down to 10 up.
  struct Stroke {
    int column, top, bottom;
    bool operator==(const Stroke&) const = default;
  };
  auto strokes = [&](uint16_t mx, uint16_t my) {
    Select(HorizDir, 1);
    SetUserCharSize(mx, 1, my, 1);
    SetFillStyle(SolidFill, Black);
    Bar(0, 0, kWidth - 1, kHeight - 1);
    SetTextJustify(LeftText, BottomText);
    MoveTo(10, 40);
    OutText("ABBA");
    std::vector<Stroke> found;
    for (int x : PaintedColumns()) {
      const Box b = PaintedBox(x, 0, x, kHeight - 1);
      found.push_back({x - 10, 40 - b.top, b.bottom - 40});
    }
    return found;
  };
  const std::vector<Stroke> one = {{0, 10, 0}, {13, 10, 4}, {20, 10, 4}, {24, 10, 0}};
  EXPECT_EQ(strokes(1, 1), one);
  EXPECT_EQ(strokes(2, 1),
            (std::vector<Stroke>{{0, 10, 0}, {26, 10, 4}, {40, 10, 4}, {48, 10, 0}}));
  EXPECT_EQ(strokes(1, 2),
            (std::vector<Stroke>{{0, 20, 0}, {13, 20, 8}, {20, 20, 8}, {24, 20, 0}}));
  SetUserCharSize(1, 1, 1, 1);
  const int16_t width = TextWidth("ABBA"), height = TextHeight("ABBA");
  SetUserCharSize(2, 1, 1, 1);
  EXPECT_EQ(TextWidth("ABBA"), 2 * width);
  EXPECT_EQ(TextHeight("ABBA"), height);
  SetUserCharSize(1, 1, 2, 1);
  EXPECT_EQ(TextWidth("ABBA"), width);
  EXPECT_EQ(TextHeight("ABBA"), 2 * height);
}

// Our fonts as the sheet uses them (size 1, LeftText/TopText): every font
// label inside its 120-pixel column, the first row between the separator at
// y = 310 and the second row at 350, the second row above the justification
// samples at 492.
TEST(OurFonts, KeepEverySheetLabelInItsColumn) {
  const auto fonts = testing_support::ProgramFolder();
  for (std::string_view name : graph::kBuiltinFontNames)
    if (!std::filesystem::exists(fonts / (std::string(name) + ".CHR")))
      GTEST_SKIP() << "fonts not built (no Hershey data)";

  testing_support::OpenOffscreen(1280, 559, fonts.string() + "/");
  struct Label {
    uint16_t font;
    int x, y;
    const char* text;
  };
  const Label labels[] = {
      {TriplexFont, 130, 320, "TriplexFont"},
      {SmallFont, 250, 320, "SmallFont"},
      {SansSerifFont, 370, 320, "SansSerifFont"},
      {GothicFont, 490, 320, "GothicFont"},
      {ScriptFont, 610, 320, "ScriptFont"},
      {SimpleFont, 730, 320, "SimpleFont"},
      {TSCRFont, 850, 320, "TSCRFont"},
      {LCOMFont, 970, 320, "LCOMFont"},
      {EuroFont, 10, 350, "EuroFont"},
      {BoldFont, 130, 350, "BoldFont"},
  };
  int small_height = 0, least_other_height = 1 << 30;
  for (const Label& l : labels) {
    SCOPED_TRACE(l.text);
    SetFillStyle(SolidFill, Black);
    Bar(0, 0, 1279, 558);
    MoveTo(static_cast<int16_t>(l.x), static_cast<int16_t>(l.y));
    SetTextStyle(l.font, HorizDir, 1);
    ASSERT_EQ(GraphResult(), GrOk);
    OutText(l.text);
    const Box box = PaintedBox(0, 0, 1279, 558);
    EXPECT_TRUE(Inside(box, l.x, l.y == 320 ? 311 : 350, l.x + 119, l.y == 320 ? 349 : 491));
    // Visibly the small one: its height at most 3/4 of any other's.
    if (l.font == SmallFont)
      small_height = TextHeight(l.text);
    else
      least_other_height = std::min<int>(least_other_height, TextHeight(l.text));
  }
  EXPECT_LE(small_height * 4, least_other_height * 3);
  CloseGraph();
}

}  // namespace
