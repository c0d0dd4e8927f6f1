// The viewport and the screen: relative coordinates and clipping for every
// drawing operation, clearing, and the background colour.
#include <graph/graph.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "offscreen.h"
#include "shape_checks.h"
#include "surface/palette.h"

namespace {

using shape_checks::Page;
using shape_checks::Snapshot;

// Both corners of a viewport are inclusive, so the largest coordinates that fit are 159 and 119.
constexpr int kW = 160, kH = 120;

class ViewportTest : public testing_support::OffscreenTest<kW, kH> {};

ViewPortType View() {
  ViewPortType v{};
  GetViewSettings(v);
  return v;
}

// The clip flag counts as much as the corners, so a call that changed nothing but the clipping
// still shows up as a difference.
bool Same(const ViewPortType& a, const ViewPortType& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.clip == b.clip;
}

TEST_F(ViewportTest, SetViewPortChecksItsCornersAndMovesToItsOrigin) {
  EXPECT_TRUE(Same(View(), {0, 0, kW - 1, kH - 1, ClipOn}));
  // Move the pen off the origin first, or the zeros expected after SetViewPort would prove
  // nothing.
  MoveTo(7, 7);
  SetViewPort(10, 20, 100, 90, ClipOff);
  EXPECT_TRUE(Same(View(), {10, 20, 100, 90, ClipOff}));
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  // In order: left and top below zero, left past right (11 > 10), top past bottom, then right and
  // bottom one past the last pixel (160 and 120). The last row spans 32767 + 32768 + 1 = 65536
  // columns, a width that wraps to 0 in 16 bits.
  const ViewPortType kInvalid[] = {{-1, 0, 10, 10, ClipOn},       {0, -1, 10, 10, ClipOn},
                                   {11, 0, 10, 10, ClipOn},       {0, 11, 10, 10, ClipOn},
                                   {0, 0, kW, 10, ClipOn},        {0, 0, 10, kH, ClipOn},
                                   {-32768, 0, 32767, 10, ClipOn}};
  for (const ViewPortType& v : kInvalid) {
    // A refused call must leave the pen alone too; setting it anew in each round would expose one
    // that sends it to the origin before checking the corners.
    MoveTo(3, 4);
    SetViewPort(v.x1, v.y1, v.x2, v.y2, v.clip);
    EXPECT_EQ(GraphResult(), GrError) << v.x1 << "," << v.y1 << " " << v.x2 << "," << v.y2;
    EXPECT_TRUE(Same(View(), {10, 20, 100, 90, ClipOff}));
    EXPECT_EQ(GetX(), 3);
  }
  // Equal corners are valid, unlike crossed ones: the viewport is then a single pixel, and its (0,
  // 0) is the surface's (159, 119).
  SetViewPort(kW - 1, kH - 1, kW - 1, kH - 1, ClipOn);  // one pixel
  EXPECT_EQ(GraphResult(), GrOk);
  PutPixel(0, 0, 5);
  EXPECT_EQ(GetPixel(0, 0), 5);
  EXPECT_EQ(GetMaxX(), kW - 1);  // still the whole surface's
}

// Every drawing operation, drawn through a viewport: with the clip on, what
// lies inside is what the same drawing makes on the whole page and nothing
// outside changes; with the clip off it is all of that drawing.
TEST_F(ViewportTest, EveryOperationIsRelativeAndClipped) {
  const PointType poly[] = {{-30, 10}, {50, -25}, {130, 40}, {60, 110}, {-10, 70}};
  // Each operation takes an anchor and draws around it, so the same function serves for the page
  // (anchor in page coordinates) and for the viewport (anchor relative to it). The shapes are
  // large enough to cross the viewport's edges.
  const std::vector<std::pair<std::string, std::function<void(int, int)>>> kOps = {
      {"PutPixel", [](int x, int y) { PutPixel(x, y, 9); }},
      {"Line", [](int x, int y) { Line(x - 40, y - 30, x + 90, y + 50); }},
      {"LineTo",
       [](int x, int y) {
         // The pen is placed inside the operation because its position is relative to the viewport
         // in force.
         MoveTo(x, y);
         LineTo(x + 100, y - 60);
       }},
      {"LineRel",
       [](int x, int y) {
         MoveTo(x, y);
         LineRel(-70, 80);
       }},
      {"Rectangle", [](int x, int y) { Rectangle(x - 20, y - 20, x + 200, y + 30); }},
      {"DrawPoly",
       [&](int x, int y) {
         std::vector<PointType> p(std::begin(poly), std::end(poly));
         // Shift a copy, since the same points serve for the next anchor. The sums are int, and
         // the braces would reject narrowing them without the casts.
         for (auto& q : p) q = {static_cast<int16_t>(q.x + x), static_cast<int16_t>(q.y + y)};
         DrawPoly(5, p.data());
       }},
      {"FillPoly",
       [&](int x, int y) {
         std::vector<PointType> p(std::begin(poly), std::end(poly));
         for (auto& q : p) q = {static_cast<int16_t>(q.x + x), static_cast<int16_t>(q.y + y)};
         FillPoly(5, p.data());
       }},
      {"Bar", [](int x, int y) { Bar(x - 10, y - 50, x + 30, y + 90); }},
      {"Bar3D", [](int x, int y) { Bar3D(x - 10, y - 5, x + 30, y + 40, 25, true); }},
      {"Circle", [](int x, int y) { Circle(x, y, 45); }},
      {"Arc", [](int x, int y) { Arc(x, y, 100, 10, 50); }},
      {"Ellipse", [](int x, int y) { Ellipse(x, y, 0, 360, 70, 20); }},
      {"FillEllipse", [](int x, int y) { FillEllipse(x, y, 30, 60); }},
      {"PieSlice", [](int x, int y) { PieSlice(x, y, 30, 300, 50); }},
      {"Sector", [](int x, int y) { Sector(x, y, 250, 100, 60, 35); }},
  };
  // The viewport is 71x56 with a margin on all sides, where stray pixels would show. Its last
  // relative column is 110 - 40 = 70 and its last row 85 - 30 = 55, hence those values among the
  // anchors.
  const int x1 = 40, y1 = 30, x2 = 110, y2 = 85;
  // Anchors near each edge of the viewport and beyond its corners.
  const int kAnchors[][2] = {{0, 25}, {70, 25}, {35, 0}, {35, 55}, {-15, -15}, {80, 65}};
  for (const auto& [name, draw] : kOps)
    for (uint16_t thickness : {NormWidth, ThickWidth})
      for (const auto& a : kAnchors) {
        const std::string what = name + " at " + std::to_string(a[0]) + "," + std::to_string(a[1]) +
                                 " thickness " + std::to_string(thickness);
        // Start again from a fresh page and settings, as the comparison below counts on 0 wherever
        // nothing was drawn.
        testing_support::OpenOffscreen(kW, kH);
        SetLineStyle(DashedLn, 0, thickness);
        // Patterns make the comparison stricter than solid colour: dashes must keep their phase
        // when a line is clipped, and the fill must stay aligned to the page, not to the
        // viewport's corner.
        SetFillStyle(LtSlashFill, 12);
        // The reference, drawn with no viewport set: anchor (80, 65) becomes (120, 95) on the
        // page.
        draw(x1 + a[0], y1 + a[1]);
        const Page whole = Snapshot();
        for (bool clip : {ClipOn, ClipOff}) {
          testing_support::OpenOffscreen(kW, kH);
          SetLineStyle(DashedLn, 0, thickness);
          SetFillStyle(LtSlashFill, 12);
          SetViewPort(x1, y1, x2, y2, clip);
          draw(a[0], a[1]);
          const Page page = Snapshot();
          for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
              const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
              // With the clip on, a pixel at x = 39 must be 0 whatever the reference holds, while
              // one at (40, 50) must match it; with the clip off both must match. ASSERT stops at
              // the first mismatch instead of reporting up to 19200 pixels.
              ASSERT_EQ(page.At(x, y), inside || !clip ? whole.At(x, y) : 0)
                  << what << (clip ? " clip on" : " clip off") << " at " << x << "," << y;
            }
        }
      }
}

TEST_F(ViewportTest, ClearViewPortAndClearDeviceUseTheBackground) {
  SetFillStyle(SolidFill, 3);
  Bar(0, 0, kW - 1, kH - 1);
  // Clipping is off here, yet the clearing must still stop at the viewport's edges.
  SetViewPort(20, 10, 60, 50, ClipOff);
  MoveTo(5, 5);
  ClearViewPort();
  EXPECT_EQ(GetX(), 0);
  const Page page = Snapshot();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= 20 && x <= 60 && y >= 10 && y <= 50;
      // Columns 20 to 60 and rows 10 to 50 are back to 0; the rest keeps the bar's colour 3.
      ASSERT_EQ(page.At(x, y), inside ? 0 : 3) << x << "," << y;
    }
  MoveTo(5, 5);
  ClearDevice();
  EXPECT_EQ(GetX(), 0);
  // These coordinates count from the viewport's origin (20, 10), so they span the page from (0, 0)
  // to (159, 119): ClearDevice reaches beyond the viewport, which itself stays set.
  EXPECT_TRUE(testing_support::PaintedBox(-20, -10, kW - 21, kH - 11).empty());
  EXPECT_TRUE(Same(View(), {20, 10, 60, 50, ClipOff}));
}

// The background colour is the colour index 0 is shown in: setting it
// recolours every background pixel at once and changes none.
TEST_F(ViewportTest, BackgroundColourRecoloursIndexZero) {
  EXPECT_EQ(GetBkColor(), 0);
  // A hatch leaves gaps, so the page holds pixels of index 0 as well as 14 when the background
  // changes.
  SetFillStyle(HatchFill, 14);
  Bar(0, 0, 30, 30);
  const Page before = Snapshot();
  SetBkColor(Blue);
  EXPECT_EQ(GetBkColor(), Blue);
  EXPECT_EQ(Snapshot(), before);
  const SurfaceView view = GetSurfaceView();
  const graph::Palette& defaults = graph::DefaultPalette();
  // Entry 0 takes the default colour of Blue, and the 255 entries after it keep their own.
  EXPECT_EQ(std::memcmp(&view.palette[0], &defaults[Blue], sizeof(Rgb)), 0);
  EXPECT_EQ(std::memcmp(&view.palette[1], &defaults[1], sizeof(Rgb) * 255), 0);
  // What is painted in the background afterwards is index 0 as well.
  SetFillStyle(EmptyFill, 14);
  Bar(40, 40, 50, 50);
  ClearViewPort();
  EXPECT_EQ(GetPixel(45, 45), 0);
  // Indices end at 255, so 256 is the first value refused, and the background set before must
  // survive it.
  SetBkColor(256);
  EXPECT_EQ(GraphResult(), GrError);
  EXPECT_EQ(GetBkColor(), Blue);
  // Opening the graphics again shows index 0 as black.
  testing_support::OpenOffscreen(kW, kH);
  EXPECT_EQ(GetBkColor(), 0);
  EXPECT_EQ(std::memcmp(&GetSurfaceView().palette[0], &defaults[0], sizeof(Rgb)), 0);
}

}  // namespace
