// What a hostile caller tries: polygons whose every edge crosses every row,
// XOR polylines with no memory for their marks, stroked text millions of
// characters long justified to the right. Each must finish and draw what
// it should; time bounds here are generous, the speed is shapes_bench's.
#include <graph/graph.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "offscreen.h"
#include "shape_checks.h"
#include "stroked_fixture.h"
#include "surface/target.h"

#ifndef _WIN32
#include "address_space.h"
#endif

namespace {

// Points alternately on the top and the bottom row, scattered across: every
// edge crosses every row, in an order that changes from row to row.
std::vector<PointType> Zigzag(int n, int width, int height) {
  std::vector<PointType> p;
  uint32_t seed = 99;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    p.push_back({static_cast<int16_t>((seed >> 8) % static_cast<uint32_t>(width)),
                 static_cast<int16_t>(i % 2 ? height - 1 : 0)});
  }
  return p;
}

TEST(Hostile, APolygonOf8000PointsCrossingEveryRowIsFilledByTheEvenOddRule) {
  constexpr int kW = 400, kH = 300;
  testing_support::OpenOffscreen(kW, kH);
  const std::vector<PointType> p = Zigzag(8000, kW, kH);
  SetFillStyle(SolidFill, 14);
  SetColor(14);  // the outline in the fill's colour: what is not 14 is outside
  FillPoly(static_cast<uint16_t>(p.size()), p.data());
  EXPECT_EQ(GraphResult(), GrOk);
  // Row by row: every pixel between an odd crossing and the next even one filled.
  const std::vector<uint8_t> page = testing_support::Snapshot();
  for (int y = 0; y < kH - 1; y += 37) {
    const std::vector<int64_t> crossings = shape_checks::EvenOddCrossings(p, 0, 0, y);
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
      for (int64_t x = crossings[i]; x < crossings[i + 1]; ++x)
        ASSERT_EQ(page[static_cast<size_t>(y) * kW + static_cast<size_t>(x)], 14) << x << "," << y;
  }
  CloseGraph();
}

// Right-justified, a text of a million characters shows in the clip what
// its last few show alone: the glyphs before the clip are passed by their
// advance, and passed exactly.
TEST(Hostile, AMillionCharactersJustifiedToTheEndDrawWhatTheirLastOnesDraw) {
  const graph::StrokedFont font = testing_support::TinyFont();
  const graph::CharSize one = graph::CharSize::User({1, 1}, {1, 1});
  std::string text;
  for (int i = 0; i < 500000; ++i) text += "AB";
  const std::string tail = text.substr(text.size() - 24);
  const graph::Rect clip{20, 20, 99, 99};
  for (const auto direction : {graph::Direction::kHorizontal, graph::Direction::kVertical}) {
    // Horizontal text ends at x = 90; vertical text, reading upward, ends at y = 30.
    const graph::TextPlacement at{90 - clip.left,
                                  (direction == graph::Direction::kHorizontal ? 60 : 30) - clip.top,
                                  direction,
                                  graph::HorizontalJustify::kRight,
                                  graph::VerticalJustify::kTop,
                                  15};
    graph::Surface all(120, 120), last(120, 120);
    {
      graph::Target t(all, clip, clip.left, clip.top, graph::WriteMode::kCopy);
      font.Draw(t, text, one, at);
    }
    {
      graph::Target t(last, clip, clip.left, clip.top, graph::WriteMode::kCopy);
      font.Draw(t, tail, one, at);
    }
    EXPECT_NE(std::count(all.pixels.begin(), all.pixels.end(), 15), 0);
    EXPECT_TRUE(all.pixels == last.pixels) << static_cast<int>(direction);
  }
}

#ifndef _WIN32

using testing_support::kSanitized;
using testing_support::LimitAddressSpace;
using testing_support::Require;

// An XOR polyline across a page whose marks take 4.5 MB: with 1 MB of
// address space left it changes nothing and says GrNoLoadMem; with the
// limit gone it changes every pixel it crosses, and twice restores the page.
void XorWithoutRoomForItsMarks() {
  constexpr int kSize = 6000;
  testing_support::OpenOffscreen(kSize, kSize);
  SetFillStyle(InterLeaveFill, 9);
  Bar(0, 0, kSize - 1, kSize - 1);
  const std::vector<uint8_t> before = testing_support::Snapshot();
  const PointType path[] = {{0, 0}, {kSize - 1, kSize - 1}, {0, kSize - 1}, {kSize - 1, 0}};
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetWriteMode(XORPut);
  SetColor(0x33);

  const rlimit old = LimitAddressSpace(1u << 20);
  DrawPoly(4, path);
  const int16_t result = GraphResult();
  setrlimit(RLIMIT_AS, &old);
  Require(result == GrNoLoadMem, "DrawPoly did not leave GrNoLoadMem");
  Require(testing_support::Snapshot() == before, "a pixel changed");

  DrawPoly(4, path);
  Require(GraphResult() == GrOk, "DrawPoly failed with room");
  const std::vector<uint8_t> once = testing_support::Snapshot();
  Require(once != before && once[0] == (before[0] ^ 0x33), "DrawPoly changed nothing");
  DrawPoly(4, path);
  Require(testing_support::Snapshot() == before, "twice is not nothing");
  std::_Exit(0);
}

TEST(HostileDeathTest, XorWithoutMemoryForItsMarksChangesNothing) {
  if (kSanitized) GTEST_SKIP() << "a limited address space and the sanitizers do not go together";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(XorWithoutRoomForItsMarks(), ::testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
