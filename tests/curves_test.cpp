// Circles, arcs, ellipses, filled ellipses and slices, drawn offscreen through
// the public API and judged by properties any correct drawing has, plus a few
// small drawings whose pixels are worked out by hand.
#include <graph/graph.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "offscreen.h"
#include "shape_checks.h"

namespace {

using shape_checks::Page;
using shape_checks::Pixels;
using shape_checks::PixelsOf;
using shape_checks::Snapshot;

constexpr int kW = 260, kH = 220, kCx = 130, kCy = 110;

class CurvesTest : public testing_support::OffscreenTest<kW, kH> {
 protected:
  // A blank page with every setting at its default.
  void Fresh() { testing_support::OpenOffscreen(kW, kH); }
};

struct Size {
  int a, b;
};
// Radii 0, 1, 2 and large; round, flat, tall and degenerate.
constexpr Size kSizes[] = {{0, 0},     {1, 1},  {2, 2},   {3, 3},   {7, 7},   {20, 20},
                           {100, 100}, {1, 0},  {0, 1},   {40, 0},  {0, 40},  {30, 2},
                           {2, 30},    {1, 15}, {60, 25}, {25, 60}, {100, 3}, {5, 9}};

std::string Name(Size s, int thickness) {
  return std::to_string(s.a) + "x" + std::to_string(s.b) + " thickness " +
         std::to_string(thickness);
}

// Whether a pixel (relative to the centre) lies within half a pixel of the
// true curve, measured along x or along y.
bool NearCurve(int x, int y, int a, int b) {
  const double ax = std::abs(x), ay = std::abs(y);
  if (a == 0) return x == 0 && ay <= b;
  if (b == 0) return y == 0 && ax <= a;
  double best = 1e9;
  if (ay <= b) best = std::min(best, std::abs(ax - a * std::sqrt(1 - ay * ay / (double(b) * b))));
  if (ax <= a) best = std::min(best, std::abs(ay - b * std::sqrt(1 - ax * ax / (double(a) * a))));
  return best <= 0.5 + 1e-9;
}

// x^2/a^2 + y^2/b^2 for the ellipse with half-axes a, b (0 counts as tiny).
double Level(int x, int y, double a, double b) {
  a = std::max(a, 1e-9), b = std::max(b, 1e-9);
  return x * x / (a * a) + y * y / (b * b);
}

TEST_F(CurvesTest, OutlinesAreNearTheCurveSymmetricConnectedAndClosed) {
  for (const Size& s : kSizes) {
    for (int thickness : {1, 3}) {
      Fresh();
      SetLineStyle(SolidLn, 0, thickness);
      SetColor(9);
      Ellipse(kCx, kCy, 0, 360, s.a, s.b);
      const Pixels drawn = PixelsOf(Snapshot(), 9);
      const std::string what = Name(s, thickness);
      ASSERT_FALSE(drawn.empty()) << what;
      EXPECT_TRUE(shape_checks::MirrorSymmetric(drawn, kCx, kCy)) << what;
      EXPECT_EQ(shape_checks::Pieces(drawn, true), 1) << what;
      // The whole ellipse is there: its four extreme points.
      for (const auto& p : {shape_checks::Pixel{kCx + s.a, kCy}, {kCx, kCy - s.b}})
        EXPECT_TRUE(drawn.count(p)) << what;
      if (thickness == 1) {
        for (const auto& [x, y] : drawn)
          ASSERT_TRUE(NearCurve(x - kCx, y - kCy, s.a, s.b)) << what << " at " << x << "," << y;
        if (s.a >= 1 && s.b >= 1) {  // an inside and an outside, and no way between them
          EXPECT_EQ(shape_checks::PiecesAround(drawn, kCx - s.a - 1, kCy - s.b - 1, kCx + s.a + 1,
                                               kCy + s.b + 1),
                    2)
              << what;
        }
      } else {
        // Three pixels wide: the band between the outlines one pixel inside
        // and one outside, which holds the thin outline.
        for (const auto& [x, y] : drawn) {
          const int dx = x - kCx, dy = y - kCy;
          const bool between = Level(dx, dy, s.a + 1, s.b + 1) <= 1.0 &&
                               (s.a < 1 || s.b < 1 || Level(dx, dy, s.a - 1, s.b - 1) >= 1.0);
          const bool on_one = NearCurve(dx, dy, s.a + 1, s.b + 1) || NearCurve(dx, dy, s.a, s.b) ||
                              (s.a >= 1 && s.b >= 1 && NearCurve(dx, dy, s.a - 1, s.b - 1));
          ASSERT_TRUE(between || on_one) << what << " at " << x << "," << y;
        }
        SetLineStyle(SolidLn, 0, NormWidth);
        SetColor(10);
        Ellipse(kCx, kCy, 0, 360, s.a, s.b);
        const Pixels thin = PixelsOf(Snapshot(), 10);
        for (const auto& p : thin) EXPECT_TRUE(drawn.count(p)) << what;
        if (s.a == s.b && s.a >= 2) {  // a circle's sides: exactly r - 1, r and r + 1
          Pixels side;
          for (int x = kCx + 1; x < kW; ++x)
            if (GetPixel(x, kCy) != 0) side.insert({x, kCy});
          EXPECT_EQ(side, (Pixels{{kCx + s.a - 1, kCy}, {kCx + s.a, kCy}, {kCx + s.a + 1, kCy}}))
              << what;
        }
      }
    }
  }
}

// Hand-worked: radius 0 is the centre, 1 the four neighbours, 2 a ring of twelve.
TEST_F(CurvesTest, SmallCirclesAreExact) {
  const char* kRadius2[] = {
      ".###.",  //
      "#...#",  //
      "#...#",  //
      "#...#",  //
      ".###.",
  };
  Circle(10, 10, 0);
  Circle(20, 10, 1);
  Circle(30, 10, 2);
  const Page page = Snapshot();
  EXPECT_EQ(PixelsOf(page, 15), (Pixels{{10, 10},
                                        {19, 10},
                                        {21, 10},
                                        {20, 9},
                                        {20, 11},
                                        // the ring of radius 2
                                        {29, 8},
                                        {30, 8},
                                        {31, 8},
                                        {28, 9},
                                        {32, 9},
                                        {28, 10},
                                        {32, 10},
                                        {28, 11},
                                        {32, 11},
                                        {29, 12},
                                        {30, 12},
                                        {31, 12}}));
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      EXPECT_EQ(page.At(28 + c, 8 + r) == 15, kRadius2[r][c] == '#') << c << "," << r;
}

TEST_F(CurvesTest, AspectRatioStretchesCirclesArcsAndSlices) {
  uint16_t xasp = 0, yasp = 0;
  GetAspectRatio(xasp, yasp);
  EXPECT_EQ(xasp, 10000);
  EXPECT_EQ(yasp, 10000);
  SetAspectRatio(3, 4);  // vertical radius 40 * 3 / 4 = 30
  Circle(kCx, kCy, 40);
  Arc(kCx, kCy, 10, 100, 40);
  PieSlice(kCx, kCy, 200, 250, 40);
  const Page stretched = Snapshot();
  Fresh();
  Ellipse(kCx, kCy, 0, 360, 40, 30);
  Ellipse(kCx, kCy, 10, 100, 40, 30);
  Sector(kCx, kCy, 200, 250, 40, 30);
  EXPECT_EQ(Snapshot(), stretched);
  Fresh();
  SetAspectRatio(1, 3);  // 10 / 3 = 3.33 rounds to 3
  Circle(20, 20, 10);
  const Page third = Snapshot();
  Fresh();
  Ellipse(20, 20, 0, 360, 10, 3);
  EXPECT_EQ(Snapshot(), third);
}

// Angles: any value reduced modulo 360, the end below the start through 0, a
// whole turn when they differ by a multiple of 360.
TEST_F(CurvesTest, ArcsSplitTheCircleAtTheirEndPoints) {
  struct Angles {
    int start, end;
  };
  const Angles kArcs[] = {{0, 90},  {90, 0},    {300, 60}, {60, 300},   {45, 225},
                          {10, 11}, {179, 181}, {-30, 30}, {-400, 100}, {270, 90}};
  for (int thickness : {1, 3}) {
    Fresh();
    SetLineStyle(SolidLn, 0, thickness);
    Circle(kCx, kCy, 50);
    const Pixels circle = PixelsOf(Snapshot(), 15);
    for (const Angles& an : kArcs) {
      const std::string what = std::to_string(an.start) + ".." + std::to_string(an.end) +
                               " thickness " + std::to_string(thickness);
      const auto arc = [&](int start, int end) {
        Fresh();
        SetLineStyle(SolidLn, 0, thickness);
        Arc(kCx, kCy, start, end, 50);
        return PixelsOf(Snapshot(), 15);
      };
      const Pixels part = arc(an.start, an.end);
      ArcCoordsType ends{};
      GetArcCoords(ends);
      const Pixels rest = arc(an.end, an.start);
      // One piece of the circle; with the rest of it, the whole circle.
      EXPECT_EQ(shape_checks::Pieces(part, true), 1) << what;
      Pixels both = part;
      both.insert(rest.begin(), rest.end());
      EXPECT_EQ(both, circle) << what;
      // The end points: the rounded points of the angles, each next to the arc.
      EXPECT_EQ(ends.x, kCx);
      EXPECT_EQ(ends.y, kCy);
      const double pi = std::acos(-1.0);
      EXPECT_EQ(ends.xstart, kCx + std::lround(50 * std::cos(an.start * pi / 180))) << what;
      EXPECT_EQ(ends.ystart, kCy - std::lround(50 * std::sin(an.start * pi / 180))) << what;
      EXPECT_EQ(ends.xend, kCx + std::lround(50 * std::cos(an.end * pi / 180))) << what;
      EXPECT_EQ(ends.yend, kCy - std::lround(50 * std::sin(an.end * pi / 180))) << what;
      for (const auto& [ex, ey] :
           {shape_checks::Pixel{ends.xstart, ends.ystart}, {ends.xend, ends.yend}}) {
        bool near = false;
        for (const auto& [x, y] : part) near |= std::abs(x - ex) <= 1 && std::abs(y - ey) <= 1;
        EXPECT_TRUE(near) << what << " end " << ex << "," << ey;
      }
    }
  }
}

TEST_F(CurvesTest, WholeTurnsAndNoTurns) {
  Circle(kCx, kCy, 30);
  const Page circle = Snapshot();
  for (const auto& [start, end] :
       {std::pair{0, 360}, {-90, 270}, {90, 450}, {450, 90}, {360, 0}, {-360, 360}}) {
    Fresh();
    Arc(kCx, kCy, start, end, 30);
    EXPECT_EQ(Snapshot(), circle) << start << ".." << end;
  }
  // Equal angles: the arc is the outline's pixels in that one direction.
  Fresh();
  Arc(kCx, kCy, 0, 0, 30);
  EXPECT_EQ(PixelsOf(Snapshot(), 15), (Pixels{{kCx + 30, kCy}}));
  Fresh();
  Arc(kCx, kCy, 90, 90, 30);
  EXPECT_EQ(PixelsOf(Snapshot(), 15), (Pixels{{kCx, kCy - 30}}));
}

// Hand-worked: the first quadrant of the radius-2 ring, and its slice.
TEST_F(CurvesTest, SmallArcAndSliceAreExact) {
  Arc(10, 10, 0, 90, 2);
  EXPECT_EQ(PixelsOf(Snapshot(), 15), (Pixels{{12, 10}, {12, 9}, {11, 8}, {10, 8}}));
  Fresh();
  SetFillStyle(SolidFill, 4);
  PieSlice(10, 10, 0, 90, 2);
  // The arc, the radii to (12, 10) and (10, 8), and the one pixel inside them.
  const Page page = Snapshot();
  EXPECT_EQ(PixelsOf(page, 15),
            (Pixels{{12, 10}, {12, 9}, {11, 8}, {10, 8}, {10, 10}, {11, 10}, {10, 9}}));
  EXPECT_EQ(PixelsOf(page, 4), (Pixels{{11, 9}}));
}

// A filled shape's fill stays inside its outline and meets it without a gap:
// no fill pixel has an untouched neighbour, and the fill is the shape's inside.
TEST_F(CurvesTest, FillsMeetTheirOutlinesWithoutAGap) {
  struct Slice {
    int start, end, a, b;
  };
  const Slice kSlices[] = {{0, 360, 50, 50},  {30, 120, 50, 50},  {300, 60, 60, 30},
                           {45, 315, 40, 40}, {0, 180, 30, 60},   {170, 190, 70, 20},
                           {90, 91, 50, 50},  {200, 200, 40, 40}, {0, 90, 1, 1},
                           {10, 350, 3, 2},   {0, 270, 40, 0},    {45, 135, 0, 30}};
  for (int thickness : {1, 3})
    for (const Slice& s : kSlices) {
      const std::string what = std::to_string(s.start) + ".." + std::to_string(s.end) + " " +
                               Name({s.a, s.b}, thickness);
      Fresh();
      SetLineStyle(SolidLn, 0, thickness);
      SetFillStyle(SolidFill, 4);
      Sector(kCx, kCy, s.start, s.end, s.a, s.b);
      const Page page = Snapshot();
      const Pixels fill = PixelsOf(page, 4);
      EXPECT_FALSE(shape_checks::TouchesColour(page, fill, 0)) << what;
      // The fill lies inside the whole ellipse.
      for (const auto& [x, y] : fill)
        ASSERT_LE(Level(x - kCx, y - kCy, s.a + 0.5, s.b + 0.5), 1.0) << what;
    }
}

// FloodFill from inside a drawn outline, its colour as the border, fills
// exactly what FillEllipse shows of its fill.
TEST_F(CurvesTest, FloodFillInsideAnOutlineIsTheFilledEllipse) {
  for (int thickness : {1, 3})
    for (const Size& s : kSizes) {
      if (s.a < 1 || s.b < 1 || (thickness == 3 && std::min(s.a, s.b) < 3)) continue;
      const std::string what = Name(s, thickness);
      Fresh();
      SetLineStyle(SolidLn, 0, thickness);
      SetFillStyle(CloseDotFill, 12);
      FillEllipse(kCx, kCy, s.a, s.b);
      const Page filled = Snapshot();
      Fresh();
      SetLineStyle(SolidLn, 0, thickness);
      SetFillStyle(CloseDotFill, 12);
      Ellipse(kCx, kCy, 0, 360, s.a, s.b);
      FloodFill(kCx, kCy, 15);
      EXPECT_EQ(Snapshot(), filled) << what;
    }
}

// With the viewport's clip on, nothing outside it changes, and inside it the
// shape is the one drawn on the whole page; with it off the shape goes on.
TEST_F(CurvesTest, ViewportClipsAtEachEdge) {
  const int x1 = 60, y1 = 50, x2 = 200, y2 = 170;
  // Centres near each edge of the viewport, and the corners beyond it.
  const int kCentres[][2] = {{0, 60}, {140, 60}, {70, -5}, {70, 120}, {-20, -20}, {160, 140}};
  const auto draw = [](int x, int y) {
    SetLineStyle(SolidLn, 0, ThickWidth);
    SetFillStyle(SlashFill, 5);
    Circle(x, y, 25);
    Arc(x, y, 300, 200, 35);
    FillEllipse(x, y, 12, 18);
    PieSlice(x, y, 20, 160, 40);
    Sector(x, y, 200, 340, 30, 45);
  };
  for (const auto& c : kCentres) {
    Fresh();
    draw(x1 + c[0], y1 + c[1]);
    const Page whole = Snapshot();
    for (bool clip : {ClipOn, ClipOff}) {
      Fresh();
      SetViewPort(x1, y1, x2, y2, clip);
      draw(c[0], c[1]);
      const Page page = Snapshot();
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
          const uint8_t expected = inside || !clip ? whole.At(x, y) : 0;
          ASSERT_EQ(page.At(x, y), expected)
              << c[0] << "," << c[1] << " clip " << clip << " at " << x << "," << y;
        }
    }
  }
}

TEST_F(CurvesTest, HugeRadiiDrawTheirVisiblePartQuickly) {
  // Centres far off the page: what shows is the curve.
  SetColor(3);
  Circle(-32000, kCy, 32100);
  Circle(kCx, 32767, 32700);
  const Pixels drawn = PixelsOf(Snapshot(), 3);
  EXPECT_TRUE(drawn.count({100, kCy}) && drawn.count({kCx, 67}));
  for (const auto& [x, y] : drawn) {
    const bool left = NearCurve(x + 32000, y - kCy, 32100, 32100);
    const bool below = NearCurve(x - kCx, y - 32767, 32700, 32700);
    EXPECT_TRUE(left || below) << x << "," << y;
  }
  // The largest radius, and an aspect that would stretch it 65535 times: held
  // at the largest radius.
  SetAspectRatio(65535, 1);
  PieSlice(kCx, kCy, 0, 359, 65535);
  FillEllipse(kCx, kCy, 65535, 65535);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Circle(32767, -32768, 65535);
  EXPECT_EQ(GraphResult(), GrOk);
}

}  // namespace
