// True-colour pages, offscreen: how a colour value becomes a pixel (an index
// through the palette as it is when drawn, index 0 the background colour, an
// exact colour itself), what the queries give, and that palette and
// background changes reach only later drawing.
#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "offscreen.h"

namespace {

constexpr int kW = 40, kH = 30;

void OpenTrueColour(int w = kW, int h = kH) {
  int16_t driver = MemoryDriver,
          mode = MemoryMode(static_cast<int16_t>(w), static_cast<int16_t>(h), TrueColours);
  ASSERT_GE(mode, 0);
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), GrOk);
}

uint32_t At(int x, int y) {
  const SurfaceView v = GetSurfaceView();
  return v.rgb[static_cast<size_t>(y) * v.width + x];
}

class TrueColourTest : public testing_support::GraphTest {
 protected:
  void SetUp() override { OpenTrueColour(); }
};

TEST_F(TrueColourTest, TheModeAndItsQueries) {
  EXPECT_EQ(GetMaxColor(), RGBColour(255, 255, 255));
  EXPECT_EQ(GetPaletteSize(), 256);
  const SurfaceView v = GetSurfaceView();
  EXPECT_EQ(v.width, kW);
  EXPECT_EQ(v.height, kH);
  EXPECT_EQ(v.pixels, nullptr);
  EXPECT_EQ(v.palette, nullptr);
  ASSERT_NE(v.rgb, nullptr);
  for (int i = 0; i < kW * kH; ++i) ASSERT_EQ(v.rgb[i], 0u) << i;
  EXPECT_EQ(GetBkColor(), RGBColour(0, 0, 0));
  EXPECT_EQ(GetColor(), RGBColour(255, 255, 255));  // White's entry
  FillSettingsType fill{};
  GetFillSettings(fill);
  EXPECT_EQ(fill.color, RGBColour(255, 255, 255));
  EXPECT_EQ(GetPixel(-1, 0), 0u);
  EXPECT_EQ(GetPixel(kW, 0), 0u);
}

// What a value draws, with the palette and background as a case sets them:
// by PutPixel, and by a one-pixel bar in the fill colour; GetPixel and
// GetColor give it back as an exact colour.
TEST_F(TrueColourTest, AColourValueDrawsTheColourTheRulesGive) {
  struct Case {
    const char* what;
    std::function<void()> set;
    uint32_t value;
    uint32_t rgb;
  } cases[] = {
      {"an index: its default entry", [] {}, Red, 0xAA0000},
      {"an index of the 256", [] {}, 40, 0x003366},
      {"above 255: reduced", [] {}, 256 + Red, 0xAA0000},
      {"exact", [] {}, RGBColour(1, 2, 3), 0x010203},
      {"exact black", [] {}, RGBColour(0, 0, 0), 0x000000},
      {"index 0: the background", [] { SetBkColor(Blue); }, 0, 0x0000AA},
      {"index 0: an exact background", [] { SetBkColor(RGBColour(9, 8, 7)); }, 0, 0x090807},
      {"SetPalette", [] { SetPalette(Red, Green); }, Red, 0x00AA00},
      {"SetRGBPalette", [] { SetRGBPalette(200, 1, 2, 250); }, 200, 0x0102FA},
      {"a background's entry changed",
       [] {
         SetBkColor(5);
         SetRGBPalette(5, 7, 7, 7);
       },
       0, 0x070707},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphDefaults();
    c.set();
    PutPixel(3, 4, c.value);
    EXPECT_EQ(At(3, 4), c.rgb);
    EXPECT_EQ(GetPixel(3, 4), 0x01000000u | c.rgb);
    SetColor(c.value);
    EXPECT_EQ(GetColor(), 0x01000000u | c.rgb);
    Line(6, 4, 6, 4);
    EXPECT_EQ(At(6, 4), c.rgb);
    if (c.value < 256) {  // SetFillStyle takes indices of the palette and exact colours
      SetFillStyle(SolidFill, c.value);
      Bar(8, 4, 8, 4);
      EXPECT_EQ(At(8, 4), c.rgb);
    }
  }
}

TEST_F(TrueColourTest, PaletteAndBackgroundChangeOnlyLaterDrawing) {
  PutPixel(1, 1, Red);
  PutPixel(2, 1, 0);
  SetBkColor(Green);
  SetPalette(Red, Blue);
  SetRGBPalette(0, 50, 50, 50);
  EXPECT_EQ(At(1, 1), 0xAA0000u);
  EXPECT_EQ(At(2, 1), 0u);
  EXPECT_EQ(GetBkColor(), RGBColour(0, 0xAA, 0));

  PutPixel(3, 1, Red);
  EXPECT_EQ(At(3, 1), 0x0000AAu);
  // Clearing and the background of patterns take the background colour now.
  SetFillStyle(LtSlashFill, Red);
  Bar(0, 10, kW - 1, 20);
  bool paper = false, ink = false;
  for (int x = 0; x < kW; ++x) {
    paper |= At(x, 15) == 0x00AA00u;
    ink |= At(x, 15) == 0x0000AAu;
    ASSERT_TRUE(At(x, 15) == 0x00AA00u || At(x, 15) == 0x0000AAu) << x;
  }
  EXPECT_TRUE(paper && ink);
  SetFillStyle(EmptyFill, Red);
  Bar(0, 0, 0, 0);
  EXPECT_EQ(At(0, 0), 0x00AA00u);
  SetViewPort(10, 10, 12, 12, true);
  ClearViewPort();
  EXPECT_EQ(At(11, 11), 0x00AA00u);
  EXPECT_EQ(At(1, 1), 0xAA0000u);
  SetBkColor(RGBColour(1, 1, 1));
  ClearDevice();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(At(x, y), 0x010101u) << x << "," << y;
}

TEST_F(TrueColourTest, FloodFillStopsAtTheBorderColourExactly) {
  // A ring of the border colour holding a ring one step off it.
  SetColor(RGBColour(10, 20, 30));
  Rectangle(5, 5, 25, 25);
  SetColor(RGBColour(10, 20, 31));
  Rectangle(10, 10, 20, 20);
  SetFillStyle(SolidFill, RGBColour(200, 0, 0));
  FloodFill(15, 15, RGBColour(10, 20, 30));
  EXPECT_EQ(At(15, 15), 0xC80000u);
  EXPECT_EQ(At(10, 10), 0xC80000u);  // the ring off by one blue step is filled over
  EXPECT_EQ(At(7, 7), 0xC80000u);
  EXPECT_EQ(At(5, 5), 0x0A141Eu);  // the border stays
  EXPECT_EQ(At(2, 2), 0u);         // outside
  // A border given as an index is its entry's colour.
  SetColor(Yellow);
  Rectangle(30, 5, 35, 10);
  SetFillStyle(SolidFill, Blue);
  FloodFill(32, 7, Yellow);
  EXPECT_EQ(At(32, 7), 0x0000AAu);
  EXPECT_EQ(At(37, 7), 0u);
}

TEST(TrueColourModes, OfferedOffscreenOfAnySize) {
  const int16_t mode = MemoryMode(3, 2, TrueColours);
  ASSERT_GE(mode, 0);
  EXPECT_EQ(MemoryMode(3, 2, TrueColours), mode);
  EXPECT_NE(MemoryMode(3, 2, 256), mode);
  EXPECT_EQ(MemoryMode(0, 2, TrueColours), GrInvalidMode);
  OpenTrueColour(1, 1);
  PutPixel(0, 0, RGBColour(255, 254, 253));
  EXPECT_EQ(GetPixel(0, 0), RGBColour(255, 254, 253));
  CloseGraph();
}

}  // namespace
