// Lines and bars on a bare surface.
#include "raster/raster.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "surface/styles.h"

namespace {

using graph::Surface;

// Lines and bars over the whole of a bare surface.
void Line(Surface& s, int x0, int y0, int x1, int y1, uint16_t mask, int thickness, uint8_t c) {
  graph::Target t(s);
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(graph::DrawLine(t, x0, y0, x1, y1, mask, thickness, c).Ok());
}
void Fill(Surface& s, int x1, int y1, int x2, int y2, const graph::Pattern& p, uint8_t ink,
          uint8_t paper) {
  graph::Target t(s);
  graph::FillBar(t, x1, y1, x2, y2, p, ink, paper);
}

// Colour 0 counts as unpainted, so shapes counted this way need a nonzero colour.
std::set<std::pair<int, int>> Painted(const Surface& s) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.At(x, y)) out.insert({x, y});
  return out;
}

TEST(Line, IncludesBothEndsInEveryDirection) {
  // Shallow and steep lines in both directions, then horizontal, vertical, a single point and a
  // diagonal.
  const int ends[][4] = {{2, 3, 17, 9},   {17, 9, 2, 3},   {5, 1, 8, 19}, {8, 19, 5, 1},
                         {0, 10, 19, 10}, {10, 0, 10, 19}, {3, 3, 3, 3},  {0, 19, 19, 0}};
  for (const auto& e : ends) {
    Surface s(20, 20);
    Line(s, e[0], e[1], e[2], e[3], 0xFFFF, 1, 7);
    EXPECT_EQ(s.At(e[0], e[1]), 7);
    EXPECT_EQ(s.At(e[2], e[3]), 7);
    // One pixel per step of the major axis.
    const int steps = std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1])) + 1;
    // For (2,3)-(17,9) that is max(15, 6) + 1 = 16 pixels; the single point gives 1.
    EXPECT_EQ(static_cast<int>(Painted(s).size()), steps) << e[0] << "," << e[1];
  }
}

TEST(Line, MaskFollowsTheMajorAxisCoordinate) {
  // Steep line: the mask is read by y, so 0xF0F0 paints y in 0-3 and 8-11.
  Surface s(8, 16);
  Line(s, 2, 0, 5, 15, 0xF0F0, 1, 1);
  for (const auto& [x, y] : Painted(s)) EXPECT_TRUE(y % 8 < 4) << x << "," << y;
  // Sixteen rows with one pixel each, half of them masked out, leave 8.
  EXPECT_EQ(Painted(s).size(), 8u);

  // Horizontal: bit 15 falls on x divisible by 16, wherever the line starts.
  Surface h(48, 1);
  Line(h, 40, 0, 3, 0, graph::kLineMasks[2], 1, 1);  // drawn right to left
  // At x = 6 bit 9 of 0xFC78 is read, which is clear; x = 16 wraps round to bit 15, which is set.
  for (int x = 3; x <= 40; ++x)
    EXPECT_EQ(h.At(x, 0) != 0, ((0xFC78 >> (15 - x % 16)) & 1) != 0) << x;
}

TEST(Line, ThickLinesWidenAcrossTheMinorAxis) {
  Surface flat(20, 5);
  Line(flat, 1, 2, 18, 2, 0xFFFF, 3, 1);
  // Columns 1 to 18 on rows 1 to 3: the width is centred on the line and the ends are not
  // lengthened.
  EXPECT_EQ(Painted(flat).size(), 3u * 18);
  for (const auto& p : Painted(flat)) EXPECT_TRUE(p.second >= 1 && p.second <= 3);

  Surface steep(5, 20);
  Line(steep, 2, 1, 2, 18, 0xFFFF, 3, 1);
  EXPECT_EQ(Painted(steep).size(), 3u * 18);
  for (const auto& p : Painted(steep)) EXPECT_TRUE(p.first >= 1 && p.first <= 3);
}

TEST(Line, IsClippedToTheSurface) {
  Surface s(10, 10);
  // The diagonal passes through both (0,0) and (9,9), though its ends lie far outside.
  Line(s, -20, -20, 30, 30, 0xFFFF, 3, 1);
  EXPECT_EQ(s.At(0, 0), 1);
  EXPECT_EQ(s.At(9, 9), 1);
  // The ends are the extremes of a 16-bit coordinate, so the length needs wider arithmetic.
  Line(s, -32768, 5, 32767, 5, 0xFFFF, 1, 2);
  EXPECT_EQ(s.At(0, 5), 2);
  EXPECT_EQ(s.At(9, 5), 2);
}

TEST(Bar, PatternPhaseIsLockedToTheSurfaceOrigin) {
  // Two bars side by side equal one bar over both, for every pattern and corner phase.
  for (int p = 2; p < 12; ++p)
    for (int x0 = 0; x0 < 8; ++x0) {
      Surface one(40, 24), two(40, 24);
      Fill(one, x0, 3, 30, 20, graph::kFillPatterns[p], 5, 0);
      // The parts meet at x 13/14 and y 11/12, away from multiples of 8, so a pattern restarted at
      // each bar's own corner would show a seam.
      Fill(two, x0, 3, 13, 20, graph::kFillPatterns[p], 5, 0);
      Fill(two, 14, 3, 30, 11, graph::kFillPatterns[p], 5, 0);
      Fill(two, 14, 12, 30, 20, graph::kFillPatterns[p], 5, 0);
      ASSERT_EQ(one.pixels, two.pixels) << "pattern " << p << " x0 " << x0;
      // Ties the phase to the surface itself: x0 = 2 must show bit 5 of pattern row 3.
      ASSERT_EQ(one.At(x0, 3) != 0, (graph::kFillPatterns[p][3] >> (7 - x0)) & 1);
    }
}

TEST(Bar, PaintsClearPatternBitsInThePaperColour) {
  Surface s(16, 16);
  // Prefilled with 9 so that pixels painted in paper colour 0 differ from untouched ones.
  std::fill(s.pixels.begin(), s.pixels.end(), uint8_t{9});
  Fill(s, 2, 2, 13, 13, graph::kFillPatterns[0], 15, 0);  // EmptyFill
  EXPECT_EQ(s.At(2, 2), 0);
  EXPECT_EQ(s.At(13, 13), 0);
  EXPECT_EQ(s.At(1, 1), 9);
  EXPECT_EQ(s.At(14, 14), 9);
}

TEST(Bar, TakesCornersInEitherOrderAndClips) {
  Surface a(12, 12), b(12, 12);
  Fill(a, 3, 9, 8, 2, graph::kFillPatterns[1], 1, 0);
  Fill(b, 8, 2, 3, 9, graph::kFillPatterns[1], 1, 0);
  EXPECT_EQ(a.pixels, b.pixels);
  // Both corners belong to the bar: x 3 to 8 is 6 columns, y 2 to 9 is 8 rows.
  EXPECT_EQ(Painted(a).size(), 6u * 8);

  Surface c(12, 12);
  Fill(c, -100, -5, 100, 3, graph::kFillPatterns[1], 1, 0);
  // Clipping leaves all 12 columns and rows 0 to 3.
  EXPECT_EQ(Painted(c).size(), 12u * 4);
  Fill(c, 20, 20, 30, 30, graph::kFillPatterns[1], 2, 0);  // wholly outside
  EXPECT_EQ(Painted(c).size(), 12u * 4);
}

}  // namespace
