// Lines, rectangles, polylines, pixels and 3-D bars through the public API:
// the write mode, the current position, and small drawings worked out by hand.
#include <graph/graph.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "offscreen.h"
#include "shape_checks.h"

namespace {

using shape_checks::Page;
using shape_checks::Pixels;
using shape_checks::PixelsOf;
using shape_checks::Snapshot;

constexpr int kW = 120, kH = 90;

class DrawingTest : public testing_support::OffscreenTest<kW, kH> {};

// Something on the page for XOR to change: bands of colours 0 to 255.
void Scribble() {
  for (int y = 0; y < kH; ++y) {
    SetFillStyle(SolidFill, static_cast<uint16_t>((y * 37) % 256));
    Bar(static_cast<int16_t>(y % 7), static_cast<int16_t>(y), kW - 1, static_cast<int16_t>(y));
  }
}

// Every pixel of one call changes once, so the same call twice restores the
// page: corners, crossings and thick lines included.
TEST_F(DrawingTest, XorTwiceLeavesThePageAsItWas) {
  const PointType star[] = {{60, 5}, {90, 80}, {20, 30}, {100, 30}, {30, 80}, {60, 5}};
  const PointType back[] = {{10, 10}, {100, 10}, {10, 10}, {10, 60}};  // over its own track
  const std::vector<std::pair<std::string, std::function<void()>>> kCalls = {
      {"Line", [] { Line(3, 80, 110, 4); }},
      {"Line, one pixel", [] { Line(50, 50, 50, 50); }},
      {"LineTo", [] { LineTo(100, 70); }},
      {"LineRel", [] { LineRel(-40, 30); }},
      {"Rectangle", [] { Rectangle(10, 10, 100, 70); }},
      {"Rectangle, flat", [] { Rectangle(10, 40, 100, 40); }},
      {"Rectangle, one pixel", [] { Rectangle(7, 7, 7, 7); }},
      {"Rectangle, past the page", [] { Rectangle(-10, 20, 200, 200); }},
      {"DrawPoly, star", [&] { DrawPoly(6, star); }},
      {"DrawPoly, back over itself", [&] { DrawPoly(4, back); }},
  };
  for (const auto& [name, call] : kCalls)
    for (uint16_t style : {SolidLn, DottedLn})
      for (uint16_t thickness : {NormWidth, ThickWidth}) {
        const std::string what =
            name + " style " + std::to_string(style) + " thickness " + std::to_string(thickness);
        testing_support::OpenOffscreen(kW, kH);
        Scribble();
        SetLineStyle(style, 0, thickness);
        SetWriteMode(XORPut);
        SetColor(0x5A);
        MoveTo(40, 20);
        const Page before = Snapshot();
        call();
        const Page once = Snapshot();
        MoveTo(40, 20);
        call();
        EXPECT_EQ(Snapshot(), before) << what;
        // The first call XORed each pixel it drew with the colour, once.
        const Pixels changed = shape_checks::Changed(before, once);
        if (style == SolidLn) {
          EXPECT_FALSE(changed.empty()) << what;
        }
        for (const auto& [x, y] : changed) ASSERT_EQ(once.At(x, y), before.At(x, y) ^ 0x5A) << what;
        // The same call in copy mode paints exactly those pixels.
        testing_support::OpenOffscreen(kW, kH);
        SetLineStyle(style, 0, thickness);
        SetColor(0x5A);
        MoveTo(40, 20);
        call();
        EXPECT_EQ(PixelsOf(Snapshot(), 0x5A), changed) << what;
      }
}

// XOR is for lines, rectangles and polylines; pixels, fills and curves store.
TEST_F(DrawingTest, OtherOperationsIgnoreTheWriteMode) {
  SetWriteMode(XORPut);
  SetFillStyle(SolidFill, 6);
  for (int i = 0; i < 2; ++i) {
    PutPixel(5, 5, 9);
    Bar(10, 10, 20, 20);
    Circle(60, 40, 10);
    FillEllipse(90, 40, 8, 5);
    Bar3D(10, 50, 30, 70, 5, true);
  }
  EXPECT_EQ(GetPixel(5, 5), 9);
  EXPECT_EQ(GetPixel(15, 15), 6);
  EXPECT_EQ(GetPixel(70, 40), 15);
  EXPECT_EQ(GetPixel(90, 40), 6);
  EXPECT_EQ(GetPixel(10, 50), 15);
  SetWriteMode(2);
  EXPECT_EQ(GraphResult(), GrError);
  Line(0, 0, 0, 0);
  Line(0, 0, 0, 0);
  EXPECT_EQ(GetPixel(0, 0), 0);  // still XOR
  SetWriteMode(CopyPut);
  Line(0, 0, 0, 0);
  Line(0, 0, 0, 0);
  EXPECT_EQ(GetPixel(0, 0), 15);
}

TEST_F(DrawingTest, OnlyMovesAndRelativeLinesMoveTheCurrentPosition) {
  MoveTo(10, 20);
  MoveRel(5, -3);
  EXPECT_EQ(GetX(), 15);
  EXPECT_EQ(GetY(), 17);
  LineRel(10, 10);
  EXPECT_EQ(GetX(), 25);
  EXPECT_EQ(GetY(), 27);
  EXPECT_EQ(GetPixel(15, 17), 15);
  EXPECT_EQ(GetPixel(25, 27), 15);
  const PointType tri[] = {{1, 1}, {30, 1}, {1, 30}};
  Line(0, 0, 50, 50);
  Rectangle(1, 1, 9, 9);
  DrawPoly(3, tri);
  FillPoly(3, tri);
  Circle(60, 40, 5);
  Arc(60, 40, 0, 90, 9);
  Ellipse(60, 40, 0, 90, 9, 4);
  FillEllipse(60, 40, 9, 4);
  PieSlice(60, 40, 0, 90, 9);
  Sector(60, 40, 0, 90, 9, 4);
  Bar(1, 1, 2, 2);
  Bar3D(1, 1, 2, 2, 1, true);
  PutPixel(3, 3, 1);
  FloodFill(100, 80, 15);
  EXPECT_EQ(GetX(), 25);
  EXPECT_EQ(GetY(), 27);
  // Coordinates are 16-bit: a relative move wraps as they do.
  MoveTo(32767, -32768);
  MoveRel(1, -1);
  EXPECT_EQ(GetX(), -32768);
  EXPECT_EQ(GetY(), 32767);
}

// Hand-worked: a rectangle's sides with their corners, thin and thick.
TEST_F(DrawingTest, RectanglesAreExact) {
  Rectangle(8, 6, 2, 2);  // corners in any order
  Pixels want;
  for (int x = 2; x <= 8; ++x) want.insert({{x, 2}, {x, 6}});
  for (int y = 2; y <= 6; ++y) want.insert({{2, y}, {8, y}});
  EXPECT_EQ(PixelsOf(Snapshot(), 15), want);

  testing_support::OpenOffscreen(kW, kH);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Rectangle(10, 10, 20, 16);
  // Each side three wide across its own direction: the corners' outermost pixel stays blank.
  const Page page = Snapshot();
  EXPECT_EQ(page.At(9, 9), 0);
  EXPECT_EQ(page.At(10, 9), 15);
  EXPECT_EQ(page.At(9, 10), 15);
  EXPECT_EQ(page.At(21, 17), 0);
  EXPECT_EQ(page.At(15, 12), 0);
  EXPECT_EQ(PixelsOf(page, 15).size(), 92u);  // two bands of 3 x 11, two of 3 x 7, corners shared
}

// Hand-worked: a bar 2 deep with its top, over a stacked one without.
TEST_F(DrawingTest, Bar3DIsExactAndStacks) {
  SetFillStyle(SolidFill, 4);
  Bar3D(2, 4, 6, 8, 2, true);
  const char* kRows[] = {
      "....#####.",  // y = 2
      "...#...##.",  //
      "..#####.#.",  //
      "..#ooo#.#.",  //
      "..#ooo#.#.",  //
      "..#ooo##..",  //
      "..#####...",  // y = 8
  };
  const Page page = Snapshot();
  for (int r = 0; r < 7; ++r)
    for (int x = 0; x < 10; ++x) {
      const char want = kRows[r][x];
      EXPECT_EQ(page.At(x, 2 + r), want == '#' ? 15 : want == 'o' ? 4 : 0) << x << "," << 2 + r;
    }
  EXPECT_EQ(PixelsOf(page, 15).size() + PixelsOf(page, 4).size(), 37u);

  // A bar without its top under one with it: the same as one tall bar with
  // a line across its front and its side.
  testing_support::OpenOffscreen(kW, kH);
  Bar3D(20, 50, 40, 80, 6, false);
  Bar3D(40, 20, 20, 50, 6, true);  // corners in any order
  const Page stacked = Snapshot();
  testing_support::OpenOffscreen(kW, kH);
  Bar3D(20, 20, 40, 80, 6, true);
  Line(20, 50, 40, 50);
  Line(40, 50, 46, 44);
  EXPECT_EQ(stacked, Snapshot());
}

TEST_F(DrawingTest, PutPixelTakesTheColourGivenWithinTheClip) {
  PutPixel(0, 0, 200);
  PutPixel(kW - 1, kH - 1, 7);
  PutPixel(-1, 5, 7);
  PutPixel(5, kH, 7);
  PutPixel(3, 3, 256 + 9);  // what the page can hold of it
  EXPECT_EQ(GetPixel(0, 0), 200);
  EXPECT_EQ(GetPixel(kW - 1, kH - 1), 7);
  EXPECT_EQ(GetPixel(3, 3), 9);
  EXPECT_EQ(PixelsOf(Snapshot(), 7).size(), 1u);
}

// The pixel calls draw through the viewport, the active page and the mode as
// they are at the call: each change shows in the very next one, at the
// clip's corners and one pixel past them.
TEST_F(DrawingTest, PixelCallsFollowEveryChangeOfWhatTheyDrawThrough) {
  // Corners of a 20x20 viewport, and a pixel past each side.
  const int kAround[][2] = {{0, 0}, {19, 19}, {-1, 0}, {0, -1}, {20, 19}, {19, 20}};
  const auto put_around = [&](uint16_t colour) {
    for (const auto& p : kAround)
      PutPixel(static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]), colour);
  };
  SetViewPort(10, 20, 29, 39, ClipOn);
  put_around(7);
  EXPECT_EQ(PixelsOf(Snapshot(), 7), (Pixels{{10, 20}, {29, 39}}));
  EXPECT_EQ(GetPixel(-10, -20), 0);  // a read takes the origin, not the clip
  EXPECT_EQ(GetPixel(19, 19), 7);

  SetViewPort(10, 20, 29, 39, ClipOff);
  put_around(8);
  EXPECT_EQ(PixelsOf(Snapshot(), 8),
            (Pixels{{10, 20}, {29, 39}, {9, 20}, {10, 19}, {30, 39}, {29, 40}}));

  SetActivePage(1);  // the viewport stays; the page is the other, empty one
  put_around(9);
  EXPECT_EQ(GetPixel(0, 0), 9);
  EXPECT_EQ(GetPixel(-1, 0), 9);
  SetActivePage(0);
  EXPECT_EQ(GetPixel(-1, 0), 8);
  EXPECT_TRUE(PixelsOf(Snapshot(), 9).empty());

  GraphDefaults();  // the whole page again
  PutPixel(kW - 1, kH - 1, 10);
  PutPixel(kW, kH - 1, 10);
  EXPECT_EQ(GetPixel(kW - 1, kH - 1), 10);
  EXPECT_EQ(PixelsOf(Snapshot(), 10).size(), 1u);

  // A smaller page of 16 colours: its edge, and colours as it holds them.
  SetGraphMode(MemoryMode(30, 20, 16));
  ASSERT_EQ(GraphResult(), GrOk);
  PutPixel(29, 19, 16 + 5);
  PutPixel(30, 19, 6);
  PutPixel(kW - 1, kH - 1, 6);
  EXPECT_EQ(GetPixel(29, 19), 5);
  EXPECT_EQ(GetPixel(kW - 1, kH - 1), 0);
  EXPECT_EQ(PixelsOf(Snapshot(), 6).size(), 0u);

  CloseGraph();  // no page: a read answers 0
  EXPECT_EQ(GetPixel(0, 0), 0);
  EXPECT_EQ(GraphResult(), GrOk);
}

}  // namespace
