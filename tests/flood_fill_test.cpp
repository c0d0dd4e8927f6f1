// FloodFill, offscreen through the public API: 4-connected regions, the clip,
// patterns that paint the border's own colour, and corridors long enough that
// a fill recursing per pixel would overflow its stack.
#include <graph/graph.h>
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "offscreen.h"
#include "shape_checks.h"

namespace {

using shape_checks::Page;
using shape_checks::Pixels;
using shape_checks::Snapshot;

class FloodFillTest : public testing_support::GraphTest {};

// Walls in colour 15 leave a one-pixel corridor that runs back and forth
// across the page: along the rows, or (`across`) along the columns.
int64_t DrawSerpentine(int size, bool across) {
  testing_support::OpenOffscreen(size, size);
  SetFillStyle(SolidFill, 15);
  Bar(0, 0, size - 1, size - 1);
  SetFillStyle(EmptyFill, 0);
  int64_t free = 0;
  // Corridors on the odd lines, joined at alternate ends through the even ones.
  for (int i = 1; i < size - 1; i += 2) {
    if (across)
      Bar(i, 1, i, size - 2);
    else
      Bar(1, i, size - 2, i);
    free += size - 2;
    if (i + 2 < size - 1) {
      const int end = (i / 2) % 2 == 0 ? size - 2 : 1;
      if (across)
        Bar(i + 1, end, i + 1, end);
      else
        Bar(end, i + 1, end, i + 1);
      ++free;
    }
  }
  return free;
}

TEST_F(FloodFillTest, SerpentineCorridorsFillCompletely) {
  for (bool across : {false, true}) {
    const int size = across ? 1000 : 2000;  // along the columns every span is one pixel
    const int64_t free = DrawSerpentine(size, across);
    SetFillStyle(SolidFill, 4);
    FloodFill(1, 1, 15);
    EXPECT_EQ(GraphResult(), GrOk);
    const SurfaceView v = GetSurfaceView();
    int64_t filled = 0, left = 0;
    for (int i = 0; i < v.width * v.height; ++i) {
      filled += v.pixels[i] == 4;
      left += v.pixels[i] == 0;
    }
    EXPECT_EQ(filled, free) << (across ? "across" : "along");
    EXPECT_EQ(left, 0) << (across ? "across" : "along");
  }
}

// Random walls of several densities, through a clipping viewport: the fill is
// exactly the 4-connected region a plain search finds. Density -1: walls on
// every even column with random gaps, so corridors one pixel wide run along
// the columns, one of them on the viewport's left side.
TEST_F(FloodFillTest, RandomWallsFillWhatAPlainSearchReaches) {
  std::mt19937 random(7);
  const int w = 90, h = 70, x1 = 5, y1 = 4, x2 = 80, y2 = 62;
  for (int density : {10, 30, 45, 55, -1})
    for (int round = 0; round < 5; ++round) {
      testing_support::OpenOffscreen(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (density < 0 ? x % 2 == 0 && random() % 12 != 0
                          : static_cast<int>(random() % 100) < density)
            PutPixel(x, y, 15);
      const Page before = Snapshot();
      const int sx = x1 + static_cast<int>(random() % (x2 - x1)),
                sy = y1 + static_cast<int>(random() % (y2 - y1));
      // The plain search: breadth first, pixel by pixel, within the viewport.
      Pixels region;
      std::deque<shape_checks::Pixel> todo;
      if (before.At(sx, sy) != 15) todo.push_back({sx, sy});
      while (!todo.empty()) {
        const auto [x, y] = todo.front();
        todo.pop_front();
        if (x < x1 || x > x2 || y < y1 || y > y2 || before.At(x, y) == 15 ||
            !region.insert({x, y}).second)
          continue;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
      }
      SetViewPort(x1, y1, x2, y2, ClipOn);
      SetFillStyle(SolidFill, 4);
      FloodFill(sx - x1, sy - y1, 15);
      const Page after = Snapshot();
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(after.At(x, y), region.count({x, y}) ? 4 : before.At(x, y))
              << "density " << density << " round " << round << " at " << x << "," << y;
    }
}

TEST_F(FloodFillTest, DiagonalWallsHoldA4ConnectedFill) {
  testing_support::OpenOffscreen(40, 40);
  Line(0, 39, 39, 0);  // 8-connected: it has diagonal steps only
  SetFillStyle(SolidFill, 2);
  FloodFill(0, 0, 15);
  const Page page = Snapshot();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(page.At(x, y), x + y < 39 ? 2 : x + y == 39 ? 15 : 0) << x << "," << y;
}

// The region is the pixels that were not the border when the fill began:
// a pattern whose bits are the border's colour still fills all of it, once.
TEST_F(FloodFillTest, PatternsInTheBorderColourFillTheWholeRegion) {
  for (uint16_t pattern : {HatchFill, SolidFill, EmptyFill, XHatchFill}) {
    testing_support::OpenOffscreen(64, 48);
    Rectangle(5, 5, 50, 40);
    Circle(25, 22, 8);  // an island in the region
    const Page before = Snapshot();
    SetFillStyle(pattern, 15);
    FloodFill(6, 6, 15);
    const Page after = Snapshot();
    Pixels region;
    for (int y = 6; y <= 39; ++y)
      for (int x = 6; x <= 49; ++x) {
        const bool island = (x - 25) * (x - 25) + (y - 22) * (y - 22) <= 64;
        if (before.At(x, y) == 0 && !island) region.insert({x, y});
      }
    SetFillStyle(pattern, 15);
    Bar(0, 0, 63, 47);  // the pattern as it lies on the page
    const Page patterned = Snapshot();
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint8_t want = region.count({x, y}) ? patterned.At(x, y) : before.At(x, y);
        ASSERT_EQ(after.At(x, y), want) << "pattern " << pattern << " at " << x << "," << y;
      }
  }
}

TEST_F(FloodFillTest, StaysWithinTheClipAndStartsOnlyOffTheBorder) {
  testing_support::OpenOffscreen(64, 48);
  SetViewPort(10, 10, 40, 30, ClipOn);
  SetFillStyle(SolidFill, 3);
  FloodFill(5, 5, 15);  // an open page: the clip is the region's edge
  EXPECT_TRUE(testing_support::Inside(testing_support::PaintedBox(-10, -10, 53, 37), 0, 0, 30, 20));
  EXPECT_EQ(GetPixel(30, 20), 3);
  const Page clipped = Snapshot();
  FloodFill(31, 5, 0);  // outside the viewport: nothing
  FloodFill(-1, 5, 0);
  EXPECT_EQ(Snapshot(), clipped);
  SetFillStyle(SolidFill, 4);
  FloodFill(5, 5, 3);  // on the border colour: nothing
  EXPECT_EQ(Snapshot(), clipped);
  FloodFill(5, 5, 256);
  EXPECT_EQ(GraphResult(), GrError);
  EXPECT_EQ(Snapshot(), clipped);
  // With the clip off the region runs over the whole page.
  SetViewPort(10, 10, 40, 30, ClipOff);
  FloodFill(-5, -5, 3);
  for (const auto& [x, y] : {std::pair{0, 0}, {63, 47}, {5, 20}, {50, 20}})
    EXPECT_EQ(GetPixel(x - 10, y - 10), 4);
  EXPECT_EQ(GetPixel(10, 10), 3);
}

}  // namespace
