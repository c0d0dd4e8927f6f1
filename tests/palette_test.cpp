// The palette and the background colour, offscreen: what GetPalette and
// GetSurfaceView say after each change, and that no pixel ever changes; the
// nearest of a palette's colours to another.
#include "surface/palette.h"

#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "offscreen.h"

namespace {

using testing_support::OpenOffscreen;
using testing_support::Snapshot;

constexpr int kW = 32, kH = 24;
const graph::Palette& kDefaults = graph::DefaultPalette();

void OpenSixteenColours() {
  int16_t driver = MemoryDriver, mode = MemoryMode(kW, kH, 16);
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), GrOk);
}

// The colour index `i` is shown in.
Rgb Shown(int i) {
  return GetSurfaceView().palette[i];
}

std::vector<Rgb> AllShown() {
  const SurfaceView view = GetSurfaceView();
  return {view.palette, view.palette + 256};
}

PaletteType Entries() {
  PaletteType p{};
  GetPalette(p);
  return p;
}

bool SameEntries(const PaletteType& a, const PaletteType& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenOffscreen(kW, kH);
    SetFillStyle(HatchFill, 3);  // pixels of several indices, which must never change
    Bar(0, 0, kW - 1, kH - 1);
    PutPixel(1, 1, 200);
    pixels_ = Snapshot();
  }
  void TearDown() override {
    if (GetSurfaceView().pixels != nullptr) {
      EXPECT_EQ(Snapshot(), pixels_);
    }
    CloseGraph();
  }
  std::vector<uint8_t> pixels_;
};

TEST_F(PaletteTest, ByDefaultEntryIIsDefaultColourI) {
  EXPECT_EQ(GetPaletteSize(), 256);
  PaletteType defaults{};
  GetDefaultPalette(defaults);
  EXPECT_EQ(defaults.size, 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(defaults.colors[i], i);
  EXPECT_TRUE(SameEntries(Entries(), defaults));
  EXPECT_EQ(AllShown(), std::vector<Rgb>(kDefaults.begin(), kDefaults.end()));
}

TEST_F(PaletteTest, SetPaletteShowsAnIndexInADefaultColour) {
  SetPalette(3, Yellow);
  SetPalette(200, 17);
  EXPECT_EQ(GraphResult(), GrOk);
  std::vector<Rgb> want(kDefaults.begin(), kDefaults.end());
  want[3] = kDefaults[Yellow];
  want[200] = kDefaults[17];
  EXPECT_EQ(AllShown(), want);
  EXPECT_EQ(Entries().colors[3], Yellow);
  EXPECT_EQ(Entries().colors[200], 17);
  EXPECT_EQ(GetPixel(0, 0), 3);  // the pixel keeps its index
}

// An index with a colour of its own reads back as -1, which SetAllPalette
// takes as "leave it": so what GetPalette gave is taken back unchanged, and
// the default palette restores the default colours.
TEST_F(PaletteTest, RgbColoursReadBackAsMinusOneAndRoundTrip) {
  SetRGBPalette(3, 0x12, 0x34, 0x56);
  SetRGBPalette(255, 255, 0, 255);
  SetPalette(4, Blue);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(Shown(3), (Rgb{0x12, 0x34, 0x56}));
  EXPECT_EQ(Shown(255), (Rgb{255, 0, 255}));
  const PaletteType saved = Entries();
  EXPECT_EQ(saved.colors[3], -1);
  EXPECT_EQ(saved.colors[255], -1);
  EXPECT_EQ(saved.colors[4], Blue);

  const std::vector<Rgb> shown = AllShown();
  SetAllPalette(saved);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(AllShown(), shown);
  EXPECT_TRUE(SameEntries(Entries(), saved));

  PaletteType defaults{};
  GetDefaultPalette(defaults);
  SetAllPalette(defaults);
  EXPECT_EQ(AllShown(), std::vector<Rgb>(kDefaults.begin(), kDefaults.end()));
  EXPECT_TRUE(SameEntries(Entries(), defaults));
}

TEST_F(PaletteTest, SetAllPaletteTakesSizeEntriesAndLeavesMinusOne) {
  PaletteType p{};
  p.size = 3;
  p.colors[0] = White;
  p.colors[1] = -1;
  p.colors[2] = Red;
  p.colors[3] = Green;  // beyond `size`
  SetAllPalette(p);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(Shown(0), kDefaults[White]);
  EXPECT_EQ(Shown(1), kDefaults[1]);
  EXPECT_EQ(Shown(2), kDefaults[Red]);
  EXPECT_EQ(Shown(3), kDefaults[3]);
}

// Each invalid call leaves GrError and the palette as it was: a valid
// entry before an invalid one in SetAllPalette is not taken either.
TEST_F(PaletteTest, InvalidCallsChangeNothing) {
  struct Case {
    const char* what;
    void (*call)();
    bool sixteen;  // made in a 16-colour mode
  };
  const Case cases[] = {
      {"index 256", [] { SetPalette(256, 1); }, false},
      {"colour 256", [] { SetPalette(1, 256); }, false},
      {"colour -1", [] { SetPalette(1, -1); }, false},
      {"colour -300", [] { SetPalette(1, -300); }, false},
      {"RGB index 256", [] { SetRGBPalette(256, 1, 2, 3); }, false},
      {"red 256", [] { SetRGBPalette(1, 256, 0, 0); }, false},
      {"green 300", [] { SetRGBPalette(1, 0, 300, 0); }, false},
      {"blue 65535", [] { SetRGBPalette(1, 0, 0, 65535); }, false},
      {"an entry of 256",
       [] {
         PaletteType p{};
         GetDefaultPalette(p);
         p.colors[0] = White;
         p.colors[9] = 256;
         SetAllPalette(p);
       },
       false},
      {"an entry of -2",
       [] {
         PaletteType p{};
         GetDefaultPalette(p);
         p.colors[0] = White;
         p.colors[200] = -2;
         SetAllPalette(p);
       },
       false},
      {"background 256", [] { SetBkColor(256); }, false},
      {"16 colours: index 16", [] { SetPalette(16, 1); }, true},
      {"16 colours: colour 16", [] { SetPalette(1, 16); }, true},
      {"16 colours: RGB index 16", [] { SetRGBPalette(16, 1, 2, 3); }, true},
      {"16 colours: an entry of 16",
       [] {
         PaletteType p{};
         GetDefaultPalette(p);
         p.colors[0] = White;
         p.colors[15] = 16;
         SetAllPalette(p);
       },
       true},
      {"16 colours: background 16", [] { SetBkColor(16); }, true},
  };
  for (const Case& c : cases) {
    if (c.sixteen)
      OpenSixteenColours();
    else
      OpenOffscreen(kW, kH);
    const PaletteType entries = Entries();
    const std::vector<Rgb> shown = AllShown();
    c.call();
    EXPECT_EQ(GraphResult(), GrError) << c.what;
    EXPECT_TRUE(SameEntries(Entries(), entries)) << c.what;
    EXPECT_EQ(AllShown(), shown) << c.what;
    EXPECT_EQ(GetBkColor(), 0) << c.what;
  }
  OpenOffscreen(kW, kH);
  pixels_ = Snapshot();
}

// Index 0 is shown in the colour of the background colour's entry and
// follows it; the background colour 0 is index 0's own entry again.
TEST_F(PaletteTest, TheBackgroundFollowsItsEntry) {
  SetBkColor(3);
  EXPECT_EQ(GetBkColor(), 3);
  EXPECT_EQ(Shown(0), kDefaults[3]);
  SetPalette(3, Red);
  EXPECT_EQ(Shown(0), kDefaults[Red]);
  SetRGBPalette(3, 1, 2, 3);
  EXPECT_EQ(Shown(0), (Rgb{1, 2, 3}));
  EXPECT_EQ(Entries().colors[0], 0);  // index 0's own entry is untouched
  SetPalette(0, Green);
  EXPECT_EQ(Shown(0), (Rgb{1, 2, 3}));
  SetBkColor(0);
  EXPECT_EQ(Shown(0), kDefaults[Green]);
  EXPECT_EQ(Shown(3), (Rgb{1, 2, 3}));
}

TEST_F(PaletteTest, SixteenColourModesHaveSixteenEntries) {
  OpenSixteenColours();
  pixels_ = Snapshot();
  EXPECT_EQ(GetPaletteSize(), 16);
  PaletteType p{};
  GetDefaultPalette(p);
  EXPECT_EQ(p.size, 16);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(p.colors[i], i < 16 ? i : 0) << i;
  EXPECT_TRUE(SameEntries(Entries(), p));
  // A 256-entry palette gives its first 16.
  PaletteType all{};
  all.size = 256;
  for (int i = 0; i < 256; ++i) all.colors[i] = static_cast<int16_t>(i < 16 ? 15 - i : 200);
  SetAllPalette(all);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(Shown(1), kDefaults[14]);
  EXPECT_EQ(Shown(16), kDefaults[16]);
  SetRGBPalette(15, 9, 9, 9);
  EXPECT_EQ(Shown(15), (Rgb{9, 9, 9}));
}

TEST_F(PaletteTest, WithoutGraphicsQueriesSayZeroAndChangesAreRefused) {
  CloseGraph();
  EXPECT_EQ(GetPaletteSize(), 0);
  PaletteType p;
  std::memset(&p, 1, sizeof p);
  GetPalette(p);
  EXPECT_TRUE(SameEntries(p, PaletteType{}));
  std::memset(&p, 1, sizeof p);
  GetDefaultPalette(p);
  EXPECT_TRUE(SameEntries(p, PaletteType{}));
  for (auto call : {+[] { SetPalette(1, 2); }, +[] { SetRGBPalette(1, 2, 3, 4); },
                    +[] { SetAllPalette(PaletteType{}); }}) {
    call();
    EXPECT_EQ(GraphResult(), GrNoInitGraph);
  }
}

TEST(NearestColour, ExactWhereTheCellsHoldTheColourNearestElsewhere) {
  const std::vector<Rgb> cells = {{0, 0, 0}, {255, 255, 255}, {0xAA, 0, 0}, {0xAA, 0, 0}};
  EXPECT_EQ(graph::NearestColour({0xAA, 0, 0}, cells), 2u);  // the first of equals
  EXPECT_EQ(graph::NearestColour({0xFF, 0xFF, 0xFF}, cells), 1u);
  EXPECT_EQ(graph::NearestColour({40, 40, 40}, cells), 0u);
  EXPECT_EQ(graph::NearestColour({200, 200, 200}, cells), 1u);
  EXPECT_EQ(graph::NearestColour({0xFF, 0x10, 0x10}, cells), 2u);
}

// --- Exact colours in palette modes ---------------------------------------

void OpenColours(int16_t colours) {
  CloseGraph();
  int16_t driver = MemoryDriver, mode = MemoryMode(kW, kH, colours);
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), GrOk);
}

// Whether the fill setters take a colour value: not an index above the mode's.
bool FillTakes(uint32_t colour) {
  return colour <= GetMaxColor() || colour >= 0x01000000u;
}

// The index a colour value draws in, in column `x`: on the call a pixel at
// a time, and on those that take it as a setting (a line, and a filled bar
// where the fill takes it), which must agree.
int DrawnIndex(uint32_t colour, int16_t x = 0) {
  PutPixel(x, 0, colour);
  SetColor(colour);
  Line(x, 1, x, 1);
  if (FillTakes(colour)) {
    SetFillStyle(SolidFill, colour);
    Bar(x, 2, x, 2);
  }
  EXPECT_EQ(GraphResult(), GrOk);
  const uint32_t put = GetPixel(x, 0);
  EXPECT_EQ(GetPixel(x, 1), put) << std::hex << colour;
  if (FillTakes(colour)) {
    EXPECT_EQ(GetPixel(x, 2), put) << std::hex << colour;
  }
  return static_cast<int>(put);
}

class ExactColours : public testing_support::GraphTest {};

TEST_F(ExactColours, DrawTheNearestIndexOnShowTheLowestOfEquals) {
  struct Case {
    int16_t colours;
    uint32_t colour;
    int index;
  } cases[] = {
      {16, RGBColour(0xAA, 0, 0), Red},         // exact
      {256, RGBColour(0xAA, 0, 0), Red},        //
      {16, RGBColour(0xB0, 0, 0), Red},         // near
      {256, RGBColour(51, 102, 153), 83},       // a cube colour
      {16, RGBColour(51, 102, 153), DarkGray},  // not among the sixteen
      {16, RGBColour(0, 0xAA, 0x55), Green},    // as near Green as Cyan
      {256, RGBColour(128, 128, 128), 24},      // as near 24 as 252
      {256, RGBColour(0, 0, 0), Black},         // 0, 16 and 32 are all black
      {256, RGBColour(255, 255, 255), White},   // 15, 31 and 247 all white
      {16, 0xFFAA0000u, Red},                   // above the flag: the low 24 bits
      {16, 300, 12},                            // indices reduced as they were
      {256, 300, 44},                           //
      {256, 0x00FFFFFF, 255},                   //
      {16, White, White},                       //
  };
  for (const Case& c : cases) {
    OpenColours(c.colours);  // a mode of the other size in between: its own colours
    EXPECT_EQ(DrawnIndex(c.colour), c.index) << c.colours << " colours, " << std::hex << c.colour;
    EXPECT_EQ(GetColor(), c.colour);  // given back as set
    FillSettingsType fill{};
    GetFillSettings(fill);
    if (FillTakes(c.colour)) {
      EXPECT_EQ(fill.color, c.colour);
    }
  }
}

TEST_F(ExactColours, IndexZeroCountsAsTheBackgroundColour) {
  OpenColours(16);
  Bar(0, 0, kW - 1, kH - 1);  // White: a pixel left undrawn shows
  SetBkColor(Yellow);
  EXPECT_EQ(DrawnIndex(RGBColour(0xFF, 0xFF, 0x55), 0), 0);  // before Yellow itself
  EXPECT_EQ(DrawnIndex(RGBColour(0, 0, 0), 1), DarkGray);    // black is on show nowhere
  OpenColours(256);
  SetBkColor(Blue);
  EXPECT_EQ(DrawnIndex(RGBColour(0, 0, 0), 0), 16);  // the first black left

  // An exact background colour shows index 0 in it, whatever the palette.
  SetBkColor(RGBColour(10, 20, 30));
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(GetBkColor(), RGBColour(10, 20, 30));
  EXPECT_EQ(Shown(0), (Rgb{10, 20, 30}));
  SetPalette(0, Red);
  EXPECT_EQ(Shown(0), (Rgb{10, 20, 30}));
  EXPECT_EQ(DrawnIndex(RGBColour(10, 20, 30), 1), 0);  // not 17, the nearest entry
  EXPECT_EQ(GetPixel(0, 0), 16u);                      // drawn before: no pixel changes
  SetBkColor(0);
  EXPECT_EQ(Shown(0), kDefaults[Red]);  // index 0's own entry again
}

TEST_F(ExactColours, FollowThePaletteAsItIsAtEachCall) {
  OpenColours(16);
  const uint32_t colour = RGBColour(200, 10, 10);
  EXPECT_EQ(DrawnIndex(colour, 0), Red);
  SetRGBPalette(LightBlue, 200, 10, 10);
  EXPECT_EQ(DrawnIndex(colour, 1), LightBlue);
  SetRGBPalette(Green, 200, 10, 10);  // as near, and lower
  EXPECT_EQ(DrawnIndex(colour, 2), Green);
  SetPalette(Green, Green);
  SetColor(colour);  // a setting made once is matched again at each drawing call
  Line(3, 1, 3, 1);
  SetPalette(LightBlue, LightBlue);
  Line(4, 1, 4, 1);
  EXPECT_EQ(GetPixel(3, 1), static_cast<uint32_t>(LightBlue));
  EXPECT_EQ(GetPixel(4, 1), static_cast<uint32_t>(Red));
  EXPECT_EQ(GetPixel(0, 0), static_cast<uint32_t>(Red));  // earlier pixels stay
  EXPECT_EQ(GetPixel(1, 0), static_cast<uint32_t>(LightBlue));
  EXPECT_EQ(GetColor(), colour);
}

TEST_F(ExactColours, FloodFillStopsAtTheIndexItsBorderDraws) {
  OpenColours(16);
  SetColor(Red);
  Rectangle(2, 2, 12, 10);
  SetFillStyle(SolidFill, RGBColour(0, 0xAA, 0));
  FloodFill(5, 5, RGBColour(0xB0, 0, 0));
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(GetPixel(3, 3), static_cast<uint32_t>(Green));
  EXPECT_EQ(GetPixel(11, 9), static_cast<uint32_t>(Green));
  EXPECT_EQ(GetPixel(1, 1), 0u);
  EXPECT_EQ(GetPixel(13, 11), 0u);

  // Indices above the mode's are refused as before; exact colours are not.
  for (auto call :
       {+[] { SetFillStyle(SolidFill, 16); }, +[] { SetFillStyle(SolidFill, 0xFFFFFF); },
        +[] {
          SetFillPattern({1, 2, 3, 4, 5, 6, 7, 8}, 300);
        },
        +[] { SetBkColor(16); }, +[] { FloodFill(0, 0, 16); }}) {
    call();
    EXPECT_EQ(GraphResult(), GrError);
  }
}

}  // namespace
