// FillPoly and DrawPoly, offscreen through the public API: the even-odd rule
// on pixel centres, the outline over the fill, and the argument checks.
#include <graph/graph.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "offscreen.h"
#include "shape_checks.h"

namespace {

using shape_checks::Page;
using shape_checks::Pixels;
using shape_checks::PixelsOf;
using shape_checks::Snapshot;

constexpr int kW = 200, kH = 160;

class PolygonTest : public testing_support::OffscreenTest<kW, kH> {};

void Fill(const std::vector<PointType>& p) {
  FillPoly(static_cast<uint16_t>(p.size()), p.data());
}

// Even-odd at a pixel centre, worked out independently: the crossings of a
// ray to the right. Centres exactly on an edge are left out of the question.
enum class Where { kInside, kOutside, kOnEdge };
Where Locate(const std::vector<PointType>& p, double x, double y) {
  bool inside = false;
  for (size_t i = 0; i < p.size(); ++i) {
    const PointType& a = p[i];
    const PointType& b = p[(i + 1) % p.size()];
    const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    const bool within = x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) &&
                        y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
    if (cross == 0 && within) return Where::kOnEdge;
    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / double(b.y - a.y))
      inside = !inside;
  }
  return inside ? Where::kInside : Where::kOutside;
}

// Hand-worked: a right triangle. Its fill shows inside the three lines.
TEST_F(PolygonTest, SmallTriangleIsExact) {
  SetFillStyle(SolidFill, 4);
  Fill({{2, 2}, {8, 2}, {2, 8}});
  const char* kRows[] = {
      "..#######",  // y = 2
      "..#oooo#.",  //
      "..#ooo#..",  //
      "..#oo#...",  //
      "..#o#....",  //
      "..##.....",  //
      "..#......",  // y = 8
  };
  const Page page = Snapshot();
  for (int r = 0; r < 7; ++r)
    for (int x = 0; x < 9; ++x) {
      const char want = kRows[r][x];
      const uint8_t c = page.At(x, 2 + r);
      EXPECT_EQ(c, want == '#' ? 15 : want == 'o' ? 4 : 0) << x << "," << 2 + r;
    }
  EXPECT_EQ(PixelsOf(page, 15).size() + PixelsOf(page, 4).size(), 28u);
}

// A five-pointed star drawn point to point: by the even-odd rule its middle
// pentagon is outside, its five points inside.
TEST_F(PolygonTest, StarIsFilledEvenOdd) {
  SetFillStyle(SolidFill, 4);
  SetColor(2);
  Fill({{100, 10}, {141, 135}, {35, 58}, {165, 58}, {59, 135}});
  EXPECT_EQ(GetPixel(100, 80), 0);   // the middle
  EXPECT_EQ(GetPixel(100, 30), 4);   // the top point
  EXPECT_EQ(GetPixel(50, 62), 4);    // the left point
  EXPECT_EQ(GetPixel(133, 125), 4);  // the lower right point
}

// Every fill pixel's centre is inside; every inside centre off the outline is
// filled; the fill never touches an untouched pixel.
TEST_F(PolygonTest, FillIsTheInsideAndMeetsTheOutline) {
  const std::vector<std::vector<PointType>> kPolygons = {
      {{20, 20}, {180, 30}, {150, 140}, {30, 120}},             // convex
      {{20, 20}, {180, 20}, {100, 60}, {180, 140}, {20, 140}},  // concave
      {{20, 20}, {180, 140}, {180, 20}, {20, 140}},             // bow tie
      {{30, 30}, {170, 30}, {170, 130}, {30, 130}, {30, 30}},   // closed by repeating
      {{10, 80}, {190, 81}, {11, 82}},                          // a sliver
      {{100, 5}, {100, 150}, {101, 5}},                         // a steep spike
      {{20, 20}, {100, 80}, {180, 140}},                        // all on one line
      {{-50, -50}, {400, 40}, {120, 300}},                      // beyond the page
      {{40, 40}, {160, 40}, {160, 120}, {40, 120}, {70, 60}, {130, 60}, {130, 100}, {70, 100}},
      {{-32768, -32768}, {32767, 0}, {0, 32767}},  // the whole range
  };
  for (int thickness : {1, 3})
    for (size_t n = 0; n < kPolygons.size(); ++n) {
      const auto& poly = kPolygons[n];
      const std::string what =
          "polygon " + std::to_string(n) + " thickness " + std::to_string(thickness);
      testing_support::OpenOffscreen(kW, kH);
      SetLineStyle(SolidLn, 0, thickness);
      SetFillStyle(SolidFill, 4);
      Fill(poly);
      const Page page = Snapshot();
      const Pixels fill = PixelsOf(page, 4);
      EXPECT_FALSE(shape_checks::TouchesColour(page, fill, 0)) << what;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const Where w = Locate(poly, x, y);
          if (page.At(x, y) == 4) {
            ASSERT_NE(w, Where::kOutside) << what << " at " << x << "," << y;
          }
          if (w == Where::kInside) {
            ASSERT_NE(page.At(x, y), 0) << what << " at " << x << "," << y;
          }
        }
    }
}

TEST_F(PolygonTest, OutlinesFollowTheLineStyle) {
  // DrawPoly is its lines drawn one after another; FillPoly closes its outline.
  const std::vector<PointType> p = {{10, 10}, {150, 20}, {120, 140}, {10, 10}};
  SetLineStyle(DashedLn, 0, ThickWidth);
  DrawPoly(4, p.data());
  const Page poly = Snapshot();
  testing_support::OpenOffscreen(kW, kH);
  SetLineStyle(DashedLn, 0, ThickWidth);
  for (size_t i = 0; i + 1 < p.size(); ++i) Line(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
  EXPECT_EQ(Snapshot(), poly);
  testing_support::OpenOffscreen(kW, kH);
  SetLineStyle(DashedLn, 0, ThickWidth);
  SetFillStyle(EmptyFill, 0);
  FillPoly(3, p.data());
  EXPECT_EQ(Snapshot(), poly);
}

TEST_F(PolygonTest, TooFewPointsAreAnErrorAndDrawNothing) {
  const PointType p[3] = {{1, 1}, {50, 50}, {1, 90}};
  FillPoly(2, p);
  EXPECT_EQ(GraphResult(), GrError);
  FillPoly(3, nullptr);
  EXPECT_EQ(GraphResult(), GrError);
  DrawPoly(1, p);
  EXPECT_EQ(GraphResult(), GrError);
  DrawPoly(0, nullptr);
  EXPECT_EQ(GraphResult(), GrError);
  EXPECT_TRUE(testing_support::PaintedBox(0, 0, kW - 1, kH - 1).empty());
  DrawPoly(2, p);  // two points: one line
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(GetPixel(25, 25), 15);
}

}  // namespace
