// The whole sheet drawn offscreen, checked where the layout fixes pixels.
#include "sheet.h"

#include <gtest/gtest.h>

#include <cstring>

#include "offscreen.h"
#include "surface/styles.h"
#include "text/builtin_font.h"

namespace {

using testing_support::Inside;
using testing_support::PaintedBox;

struct Sample {
  int x, label_y, top;
  const char* name;
};

// The fill samples in pattern order.
constexpr Sample kFill[12] = {
    {10, 10, 20, "EmptyFill"},      {130, 10, 20, "SolidFill"},
    {250, 10, 20, "LineFill"},      {370, 10, 20, "LtSlashFill"},
    {490, 10, 20, "SlashFill"},     {610, 10, 20, "BkSlashFill"},
    {730, 10, 20, "LtBkSlashFill"}, {850, 10, 20, "HatchFill"},
    {970, 10, 20, "XHatchFill"},    {1090, 10, 20, "InterLeaveFill"},
    {10, 140, 160, "WideDotFill"},  {130, 140, 160, "CloseDotFill"},
};

// Line samples: x of the normal and the thick one, and the style's mask.
struct LineCase {
  int normal_x, thick_x;
  uint16_t mask;
  const char* name;
};
constexpr LineCase kLines[4] = {
    {10, 600, 0xFFFF, "SolidLn"},
    {130, 720, 0xCCCC, "DottedLn"},
    {250, 840, 0xFC78, "CenterLn"},
    {370, 960, 0xF8F8, "DashedLn"},
};

uint16_t Px(int x, int y) {
  return GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

bool PatternBit(int pattern, int x, int y) {
  return (graph::kFillPatterns[pattern][y & 7] >> (7 - (x & 7))) & 1;
}

bool MaskBit(uint16_t mask, int x) {
  return (mask >> (15 - (x % 16))) & 1;
}

int LabelWidth(const char* text) {
  return 8 * static_cast<int>(std::strlen(text));
}

class SheetTest : public ::testing::Test {
 protected:
  void Draw(int width, int height) {
    testing_support::OpenOffscreen(width, height);
    sheet::DrawSheet();
  }
  void TearDown() override { CloseGraph(); }
  testing_support::InEmptyFolder folder_;  // no font files: every label in the 8x8 font
};

TEST_F(SheetTest, BarsShowTheirPatternInPhaseWithTheSurface) {
  Draw(1280, 559);
  for (int p = 0; p < 12; ++p) {
    const Sample& s = kFill[p];
    for (int y = s.top; y <= s.top + 100; ++y)
      for (int x = s.x; x <= s.x + 100; ++x)
        ASSERT_EQ(Px(x, y), PatternBit(p, x, y) ? 15 : 0) << s.name << " at " << x << "," << y;
    // Nothing of the bar spills over its edges.
    EXPECT_TRUE(PaintedBox(s.x - 1, s.top - 1, s.x - 1, s.top + 101).empty()) << s.name;
    EXPECT_TRUE(PaintedBox(s.x + 101, s.top, s.x + 101, s.top + 101).empty()) << s.name;
    EXPECT_TRUE(PaintedBox(s.x, s.top + 101, s.x + 101, s.top + 101).empty()) << s.name;
  }
}

TEST_F(SheetTest, FillLabelsStayInTheirCellsAboveTheBlankRows) {
  Draw(1280, 559);
  for (const Sample& s : kFill) {
    const int right = s.x + LabelWidth(s.name) - 1;
    EXPECT_TRUE(Inside(PaintedBox(s.x - 9, s.label_y, right + 9, s.label_y + 7), s.x, s.label_y,
                       right, s.label_y + 7))
        << s.name;
    EXPECT_LT(right, s.x + 120 - 8) << s.name << " reaches its neighbour";
  }
  EXPECT_TRUE(PaintedBox(0, 0, 1279, 9).empty());
  EXPECT_TRUE(PaintedBox(0, 18, 1279, 19).empty());    // between first-row labels and bars
  EXPECT_TRUE(PaintedBox(0, 148, 1279, 159).empty());  // and in the second row
  EXPECT_TRUE(PaintedBox(0, 121, 1279, 139).empty());
  EXPECT_TRUE(PaintedBox(250, 140, 1279, 269).empty());  // the second row has two samples only
}

TEST_F(SheetTest, SeparatorsRunFromColumnOneToTheLastColumn) {
  Draw(1280, 559);
  for (int y : {270, 310}) {
    EXPECT_EQ(Px(0, y), 0) << y;
    for (int x = 1; x <= 1279; ++x) ASSERT_EQ(Px(x, y), 15) << x << "," << y;
    EXPECT_TRUE(PaintedBox(0, y - 1, 1279, y - 1).empty() || y == 310) << y;
  }
  EXPECT_TRUE(PaintedBox(0, 261, 1279, 269).empty());
  EXPECT_TRUE(PaintedBox(0, 271, 1279, 279).empty());
  EXPECT_TRUE(PaintedBox(0, 302, 1279, 309).empty());
}

TEST_F(SheetTest, LineSamplesFollowTheMaskPhaseOfTheSurface) {
  Draw(1280, 559);
  for (const LineCase& l : kLines) {
    for (int x = l.normal_x; x <= l.normal_x + 100; ++x) {
      ASSERT_EQ(Px(x, 300), MaskBit(l.mask, x) ? 15 : 0) << l.name << " x=" << x;
      ASSERT_EQ(Px(x, 299), 0) << l.name;
      ASSERT_EQ(Px(x, 301), 0) << l.name;
    }
    for (int x = l.thick_x; x <= l.thick_x + 100; ++x)
      for (int y = 299; y <= 301; ++y)
        ASSERT_EQ(Px(x, y), MaskBit(l.mask, x) ? 15 : 0) << l.name << " thick " << x << "," << y;
    // The lines end where they should.
    EXPECT_TRUE(PaintedBox(l.normal_x + 101, 299, l.normal_x + 119, 301).empty()) << l.name;
    EXPECT_TRUE(PaintedBox(l.thick_x + 101, 298, l.thick_x + 119, 302).empty()) << l.name;
  }
  // The dotted samples start in different phases: two blank pixels at 130, two painted at 720.
  EXPECT_EQ(Px(130, 300) + Px(131, 300), 0);
  EXPECT_EQ(Px(132, 300), 15);
  EXPECT_EQ(Px(720, 300), 15);
  EXPECT_EQ(Px(721, 300), 15);
  EXPECT_EQ(Px(722, 300), 0);
}

TEST_F(SheetTest, LineLabelsPaintRows280To286AndLeaveTheGapBlank) {
  Draw(1280, 559);
  for (const LineCase& l : kLines)
    for (int x : {l.normal_x, l.thick_x}) {
      const int right = x + LabelWidth(l.name) - 1;
      const auto box = PaintedBox(x, 280, right, 287);
      EXPECT_TRUE(Inside(box, x, 280, right, 286)) << l.name;
      EXPECT_EQ(box.top, 280) << l.name;
      EXPECT_EQ(box.bottom, 286) << l.name;
    }
  EXPECT_TRUE(PaintedBox(0, 287, 1279, 298).empty());
  EXPECT_TRUE(PaintedBox(0, 299, 599, 299).empty());
}

TEST_F(SheetTest, FontLabelsFallBackToTheBuiltinFontInTheirColumns) {
  Draw(1280, 559);
  const Sample fonts[] = {
      {10, 320, 0, "DefaultFont"},    {130, 320, 0, "TriplexFont"}, {250, 320, 0, "SmallFont"},
      {370, 320, 0, "SansSerifFont"}, {490, 320, 0, "GothicFont"},  {610, 320, 0, "ScriptFont"},
      {730, 320, 0, "SimpleFont"},    {850, 320, 0, "TSCRFont"},    {970, 320, 0, "LCOMFont"},
      {10, 350, 0, "EuroFont"},       {130, 350, 0, "BoldFont"},
  };
  for (const Sample& s : fonts) {
    const int right = s.x + LabelWidth(s.name) - 1;
    EXPECT_TRUE(Inside(PaintedBox(s.x, s.label_y, s.x + 119, s.label_y + 7), s.x, s.label_y, right,
                       s.label_y + 7))
        << s.name;
  }
  EXPECT_EQ(370 + LabelWidth("SansSerifFont") - 1, 473);  // the longest, still inside its column
}

TEST_F(SheetTest, MagnifiedLabelsCoverTheirCells) {
  Draw(1280, 559);
  EXPECT_TRUE(Inside(PaintedBox(240, 345, 445, 380), 250, 350, 393, 365));
  EXPECT_TRUE(Inside(PaintedBox(446, 345, 700, 380), 450, 350, 665, 373));
  // Size 2: the 'V' top-left glyph pixel is a 2x2 block at the anchor.
  const auto& v = graph::BuiltinGlyph('V');
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      for (int d = 0; d < 4; ++d)
        ASSERT_EQ(Px(250 + 2 * c + d % 2, 350 + 2 * r + d / 2), (v[r] & (0x80 >> c)) ? 15 : 0);
}

TEST_F(SheetTest, VerticalLabelReadsUpwardWithTheFirstCharacterLowest) {
  Draw(1280, 559);
  EXPECT_TRUE(Inside(PaintedBox(700, 340, 760, 558), 742, 351, 749, 558));
  // Each cell holds its glyph turned a quarter counter-clockwise: glyph row r
  // becomes column 742 + r, glyph column c the row c above the cell's bottom.
  const char* text = "Vertdir - vertikalne pismo";
  for (int i = 0; text[i] != 0; ++i) {
    const auto& g = graph::BuiltinGlyph(static_cast<unsigned char>(text[i]));
    const int bottom = 558 - 8 * i;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        ASSERT_EQ(Px(742 + r, bottom - c), (g[r] & (0x80 >> c)) ? 15 : 0)
            << "character " << i << " glyph row " << r << " column " << c;
  }
}

TEST_F(SheetTest, JustifiedLabelsMeetCornerToCornerAtTheAnchor) {
  Draw(1280, 559);
  EXPECT_TRUE(Inside(PaintedBox(300, 500, 499, 520), 356, 500, 499, 507));
  EXPECT_TRUE(Inside(PaintedBox(500, 480, 700, 499), 500, 492, 659, 499));
  EXPECT_TRUE(PaintedBox(300, 480, 499, 499).empty());
  EXPECT_TRUE(PaintedBox(500, 500, 700, 520).empty());
  // "RightText" starts with the 'R' glyph in the cell at x = 356.
  const auto& r = graph::BuiltinGlyph('R');
  for (int row = 0; row < 8; ++row)
    for (int c = 0; c < 8; ++c) ASSERT_EQ(Px(356 + c, 500 + row), (r[row] & (0x80 >> c)) ? 15 : 0);
}

TEST_F(SheetTest, NothingElseIsDrawnBelowTheFontRows) {
  Draw(1280, 559);
  EXPECT_TRUE(PaintedBox(0, 374, 741, 491).empty());
  // Right of the vertical label only the ends of the first font row.
  EXPECT_TRUE(Inside(PaintedBox(750, 311, 1279, 558), 750, 320, 1279, 327));
  EXPECT_TRUE(PaintedBox(0, 508, 741, 558).empty());
}

TEST_F(SheetTest, SmallerSurfacesClipSamplesAndDropLabelsThatStartOutside) {
  Draw(640, 480);
  EXPECT_EQ(GetMaxX(), 639);
  // The separator ends in the last column; the BkSlashFill bar (610-710) is cut there.
  EXPECT_EQ(Px(639, 270), 15);
  for (int x = 610; x <= 639; ++x) ASSERT_EQ(Px(x, 60), PatternBit(BkSlashFill, x, 60) ? 15 : 0);
  // A label that starts inside is cut at the edge: the thick "SolidLn" at x = 600.
  EXPECT_TRUE(Inside(PaintedBox(600, 280, 639, 287), 600, 280, 639, 286));
  // The thick solid line too.
  for (int x = 600; x <= 639; ++x) ASSERT_EQ(Px(x, 301), 15);
}

TEST_F(SheetTest, VerticalLabelIsLeftOutWholeWhenItsStartIsBelowTheSurface) {
  Draw(1280, 500);
  // Its lower-left corner (742, 558) is outside, so none of it is drawn,
  // not even the part that would fit.
  EXPECT_TRUE(PaintedBox(735, 340, 760, 499).empty());
  // The justification samples, which start inside, are still there.
  EXPECT_FALSE(PaintedBox(356, 492, 659, 499).empty());
}

}  // namespace
