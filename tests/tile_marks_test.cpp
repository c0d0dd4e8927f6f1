// What a drawing call marks on its page's tiles, for a window to take: every
// pixel it changed lies in a marked tile, and an outline (a diagonal line, a
// rectangle, a circle) marks the tiles along it, not the rectangle it spans.
#include "surface/tile_marks.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "api/state.h"
#include "offscreen.h"
#include "recording_backend.h"

namespace {

// Two tests hold the tile marks between two bounds. One plays random drawings and compares the
// page before and after, so that no changed pixel is left in an unmarked tile; the other draws
// fixed outlines, caps how many tiles they may mark, then checks the areas handed out against the
// marks. Both read the active page's marks straight from the library's shared state and clear them
// just before drawing, so that only that drawing counts. The fixture has to register its recorder
// first, as unwatched pages get no marks.
constexpr int kWidth = 640, kHeight = 400;

using Marks = graph::TileMarks;

// The tiles a page's changed pixels lie in that are not marked.
int Unmarked(const std::vector<uint8_t>& before, const graph::Surface& page, const Marks& marks) {
  // The check runs one way: a marked tile without a change is not counted. With 10 x 25 tiles on
  // this page, a tile is 64 by 16 pixels, so pixel (130, 20) belongs to tile (2, 1).
  int missed = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.At(x, y) != before[static_cast<size_t>(y) * page.width + x] &&
          !marks.Marked(x / Marks::kTileWidth, y / Marks::kTileHeight))
        ++missed;
  return missed;
}

int Count(const Marks& marks) {
  int n = 0;
  for (int r = 0; r < marks.Rows(); ++r)
    for (int c = 0; c < marks.Columns(); ++c) n += marks.Marked(c, r);
  return n;
}

// Pages a back end watches, as a window's thread does: only those are marked.
class TileMarksTest : public testing_support::OffscreenTest<kWidth, kHeight> {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    testing_support::RecordInto(told_);
  }
  testing_support::Told told_;
};

TEST_F(TileMarksTest, EveryPixelADrawingChangedLiesInAMarkedTile) {
  std::mt19937 random(7);
  // All drawings share one generator, so a later round repeats the shapes with new coordinates.
  const auto at = [&](int lo, int hi) {
    return static_cast<int16_t>(std::uniform_int_distribution<int>(lo, hi)(random));
  };
  const std::vector<std::function<void()>> drawings = {
      [&] { Line(at(-50, 700), at(-50, 450), at(-50, 700), at(-50, 450)); },
      [&] {
        SetLineStyle(SolidLn, 0, ThickWidth);
        Line(at(0, 639), at(0, 399), at(0, 639), at(0, 399));
      },
      [&] {
        SetWriteMode(XORPut);
        Line(at(0, 639), at(0, 399), at(0, 639), at(0, 399));
      },
      [&] {
        // Coordinates count from the viewport's corner: x from -200 to 700 is -100 to 800 on the
        // page, past the clip edges at 100 and 500.
        SetViewPort(100, 50, 500, 300, ClipOn);
        Line(at(-200, 700), at(-200, 500), at(-200, 700), at(-200, 500));
      },
      [&] {
        SetLineStyle(DashedLn, 0, NormWidth);
        Line(at(0, 639), at(0, 399), at(0, 639), at(0, 399));
      },
      [&] { Circle(at(0, 639), at(0, 399), static_cast<uint16_t>(at(1, 400))); },
      [&] {
        SetLineStyle(SolidLn, 0, ThickWidth);
        Ellipse(at(0, 639), at(0, 399), at(0, 360), at(0, 360), static_cast<uint16_t>(at(0, 300)),
                static_cast<uint16_t>(at(0, 300)));
      },
      [&] {
        SetWriteMode(XORPut);
        Rectangle(at(-50, 700), at(-50, 450), at(-50, 700), at(-50, 450));
      },
      [&] {
        SetFillStyle(HatchFill, 3);
        Bar(at(0, 639), at(0, 399), at(0, 639), at(0, 399));
      },
      [&] { PutPixel(at(0, 639), at(0, 399), 9); },
      [&] {
        SetTextStyle(TriplexFont, at(0, 1), 3);
        OutTextXY(at(0, 500), at(0, 350), "Marked tiles");
      },
      [&] {
        const PointType star[] = {{at(0, 639), at(0, 399)},
                                  {at(0, 639), at(0, 399)},
                                  {at(0, 639), at(0, 399)},
                                  {at(0, 639), at(0, 399)}};
        DrawPoly(4, star);
      },
      [&] { Rectangle(at(0, 639), at(0, 399), at(0, 639), at(0, 399)); },
      [&] {
        SetWriteMode(XORPut);
        SetLineStyle(SolidLn, 0, ThickWidth);
        const PointType path[] = {
            {at(0, 639), at(0, 399)}, {at(0, 639), at(0, 399)}, {at(0, 639), at(0, 399)}};
        DrawPoly(3, path);
      },
  };
  auto& s = graph::State();
  for (int round = 0; round < 20; ++round) {
    for (size_t i = 0; i < drawings.size(); ++i) {
      GraphDefaults();
      ClearDevice();
      const graph::Surface& page = s.ActivePage();
      const std::vector<uint8_t> before(page.pixels.begin(), page.pixels.end());
      Marks& marks = s.screen.marks[s.active_page];
      // Clearing the device can itself mark tiles, so the marks are emptied after it; left in,
      // they could hide a tile the drawing failed to mark.
      marks.Clear();
      drawings[i]();
      EXPECT_EQ(Unmarked(before, page, marks), 0) << "drawing " << i << ", round " << round;
    }
  }
}

TEST_F(TileMarksTest, OutlinesMarkTheTilesAlongThemNotTheirBoxes) {
  auto& s = graph::State();
  Marks& marks = s.screen.marks[s.active_page];
  // The page is 10 x 25 tiles; the circles' box is 6 x 25 of them.
  const int page = marks.Columns() * marks.Rows(), circle = 6 * 25;
  // The caps leave some room above the outline itself: the rectangle's border takes 2 * 10 + 2 *
  // 23 = 66 of the 250 tiles, against a cap of 250 / 3 = 83.
  const struct {
    const char* name;
    std::function<void()> draw;
    int most;  // of its box's tiles
  } outlines[] = {
      {"diagonal", [] { Line(0, 0, kWidth - 1, kHeight - 1); }, page / 3},
      {"XOR diagonal",
       [] {
         SetWriteMode(XORPut);
         Line(0, kHeight - 1, kWidth - 1, 0);
       },
       page / 3},
      {"rectangle", [] { Rectangle(0, 0, kWidth - 1, kHeight - 1); }, page / 3},
      {"circle", [] { Circle(320, 200, 190); }, circle * 2 / 3},
      {"thick arc",
       [] {
         SetLineStyle(SolidLn, 0, ThickWidth);
         Arc(320, 200, 0, 270, 190);
       },
       circle * 2 / 3},
  };
  for (const auto& o : outlines) {
    // Undoes the write mode and line style an earlier row set. The page keeps its old drawings, as
    // only marks are counted here.
    GraphDefaults();
    marks.Clear();
    o.draw();
    EXPECT_LE(Count(marks), o.most) << o.name;
  }

  GraphDefaults();
  marks.Clear();
  Line(0, 0, kWidth - 1, kHeight - 1);
  // The areas handed to a window: every marked tile, and nothing else.
  Marks covered(kWidth, kHeight);
  // Each area is marked into an empty set of the same size, and the two sets must agree tile by
  // tile, so a tile left out and one too many both show up. Right and bottom are the last pixels
  // inside, hence the strict bounds.
  marks.ForEachArea(kWidth, kHeight, [&](const graph::Rect& area) {
    EXPECT_FALSE(area.Empty());
    EXPECT_TRUE(area.right < kWidth && area.bottom < kHeight);
    covered.Mark(area);
  });
  for (int r = 0; r < marks.Rows(); ++r)
    for (int c = 0; c < marks.Columns(); ++c)
      EXPECT_EQ(covered.Marked(c, r), marks.Marked(c, r)) << c << "," << r;
}

}  // namespace
