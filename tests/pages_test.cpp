// The two pages, what each drawing call tells the back end, and the live
// mode switch (SetGraphMode, RestoreCrtMode, GraphDefaults), offscreen.
#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "api/state.h"
#include "offscreen.h"
#include "recording_backend.h"
#include "surface/palette.h"

namespace graph {
// Prints a rectangle by its inclusive corners in failure messages. It stands in the rectangle's
// own namespace because gtest streams values from inside its own, where only lookup by argument
// type finds this operator.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
}  // namespace graph

namespace {

using testing_support::OpenOffscreen;
using testing_support::RecordInto;
using testing_support::Snapshot;
using testing_support::Told;

constexpr int kW = 96, kH = 64;

// Each test starts on a fresh 96 x 64 page with what the back end is told recorded in told_. Tests
// assign Told{} to it after their preparations, so that later counts and boxes cover only the
// calls under test.
class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenOffscreen(kW, kH);
    RecordInto(told_);
  }
  void TearDown() override { CloseGraph(); }
  Told told_;
};

// Exact equality, edge by edge, for the tests that know the box to expect.
bool Same(const graph::Rect& a, const graph::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// An empty inner rectangle is held by any outer one, so a caller that needs real content must
// check for emptiness first.
bool Holds(const graph::Rect& outer, const graph::Rect& inner) {
  return inner.Empty() || (outer.left <= inner.left && outer.top <= inner.top &&
                           outer.right >= inner.right && outer.bottom >= inner.bottom);
}

// Reads the page on show, where GetPixel reads the active one; comparing the two tells the pages
// apart. Coordinates are the page's, whatever the viewport: on this fixture (5, 5) is byte 5 * 96
// + 5 = 485.
uint8_t Shown(int x, int y) {
  const SurfaceView view = GetSurfaceView();
  return view.pixels[static_cast<size_t>(y) * view.width + x];
}

TEST_F(PagesTest, DrawingGoesToTheActivePageAndTheVisualPageIsShown) {
  SetFillStyle(SolidFill, Red);
  Bar(0, 0, 9, 9);
  SetActivePage(1);
  EXPECT_EQ(GetPixel(5, 5), 0);  // GetPixel reads the active page
  Bar(20, 20, 29, 29);
  EXPECT_EQ(GetPixel(25, 25), Red);
  EXPECT_EQ(Shown(5, 5), Red);
  EXPECT_EQ(Shown(25, 25), 0);

  SetVisualPage(1);
  EXPECT_EQ(Shown(5, 5), 0);
  EXPECT_EQ(Shown(25, 25), Red);
  ClearDevice();  // the active page only
  EXPECT_EQ(Shown(25, 25), 0);
  // Page 0 must still hold its red bar and lack the one at (20, 20), which went to page 1.
  SetActivePage(0);
  EXPECT_EQ(GetPixel(5, 5), Red);
  EXPECT_EQ(GetPixel(25, 25), 0);
}

TEST_F(PagesTest, AnotherPageThanZeroOrOneIsAnErrorAndChangesNothing) {
  SetActivePage(1);
  SetVisualPage(1);
  // Forgets the flip to page 1 just made, so that the count checked below is of the rejected calls
  // alone.
  told_ = Told{};
  for (const uint16_t page : {2, 3, 0xFFFF}) {
    SetActivePage(page);
    EXPECT_EQ(GraphResult(), GrError) << page;
    SetVisualPage(page);
    EXPECT_EQ(GraphResult(), GrError) << page;
  }
  // The pixel appears only if the active and the visual page are still the same one, and the flip
  // count of 0 then rules out that both moved.
  PutPixel(1, 1, Blue);
  EXPECT_EQ(Shown(1, 1), Blue);  // still drawing on page 1 and showing it
  EXPECT_EQ(told_.flipped, 0);
  CloseGraph();
  // Page 1 is a valid number, so the error here comes from graphics being closed and not from the
  // page.
  SetActivePage(1);
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
  SetVisualPage(1);
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
}

// The box a call reports holds every pixel it changed, in page coordinates,
// and stays inside the clip: through a viewport as on the whole page.
TEST_F(PagesTest, EachDrawingCallReportsABoxHoldingEveryPixelItChanged) {
  // One drawing to try, as a plain function pointer: the lambdas can capture nothing, which is why
  // kStar below is static.
  struct Case {
    const char* what;
    void (*draw)();
    bool whole_page = false;  // drawn past the viewport
  };
  // Some corners lie outside the clip. Through the viewport at (11, 9), the point (-8, 20) lands
  // on (3, 29), left of the clip's edge at 11, so the reported box has to be cut.
  static const PointType kStar[] = {{5, 2}, {40, 30}, {-8, 20}, {60, 8}, {2, 44}};
  const Case cases[] = {
      {"PutPixel", [] { PutPixel(30, 20, Yellow); }},
      {"dashed thick Line",
       [] {
         // The draw functions leave their settings changed; the page is opened anew for each case,
         // which brings the defaults back.
         SetLineStyle(DashedLn, 0, ThickWidth);
         Line(-5, 3, 70, 41);
       }},
      {"thin steep Line", [] { Line(12, 2, 19, 50); }},
      {"XOR Rectangle",
       [] {
         SetWriteMode(XORPut);
         SetLineStyle(SolidLn, 0, ThickWidth);
         Rectangle(4, 4, 50, 30);
       }},
      {"DrawPoly", [] { DrawPoly(5, kStar); }},
      {"FillPoly",
       [] {
         SetFillStyle(HatchFill, LightGreen);
         FillPoly(5, kStar);
       }},
      {"Bar", [] { Bar(-3, 7, 25, 90); }},
      {"Bar3D", [] { Bar3D(10, 20, 30, 40, 8, true); }},
      {"thick Circle",
       [] {
         SetLineStyle(SolidLn, 0, ThickWidth);
         Circle(30, 25, 18);
       }},
      {"Arc", [] { Arc(30, 25, 30, 200, 20); }},
      {"Ellipse", [] { Ellipse(30, 25, 0, 360, 40, 10); }},
      {"FillEllipse", [] { FillEllipse(30, 25, 12, 30); }},
      {"PieSlice", [] { PieSlice(30, 25, 300, 60, 22); }},
      {"Sector", [] { Sector(30, 25, 90, 180, 22, 9); }},
      {"FloodFill",
       [] {
         // The outline is drawn in the default colour, White, which is also the border colour that
         // stops the fill.
         Rectangle(5, 5, 30, 25);
         FloodFill(10, 10, White);
       }},
      {"OutText in cells", [] { OutTextXY(3, 3, "Cells"); }},
      {"OutText magnified",
       [] {
         SetTextStyle(DefaultFont, HorizDir, 3);
         OutTextXY(0, 10, "Wx");
       }},
      {"OutText upward, centred",
       [] {
         SetTextStyle(DefaultFont, VertDir, 2);
         SetTextJustify(CenterText, CenterText);
         OutTextXY(20, 20, "Up");
       }},
      {"PutImage",
       [] {
         // The header holds width - 1 and height - 1 as low byte, high byte: 5 and 2 make 6 x 3,
         // so 4 + 18 bytes in all. The first copy starts at x = -2 and is cut at the left edge.
         uint8_t image[4 + 6 * 3] = {5, 0, 2, 0};  // 6 x 3
         std::fill(std::begin(image) + 4, std::end(image), uint8_t{LightCyan});
         PutImage(-2, 40, image, CopyPut);
         PutImage(20, 20, image, XORPut);
       }},
      {"ClearViewPort", [] { ClearViewPort(); }},
      {"ClearDevice", [] { ClearDevice(); }, true},
  };
  for (const bool in_viewport : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (in_viewport ? " in a viewport" : "");
      // Opening again drops the pixels and settings of the previous case, and the recorder has to
      // be attached again to the newly opened graphics.
      OpenOffscreen(kW, kH);
      RecordInto(told_);
      SetFillStyle(InterLeaveFill, Brown);  // something for the clears to clear
      Bar(0, 0, kW - 1, kH - 1);
      // The area the report may not leave: the whole page, or the viewport when the call respects
      // it. ClearDevice keeps the whole page here even though the viewport is set below.
      graph::Rect clip{0, 0, kW - 1, kH - 1};
      if (in_viewport && !c.whole_page) {
        clip = {11, 9, 70, 50};
      }
      if (in_viewport) SetViewPort(11, 9, 70, 50, ClipOn);
      // Magenta differs from both the brown and the black of the background, so a solid fill
      // changes every pixel it covers and the comparison sees it.
      SetFillStyle(SolidFill, Magenta);
      // Taken after the background is painted and before the record is emptied, so pixels and
      // reports are both measured from the same point.
      const std::vector<uint8_t> before = Snapshot();
      told_ = Told{};
      c.draw();
      const std::vector<uint8_t> after = Snapshot();
      // Grows from empty by one-pixel rectangles into the smallest box around all differences
      // between the two snapshots.
      graph::Rect changed;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          if (before[y * kW + x] != after[y * kW + x]) changed = changed.Union({x, y, x, y});
      // Without this a case that draws nothing would pass, since Holds accepts an empty inner box.
      ASSERT_FALSE(changed.Empty()) << what;
      const graph::Rect told = told_.Changed();
      // The report may be larger than the change but not smaller, and the next check bounds it
      // from above by the clip. Exact sizes are left to ReportedBoxesAreTight.
      EXPECT_TRUE(Holds(told, changed)) << what << ": changed " << changed << ", told " << told;
      EXPECT_TRUE(Holds(clip, told)) << what << ": told " << told << ", beyond the clip";
    }
  }
}

// Exact boxes on small fixtures: one pixel, a bar through a viewport, a
// line cut by the clip.
TEST_F(PagesTest, ReportedBoxesAreTight) {
  told_ = Told{};
  PutPixel(3, 4, Red);
  ASSERT_EQ(told_.changed.size(), 1u);
  EXPECT_TRUE(Same(told_.changed[0], {3, 4, 3, 4}));
  SetViewPort(10, 8, 40, 30, ClipOn);
  told_ = Told{};
  // Viewport coordinates in, page coordinates out: adding the origin (10, 8) turns (2, 3)-(7, 9)
  // into (12, 11)-(17, 17).
  Bar(2, 3, 7, 9);
  ASSERT_EQ(told_.changed.size(), 1u);
  EXPECT_TRUE(Same(told_.changed[0], {12, 11, 17, 17}));
  told_ = Told{};
  // On the page this runs from x = -10 to 110 at y = 13, and the clip leaves 10 to 40.
  Line(-20, 5, 100, 5);
  ASSERT_EQ(told_.changed.size(), 1u);
  EXPECT_TRUE(Same(told_.changed[0], {10, 13, 40, 13}));
  told_ = Told{};
  Bar(100, 100, 120, 120);  // wholly outside: nothing drawn, nothing told
  EXPECT_TRUE(told_.Nothing());
}

// Reads, and drawing on the page not on show, tell the back end nothing; a
// flip tells it once, and showing the page on show is no flip.
TEST_F(PagesTest, OnlyWhatChangesOnShowIsTold) {
  PutPixel(1, 1, Red);
  told_ = Told{};
  EXPECT_EQ(GetPixel(1, 1), Red);
  uint8_t image[4 + 9];
  GetImage(0, 0, 2, 2, image);
  // The pixels follow a 4-byte header in rows of 3, so index 4 among them is row 1, column 1: the
  // pixel drawn at (1, 1).
  EXPECT_EQ(image[4 + 4], Red);
  EXPECT_NE(GetSurfaceView().pixels, nullptr);
  EXPECT_EQ(TextWidth("abc"), 24);
  SetColor(Green);
  SetVisualPage(0);
  EXPECT_TRUE(told_.Nothing());

  SetActivePage(1);
  Bar(0, 0, 50, 50);
  OutTextXY(3, 3, "hidden");
  ClearDevice();
  Circle(30, 30, 10);
  EXPECT_TRUE(told_.Nothing());

  SetVisualPage(1);
  EXPECT_EQ(told_.flipped, 1);
  // A flip is told as a flip alone, without a changed box for the page that comes on show.
  EXPECT_TRUE(told_.changed.empty());
  PutPixel(2, 2, Blue);  // page 1 is on show now
  EXPECT_EQ(told_.changed.size(), 1u);
  // Page 0 is now the hidden one, so the same call that was told a moment ago adds nothing.
  SetActivePage(0);
  PutPixel(2, 2, Blue);
  EXPECT_EQ(told_.changed.size(), 1u);
}

// The colours the back end hears of once per change, and only for a change.
TEST_F(PagesTest, PaletteChangesAreToldOnceAndSameColoursNotAtAll) {
  told_ = Told{};
  SetPalette(3, Yellow);
  EXPECT_EQ(told_.recoloured, 1);
  SetPalette(3, Yellow);
  // The background is already 0, so this is no change and the count stays at 1.
  SetBkColor(0);
  SetRGBPalette(4, 0xAA, 0, 0);  // Red's own colour
  EXPECT_EQ(told_.recoloured, 1);
  SetBkColor(Blue);
  SetRGBPalette(3, 1, 2, 3);
  PaletteType all{};
  GetDefaultPalette(all);
  SetAllPalette(all);
  // One for the first SetPalette, then one each for SetBkColor, SetRGBPalette and SetAllPalette;
  // the last counts once however many entries it restores.
  EXPECT_EQ(told_.recoloured, 4);
  EXPECT_TRUE(told_.changed.empty());
}

// Every setting the library has, away from its default, on both pages.
void ChangeEverySetting() {
  SetActivePage(1);
  SetVisualPage(1);
  SetViewPort(5, 5, 30, 25, ClipOff);
  MoveTo(7, 8);
  SetColor(Cyan);
  SetBkColor(Red);
  SetPalette(9, Yellow);
  SetRGBPalette(10, 1, 2, 3);
  SetLineStyle(CenterLn, 0, ThickWidth);
  SetFillStyle(SlashFill, Green);
  SetTextStyle(DefaultFont, VertDir, 3);
  SetTextJustify(RightText, BottomText);
  SetWriteMode(XORPut);
  SetAspectRatio(3, 4);
  // A fatal assertion returns from this helper only, so the calling test runs on after a failure
  // here.
  ASSERT_EQ(GraphResult(), GrOk);
}

// What InitGraph leaves: the settings as the API reads them back.
void ExpectDefaultSettings() {
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  EXPECT_EQ(GetColor(), White);
  EXPECT_EQ(GetBkColor(), Black);
  ViewPortType view{};
  GetViewSettings(view);
  EXPECT_TRUE(view.x1 == 0 && view.y1 == 0 && view.x2 == GetMaxX() && view.y2 == GetMaxY() &&
              view.clip);
  LineSettingsType line{};
  GetLineSettings(line);
  EXPECT_TRUE(line.linestyle == SolidLn && line.pattern == 0xFFFF && line.thickness == NormWidth);
  FillSettingsType fill{};
  GetFillSettings(fill);
  EXPECT_TRUE(fill.pattern == SolidFill && fill.color == GetMaxColor());
  TextSettingsType text{};
  GetTextSettings(text);
  EXPECT_TRUE(text.font == DefaultFont && text.direction == HorizDir && text.charsize == 1 &&
              text.horiz == LeftText && text.vert == TopText);
  uint16_t xasp = 0, yasp = 0;
  GetAspectRatio(xasp, yasp);
  EXPECT_TRUE(xasp == 10000 && yasp == 10000);
  PaletteType palette{}, defaults{};
  GetPalette(palette);
  GetDefaultPalette(defaults);
  EXPECT_EQ(std::memcmp(&palette, &defaults, sizeof palette), 0);
  // Compares the actual colours behind the indices as well, which SetRGBPalette changes directly.
  EXPECT_EQ(
      std::memcmp(GetSurfaceView().palette, graph::DefaultPalette().data(), sizeof(graph::Palette)),
      0);
  EXPECT_EQ(graph::State().write_mode, CopyPut);
}

TEST_F(PagesTest, SetGraphModeGivesClearedPagesOfTheNewSizeAndEveryDefault) {
  const int16_t small = MemoryMode(40, 30);
  const int16_t large = MemoryMode(kW, kH);
  // The first switch shrinks the page from 96 x 64 to 40 x 30 and the second enlarges it again, so
  // both directions are covered.
  for (const int16_t mode : {small, large}) {
    ChangeEverySetting();
    Bar(0, 0, 20, 20);
    // Page 1 has its bar already; painting page 0 too means that each page has something to lose
    // in the switch.
    SetActivePage(0);
    Bar(0, 0, 20, 20);
    told_ = Told{};
    SetGraphMode(mode);
    ASSERT_EQ(GraphResult(), GrOk);
    EXPECT_EQ(graph::State().mode_number, mode);
    const int w = mode == small ? 40 : kW, h = mode == small ? 30 : kH;
    EXPECT_EQ(GetMaxX(), w - 1);
    EXPECT_EQ(GetMaxY(), h - 1);
    ExpectDefaultSettings();
    EXPECT_EQ(told_.switched, 1);
    // Page 1 was on show, so going back to page 0 is a real flip.
    EXPECT_EQ(told_.flipped, 1);
    // The order matters: ending with 0 leaves page 0 active, as the mode switch had it, for the
    // PutPixel below.
    for (const uint16_t page : {1, 0}) {  // both cleared; 0 active and on show
      SetActivePage(page);
      EXPECT_TRUE(testing_support::PaintedBox(0, 0, w - 1, h - 1).empty()) << page;
    }
    const SurfaceView view = GetSurfaceView();
    EXPECT_TRUE(view.width == w && view.height == h);
    PutPixel(1, 1, Red);
    EXPECT_EQ(Shown(1, 1), Red);
  }
}

TEST_F(PagesTest, SetGraphModeToAModeThereIsNotChangesNothing) {
  ChangeEverySetting();
  PutPixel(1, 1, Red);
  const std::vector<uint8_t> before = Snapshot();
  told_ = Told{};
  for (const int16_t mode : {-1, 5000}) {
    SetGraphMode(mode);
    EXPECT_EQ(GraphResult(), GrInvalidMode) << mode;
  }
  EXPECT_TRUE(told_.Nothing());
  EXPECT_EQ(told_.switched, 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(GetColor(), Cyan);
  EXPECT_EQ(GetBkColor(), Red);
  CloseGraph();
  // The mode itself exists, so what fails is the lack of open graphics.
  SetGraphMode(MemoryMode(kW, kH));
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
  RestoreCrtMode();
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
  GraphDefaults();
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
}

// RestoreCrtMode hides what shows the pages; drawing goes on, and the next
// SetGraphMode shows them again.
TEST_F(PagesTest, RestoreCrtModeHidesAndDrawingGoesOn) {
  RestoreCrtMode();
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(told_.hidden, 1);
  PutPixel(4, 4, Red);
  EXPECT_EQ(GetPixel(4, 4), Red);
  // Asking for the mode already set is still a full switch: it is told to the back end and clears
  // the page, so the red pixel is gone.
  SetGraphMode(graph::State().mode_number);
  EXPECT_EQ(told_.switched, 1);
  EXPECT_EQ(GetPixel(4, 4), 0);
}

TEST_F(PagesTest, GraphDefaultsResetsTheSettingsAndKeepsPixelsAndPages) {
  ChangeEverySetting();
  Bar(0, 0, 20, 20);
  const std::vector<uint8_t> page = Snapshot();
  told_ = Told{};
  GraphDefaults();
  ExpectDefaultSettings();
  EXPECT_EQ(Snapshot(), page);                                              // page 1, still on show
  // PaintedBox reads the active page. Nothing was ever drawn on page 0, so finding paint shows
  // that page 1 is still active.
  EXPECT_FALSE(testing_support::PaintedBox(0, 0, kW - 1, kH - 1).empty());  // and active
  // Several colours go back to their defaults, but the back end is told once for the whole reset.
  EXPECT_EQ(told_.recoloured, 1);
  EXPECT_EQ(told_.flipped, 0);
  EXPECT_TRUE(told_.changed.empty());
}

}  // namespace
