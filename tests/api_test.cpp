// The public API: defaults, argument checks and result codes, and what
// happens without open graphics.
#include <graph/graph.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "api/drivers.h"
#include "api/state.h"
#include "backend/backend.h"
#include "offscreen.h"
#include "sheet.h"
#include "stroked_fixture.h"

#ifndef _WIN32
#include "address_space.h"
#endif

namespace {

using testing_support::OpenOffscreen;
using testing_support::PaintedBox;

class ApiTest : public testing_support::OffscreenTest<64, 48> {
 protected:
  testing_support::InEmptyFolder folder_;
};

TEST_F(ApiTest, InitGraphClearsTheSurfaceAndResetsEverySetting) {
  SetColor(4);
  SetLineStyle(DottedLn, 0, ThickWidth);
  SetFillStyle(HatchFill, 2);
  SetTextStyle(DefaultFont, VertDir, 3);
  SetTextJustify(CenterText, BottomText);
  MoveTo(10, 10);
  LineTo(40, 10);

  OpenOffscreen(64, 48);
  EXPECT_TRUE(PaintedBox(0, 0, 63, 47).empty());
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetMaxColor(), 255);
  // Solid, thin lines in colour 15.
  MoveTo(0, 5);
  LineTo(31, 5);
  for (int x = 0; x <= 31; ++x) ASSERT_EQ(GetPixel(x, 5), 15);
  EXPECT_TRUE(PaintedBox(0, 4, 63, 4).empty() && PaintedBox(0, 6, 63, 6).empty());
  // Solid fill in the highest colour.
  Bar(0, 10, 3, 12);
  EXPECT_EQ(GetPixel(0, 10), 255);
  EXPECT_EQ(GetPixel(3, 12), 255);
  // Horizontal built-in text at size 1, left/top.
  EXPECT_EQ(TextWidth("abc"), 24);
  EXPECT_EQ(TextHeight("abc"), 8);
  MoveTo(0, 20);
  OutText("abc");
  EXPECT_EQ(GetX(), 24);
  EXPECT_TRUE(testing_support::Inside(PaintedBox(0, 14, 63, 47), 0, 20, 23, 27));
}

TEST_F(ApiTest, GraphResultReturnsTheLastCodeOnceThenOk) {
  SetTextJustify(3, 0);
  EXPECT_EQ(GraphResult(), GrError);
  EXPECT_EQ(GraphResult(), GrOk);
}

// Each invalid call leaves its code and changes nothing.
TEST_F(ApiTest, InvalidArgumentsLeaveTheirCodeAndChangeNothing) {
  struct Case {
    const char* what;
    void (*call)();
    int16_t code;
  };
  const Case cases[] = {
      {"line style 5", [] { SetLineStyle(5, 0, NormWidth); }, GrError},
      {"thickness 2", [] { SetLineStyle(DottedLn, 0, 2); }, GrError},
      {"thickness 0", [] { SetLineStyle(DottedLn, 0, 0); }, GrError},
      {"fill pattern 13", [] { SetFillStyle(13, 1); }, GrError},
      {"fill colour 256", [] { SetFillStyle(HatchFill, 256); }, GrError},
      {"user fill colour 256",
       [] {
         SetFillPattern({1, 2, 3, 4, 5, 6, 7, 8}, 256);
       },
       GrError},
      {"font 11", [] { SetTextStyle(11, VertDir, 4); }, GrInvalidFontNum},
      {"horizontal justification 3", [] { SetTextJustify(3, TopText); }, GrError},
      {"vertical justification 3", [] { SetTextJustify(LeftText, 3); }, GrError},
      {"write mode 2", [] { SetWriteMode(2); }, GrError},
      {"aspect 0 wide", [] { SetAspectRatio(0, 5); }, GrError},
      {"aspect 0 high", [] { SetAspectRatio(5, 0); }, GrError},
      {"viewport past the surface", [] { SetViewPort(0, 0, 64, 47, ClipOn); }, GrError},
      {"background 256", [] { SetBkColor(256); }, GrError},
  };
  for (const Case& c : cases) {
    OpenOffscreen(64, 48);
    c.call();
    EXPECT_EQ(GraphResult(), c.code) << c.what;
    // Everything still at its default: solid thin line, solid fill in 255, 8x8 left/top text.
    MoveTo(0, 5);
    LineTo(15, 5);
    Bar(0, 10, 0, 10);
    MoveTo(0, 20);
    OutText("W");
    EXPECT_EQ(GetPixel(1, 5), 15) << c.what;
    EXPECT_EQ(GetPixel(0, 6), 0) << c.what;
    EXPECT_EQ(GetPixel(0, 10), 255) << c.what;
    EXPECT_EQ(GetX(), 8) << c.what;
    EXPECT_TRUE(testing_support::Inside(PaintedBox(0, 14, 63, 47), 0, 20, 7, 27)) << c.what;
    // Copy mode, square aspect, the whole surface, a black background.
    Line(40, 40, 40, 40);
    Line(40, 40, 40, 40);
    EXPECT_EQ(GetPixel(40, 40), 15) << c.what;
    uint16_t xasp = 0, yasp = 0;
    GetAspectRatio(xasp, yasp);
    EXPECT_EQ(xasp, yasp) << c.what;
    ViewPortType view{};
    GetViewSettings(view);
    EXPECT_EQ(view.x2, 63) << c.what;
    EXPECT_EQ(GetBkColor(), 0) << c.what;
  }
}

TEST_F(ApiTest, SettingsReadBackAsSet) {
  SetLineStyle(UserBitLn, 0x1234, ThickWidth);
  LineSettingsType line{};
  GetLineSettings(line);
  EXPECT_EQ(line.linestyle, UserBitLn);
  EXPECT_EQ(line.pattern, 0x1234);
  EXPECT_EQ(line.thickness, ThickWidth);
  SetLineStyle(DottedLn, 0x1234, NormWidth);  // a predefined style: its own mask
  GetLineSettings(line);
  EXPECT_EQ(line.pattern, 0xCCCC);

  FillSettingsType fill{};
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, SolidFill);
  EXPECT_EQ(fill.color, 255);
  const uint8_t rows[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  SetFillPattern(rows, 9);
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, UserFill);
  EXPECT_EQ(fill.color, 9);
  uint8_t back[8] = {};
  GetFillPattern(back);
  EXPECT_TRUE(std::equal(std::begin(rows), std::end(rows), std::begin(back)));

  SetColor(300);
  EXPECT_EQ(GetColor(), 300);
  SetBkColor(3);
  EXPECT_EQ(GetBkColor(), 3);
  SetAspectRatio(4, 3);
  uint16_t xasp = 0, yasp = 0;
  GetAspectRatio(xasp, yasp);
  EXPECT_EQ(xasp, 4);
  EXPECT_EQ(yasp, 3);
}

TEST(GraphErrorMsg, EveryCodeHasItsOwnMessage) {
  std::set<std::string> seen;
  for (int16_t code = 0; code >= -14; --code) {
    const std::string text = GraphErrorMsg(code);
    EXPECT_NE(text, "Unknown error") << code;
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_TRUE(seen.insert(text).second) << code << " says what another code says";
  }
  for (int16_t code : {1, -15, 100, -32768, 32767}) EXPECT_EQ(GraphErrorMsg(code), "Unknown error");
  EXPECT_EQ(GraphErrorMsg(GrFontNotFound), "Font file not found");
}

TEST_F(ApiTest, UserLineStyleAndUserFillUseTheGivenBits) {
  SetLineStyle(UserBitLn, 0x8001, NormWidth);
  MoveTo(0, 0);
  LineTo(31, 0);
  for (int x = 0; x <= 31; ++x) EXPECT_EQ(GetPixel(x, 0), (x % 16 == 0 || x % 16 == 15) ? 15 : 0);

  SetFillPattern({0x80, 0, 0, 0, 0, 0, 0, 0x01}, 9);
  Bar(8, 8, 23, 23);
  EXPECT_EQ(GetPixel(8, 8), 9);
  EXPECT_EQ(GetPixel(16, 8), 9);
  EXPECT_EQ(GetPixel(15, 15), 9);
  EXPECT_EQ(GetPixel(9, 8), 0);
  SetFillStyle(UserFill, 2);  // the user pattern stays selected under another colour
  Bar(8, 8, 8, 8);
  EXPECT_EQ(GetPixel(8, 8), 2);
}

TEST_F(ApiTest, TextStyleNormalisesDirectionAndSize) {
  SetTextStyle(DefaultFont, VertDir, 3);
  SetTextStyle(DefaultFont, 7, 0);  // direction 7 counts as horizontal, size 0 as 1
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(TextWidth("ab"), 16);
  MoveTo(0, 0);
  OutText("ab");
  EXPECT_EQ(GetX(), 16);
  SetTextStyle(DefaultFont, HorizDir, 15);  // the built-in font stops at 10
  EXPECT_EQ(TextWidth("ab"), 160);
}

TEST_F(ApiTest, MissingFontFileFallsBackKeepingDirectionAndSize) {
  SetTextStyle(GothicFont, VertDir, 2);
  EXPECT_EQ(GraphResult(), GrFontNotFound);
  EXPECT_EQ(TextWidth("ab"), 32);  // built-in font at size 2
  MoveTo(40, 0);
  OutText("ab");  // vertical: drawn left of the anchor, below it, position kept
  EXPECT_EQ(GetX(), 40);
  EXPECT_TRUE(testing_support::Inside(PaintedBox(0, 0, 63, 47), 24, 1, 39, 32));
}

// Each failure leaves its result code and a sentence saying why, naming the
// file as the program gave it: from below (files, fonts) and from the call's
// own checks alike. GraphResult leaves the sentence, and so does a call that
// succeeds: it stays until the next failure.
TEST_F(ApiTest, AFailureKeepsItsSentenceUntilTheNext) {
  SaveImageFile("whole.png", 0, 0, 63, 47);
  std::ifstream saved(folder_.path() / "whole.png", std::ios::binary);
  std::vector<uint8_t> cut((std::istreambuf_iterator<char>(saved)),
                           std::istreambuf_iterator<char>());
  ASSERT_GT(cut.size(), 40u);
  const std::string whole = std::to_string(cut.size());
  cut.resize(cut.size() - 4);  // within the end chunk, whose end is the file's
  const std::string half = std::to_string(cut.size());
  testing_support::WriteFile(folder_.path() / "photo.png", cut);
  testing_support::WriteFile(folder_.path() / "junk.png", {'j', 'u', 'n', 'k'});
  // A header of 40000x300 alone, checksum and all.
  testing_support::WriteFile(
      folder_.path() / "big.png",
      {0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
       0,    0x9C, 0x40, 0,   0,    1,    0x2C, 8,    2, 0, 0, 0,  0x2F, 0x47, 0x41, 0x8F});
  struct Case {
    std::function<void()> call;
    int16_t code;
    std::string sentence;
  };
  const Case cases[] = {
      {[] { LoadImageFile("missing.png", 0, 0); }, GrFileNotFound, "missing.png: no such file"},
      {[] { LoadImageFile("junk.png", 0, 0); }, GrIOerror, "junk.png: not a PNG or BMP file"},
      {[] { LoadImageFile("photo.png", 0, 0); }, GrIOerror,
       "photo.png: truncated after " + half + " of " + whole + " bytes"},
      {[] { LoadImageFile("big.png", 0, 0); }, GrIOerror,
       "big.png: 40000x300 is larger than 16384 pixels on a side"},
      {[] { SaveImageFile("no folder/out.png", 0, 0, 9, 9); }, GrIOerror,
       "no folder/out.png: cannot write: No such file or directory"},
      {[] { SaveImageFile("out.gif", 0, 0, 9, 9); }, GrError,
       "out.gif: cannot write: the name ends in neither .png nor .bmp"},
      {[] { SetTextStyle(GothicFont, HorizDir, 1); }, GrFontNotFound, "GOTH.CHR: no such file"},
      {[] { SetTextStyle(99, HorizDir, 1); }, GrInvalidFontNum,
       "SetTextStyle: font 99 is none of 0 to 10"},
      {[] { SetFillStyle(99, 1); }, GrError, "SetFillStyle: fill pattern 99 is none of 0 to 12"},
      {[] { SetFillStyle(SolidFill, 256); }, GrError,
       "SetFillStyle: colour 256 is above the mode's 255"},
      {[] { SetViewPort(0, 0, 64, 10, true); }, GrError,
       "SetViewPort: (0, 0)-(64, 10) is not a rectangle within the 64x48 page"},
      {[] { SetVisualPage(2); }, GrError, "SetVisualPage: page 2 is not 0 or 1"},
      {[] { SetGraphMode(999); }, GrInvalidMode,
       "the Memory driver has no mode 999 (its modes are 0 to " + std::to_string(GetMaxMode()) +
           ")"},
      {[] {
         PushMouse(MouseEvent{9, 0, 0, 0});
       },
       GrError, "PushMouse: event kind 9 is none of 1 to 5"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(GraphResult(), c.code) << c.sentence;
    EXPECT_EQ(GraphErrorDetail(), c.sentence);  // GraphResult leaves it
    SetColor(1);                                // and so does a call that succeeds
    EXPECT_EQ(GraphErrorDetail(), c.sentence);
  }
}

TEST_F(ApiTest, UnknownModesAndDriversLeaveGraphicsClosed) {
  int16_t driver = MemoryDriver, mode = 999;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), GrInvalidMode);
  EXPECT_EQ(GetSurfaceView().pixels, nullptr);
  driver = 77;
  mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_NE(GraphResult(), GrOk);
  EXPECT_EQ(GetSurfaceView().pixels, nullptr);
  EXPECT_EQ(MemoryMode(0, 10), GrInvalidMode);
  EXPECT_EQ(MemoryMode(10, -1), GrInvalidMode);
}

TEST(NoGraphics, TextDrawsNothingAndSettingsStillWork) {
  CloseGraph();
  MoveTo(3, 4);
  OutText("nothing");
  SetColor(3);
  // Queries without graphics say zero.
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  EXPECT_EQ(GetMaxX(), 0);
  EXPECT_EQ(GetMaxY(), 0);
  EXPECT_EQ(GetMaxColor(), 0);
  EXPECT_EQ(GetPixel(3, 4), 0);
}

// The background colour is the open mode's: without graphics there is none
// to set, and the value is not kept for later.
TEST(NoGraphics, SettingTheBackgroundColourIsNoInitGraph) {
  CloseGraph();
  SetBkColor(3);
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
  testing_support::OpenOffscreen(16, 16);
  EXPECT_EQ(GetBkColor(), 0);
  CloseGraph();
}

// The end points of an arc reaching past 32767 (or -32768) are given as the
// nearest values 16 bits hold, not wrapped round.
TEST(ArcCoords, EndPointsPastSixteenBitsAreClamped) {
  testing_support::OpenOffscreen(16, 16);
  Arc(30000, 100, 0, 90, 10000);
  ArcCoordsType arc{};
  GetArcCoords(arc);
  EXPECT_EQ(arc.x, 30000);
  EXPECT_EQ(arc.xstart, 32767);  // 40000
  EXPECT_EQ(arc.ystart, 100);
  EXPECT_EQ(arc.xend, 30000);
  EXPECT_EQ(arc.yend, -9900);
  Ellipse(-30000, -30000, 180, 270, 10000, 10000);
  GetArcCoords(arc);
  EXPECT_EQ(arc.xstart, -32768);  // -40000
  EXPECT_EQ(arc.yend, -20000);
  EXPECT_EQ(arc.xend, -30000);
  CloseGraph();
}

TEST(NoGraphics, SettingsQueriesSayZero) {
  testing_support::OpenOffscreen(16, 16);
  SetColor(3);
  SetBkColor(2);
  Arc(8, 8, 0, 90, 5);
  CloseGraph();
  EXPECT_EQ(GetColor(), 0);
  EXPECT_EQ(GetBkColor(), 0);
  LineSettingsType line{1, 1, 1};
  GetLineSettings(line);
  EXPECT_EQ(line.linestyle + line.pattern + line.thickness, 0);
  FillSettingsType fill{1, 1};
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern + fill.color, 0);
  uint8_t rows[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  GetFillPattern(rows);
  EXPECT_EQ(std::count(std::begin(rows), std::end(rows), 0), 8);
  ViewPortType view{1, 1, 1, 1, true};
  GetViewSettings(view);
  EXPECT_EQ(view.x1 + view.y1 + view.x2 + view.y2, 0);
  EXPECT_FALSE(view.clip);
  ArcCoordsType arc{1, 1, 1, 1, 1, 1};
  GetArcCoords(arc);
  EXPECT_EQ(arc.x + arc.y + arc.xstart + arc.ystart + arc.xend + arc.yend, 0);
  uint16_t xasp = 1, yasp = 1;
  GetAspectRatio(xasp, yasp);
  EXPECT_EQ(xasp + yasp, 0);
  EXPECT_EQ(GetMaxX(), 0);
  EXPECT_EQ(GetMaxY(), 0);
  SetViewPort(0, 0, 1, 1, ClipOn);  // no surface to place it on
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
}

// Every setting without graphics: nothing to set, GrNoInitGraph; what was
// set before stays out of reach until InitGraph sets the defaults.
TEST(NoGraphics, SettingsChangeNothingAndSayGraphicsAreNotOpen) {
  const uint8_t rows[8] = {};
  const PaletteType palette{};
  const std::vector<std::pair<const char*, std::function<void()>>> kSettings = {
      {"MoveTo", [] { MoveTo(1, 2); }},
      {"MoveRel", [] { MoveRel(1, 2); }},
      {"SetColor", [] { SetColor(3); }},
      {"SetLineStyle", [] { SetLineStyle(DottedLn, 0, ThickWidth); }},
      {"SetFillStyle", [] { SetFillStyle(HatchFill, 2); }},
      {"SetFillPattern", [&] { SetFillPattern(rows, 2); }},
      {"SetWriteMode", [] { SetWriteMode(XORPut); }},
      {"SetTextStyle", [] { SetTextStyle(DefaultFont, VertDir, 2); }},
      {"SetTextJustify", [] { SetTextJustify(CenterText, CenterText); }},
      {"SetUserCharSize", [] { SetUserCharSize(1, 2, 3, 4); }},
      {"SetAspectRatio", [] { SetAspectRatio(1, 2); }},
      {"SetViewPort", [] { SetViewPort(0, 0, 1, 1, ClipOn); }},
      {"SetActivePage", [] { SetActivePage(1); }},
      {"SetVisualPage", [] { SetVisualPage(1); }},
      {"SetPalette", [] { SetPalette(1, 2); }},
      {"SetAllPalette", [&] { SetAllPalette(palette); }},
      {"SetRGBPalette", [] { SetRGBPalette(1, 2, 3, 4); }},
      {"SetBkColor", [] { SetBkColor(2); }},
      {"SetGraphMode", [] { SetGraphMode(0); }},
      {"RestoreCrtMode", [] { RestoreCrtMode(); }},
      {"GraphDefaults", [] { GraphDefaults(); }},
  };
  testing_support::OpenOffscreen(16, 16);
  CloseGraph();
  for (const auto& [name, set] : kSettings) {
    set();
    EXPECT_EQ(GraphResult(), GrNoInitGraph) << name;
  }
  // Text without graphics draws nothing and leaves no result.
  OutText("text");
  OutTextXY(1, 1, "text");
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(GetX(), 0);
}

constexpr const char* kNotInGraphics =
    "^Error: Not in graphics mode \\(use InitGraph and test GraphResult afterwards\\)\n$";

TEST(NoGraphicsDeathTest, DrawingEndsTheProcessWithOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const PointType p[3] = {{0, 0}, {5, 0}, {0, 5}};
  const std::vector<std::pair<const char*, std::function<void()>>> kDrawing = {
      {"Bar", [] { Bar(0, 0, 1, 1); }},
      {"LineTo", [] { LineTo(5, 5); }},
      {"LineRel", [] { LineRel(5, 5); }},
      {"Line", [] { Line(0, 0, 5, 5); }},
      {"PutPixel", [] { PutPixel(0, 0, 1); }},
      {"Rectangle", [] { Rectangle(0, 0, 5, 5); }},
      {"DrawPoly", [&] { DrawPoly(3, p); }},
      {"DrawPoly, too few points", [&] { DrawPoly(1, p); }},
      {"Circle", [] { Circle(5, 5, 2); }},
      {"Arc", [] { Arc(5, 5, 0, 90, 2); }},
      {"Ellipse", [] { Ellipse(5, 5, 0, 90, 2, 3); }},
      {"FillEllipse", [] { FillEllipse(5, 5, 2, 3); }},
      {"PieSlice", [] { PieSlice(5, 5, 0, 90, 2); }},
      {"Sector", [] { Sector(5, 5, 0, 90, 2, 3); }},
      {"FillPoly", [&] { FillPoly(3, p); }},
      {"Bar3D", [] { Bar3D(0, 0, 5, 5, 2, true); }},
      {"FloodFill", [] { FloodFill(1, 1, 15); }},
      {"ClearViewPort", [] { ClearViewPort(); }},
      {"ClearDevice", [] { ClearDevice(); }},
      {"PutImage",
       [] {
         const uint8_t image[5] = {0, 0, 0, 0, 1};
         PutImage(0, 0, image, CopyPut);
       }},
  };
  for (const auto& [name, draw] : kDrawing)
    EXPECT_EXIT(draw(), ::testing::ExitedWithCode(1), kNotInGraphics) << name;
}

// The sheet's first steps after a failed open: labels draw nothing, the first bar ends it.
void FirstFillSampleAfterAFailedOpen() {
  int16_t driver = MemoryDriver, mode = 999;
  InitGraph(driver, mode, "");
  MoveTo(10, 10);
  OutText("label");
  SetFillStyle(EmptyFill, 15);
  Bar(10, 20, 110, 120);
  std::exit(0);
}

TEST(NoGraphicsDeathTest, FirstBarOfAFailedOpenEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FirstFillSampleAfterAFailedOpen(), ::testing::ExitedWithCode(1), kNotInGraphics);
}

#ifndef _WIN32  // resource limits of this kind are POSIX's

// Memory and threads that cannot be had. The address space is limited for a
// child process only.
using testing_support::kSanitized;
using testing_support::LimitAddressSpace;
using testing_support::Require;

void OpenMoreThanTheMemoryHolds() {
  OpenOffscreen(64, 48);
  const rlimit old = LimitAddressSpace(256u << 20);
  int16_t driver = MemoryDriver, mode = MemoryMode(32767, 32767);  // a GiB of pixels
  InitGraph(driver, mode, "");
  Require(GraphResult() == GrNoLoadMem, "InitGraph did not leave GrNoLoadMem");
  Require(GetSurfaceView().pixels == nullptr, "graphics still open");
  setrlimit(RLIMIT_AS, &old);
  OpenOffscreen(64, 48);  // and the next open works
  Require(GetSurfaceView().pixels != nullptr && GetPixel(0, 0) == 0, "the next open failed");
  std::_Exit(0);
}

// A switch to a mode whose pages do not fit: GrNoLoadMem, and the pages,
// pixels and settings of the mode in use stay as they were.
void SwitchToMoreThanTheMemoryHolds() {
  OpenOffscreen(64, 48);
  PutPixel(3, 3, 9);
  SetColor(4);
  const int16_t huge = MemoryMode(32767, 32767);  // a GiB a page
  const rlimit old = LimitAddressSpace(256u << 20);
  SetGraphMode(huge);
  const int16_t result = GraphResult();
  setrlimit(RLIMIT_AS, &old);
  Require(result == GrNoLoadMem, "SetGraphMode did not leave GrNoLoadMem");
  Require(GetMaxX() == 63 && GetMaxY() == 47, "the surface changed size");
  Require(GetPixel(3, 3) == 9 && GetColor() == 4, "the pixels or settings changed");
  std::_Exit(0);
}

// Takes all the memory the process can still get, until `held` (with room
// reserved beforehand) lets it go.
void UseUpTheMemory(std::vector<std::unique_ptr<char[]>>& held) {
  for (size_t size : {size_t{1} << 16, size_t{1} << 12, size_t{64}, size_t{16}}) {
    try {
      while (held.size() < held.capacity()) held.push_back(std::make_unique<char[]>(size));
    } catch (const std::bad_alloc&) {
    }
  }
}

// Selecting a stroked font with no memory left to read its file: the
// built-in font at the size asked for, and the next selection reads the file.
void SelectAFontWithNoMemoryLeft() {
  {  // the folder goes when this block ends, before the process does
    testing_support::InEmptyFolder folder;
    testing_support::WriteFile("TRIP.CHR", testing_support::TinyFontFile());
    OpenOffscreen(64, 48);
    std::vector<std::unique_ptr<char[]>> held;
    held.reserve(1 << 20);
    const rlimit old = LimitAddressSpace(0);
    UseUpTheMemory(held);
    SetTextStyle(TriplexFont, HorizDir, 4);
    const int16_t result = GraphResult();
    held.clear();
    setrlimit(RLIMIT_AS, &old);
    Require(result == GrNoFontMem, "SetTextStyle did not leave GrNoFontMem");
    Require(TextHeight("A") == 32, "not the built-in font at size 4");
    SetTextStyle(TriplexFont, HorizDir, 4);
    Require(GraphResult() == GrOk && TextHeight("A") == 14, "the font was not read again");
  }
  std::_Exit(0);
}

// Detection starts the window's thread (it measures the desktop); with no
// room for the thread's stack that cannot be done.
void DetectWithoutRoomForAThread() {
  const rlimit old = LimitAddressSpace(512u << 10);
  int16_t driver = Detect, mode = 3;
  DetectGraph(driver, mode);
  Require(GraphResult() == GrError, "DetectGraph did not leave GrError");
  Require(driver == GrError && mode == 0, "DetectGraph did not say why");
  driver = DesktopDriver;
  mode = 0;
  InitGraph(driver, mode, "");
  Require(GraphResult() == GrError, "InitGraph did not leave GrError");
  Require(GetSurfaceView().pixels == nullptr, "graphics open");
  setrlimit(RLIMIT_AS, &old);
  OpenOffscreen(64, 48);
  Require(GetSurfaceView().pixels != nullptr, "the next open failed");
  std::_Exit(0);
}

// The sheet's run when the window's thread cannot start: as for graphics
// that cannot start, the first bar ends it with the one line.
void RunTheSheetWithoutRoomForAThread() {
  LimitAddressSpace(512u << 10);
  int16_t driver = Detect, mode = 0;
  DetectGraph(driver, mode);
  InitGraph(driver, mode, "");
  sheet::DrawSheet();
  std::_Exit(0);
}

bool HasDesktopDriver() {
  for (graph::Driver* d : graph::Drivers())
    if (d->Id() == DesktopDriver) return true;
  return false;
}

// A process of its own, where nothing has failed yet: no sentence. Then no
// display: the program learns why, whether it detects or names the driver.
void OpenWithoutADisplay() {
  Require(GraphErrorDetail().empty(), "a sentence before any failure");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
#ifdef GRAPH_TEST_DESKTOP_X11
  const std::string why = "cannot open the display: DISPLAY is not set";
#else
  const std::string why = "cannot open the display: ";  // then the window system's words
#endif
  for (const int16_t asked : {int16_t{Detect}, int16_t{DesktopDriver}}) {
    int16_t driver = asked, mode = 0;
    InitGraph(driver, mode, "");
    Require(GraphResult() == GrNotDetected, "no display is not GrNotDetected");
    Require(
        GraphErrorDetail().rfind(why, 0) == 0 && (why.back() == ' ' || GraphErrorDetail() == why),
        "no display's sentence");
  }
  std::_Exit(0);
}

TEST(NoDisplayDeathTest, SaysWhyThereIsNoMode) {
  if (!HasDesktopDriver()) GTEST_SKIP() << "built without the desktop back end";
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
  EXPECT_EXIT(OpenWithoutADisplay(), ::testing::ExitedWithCode(0), "");
}

TEST(ResourcesDeathTest, NoMemoryIsAResultCodeAndGraphicsStayClosed) {
  if (kSanitized) GTEST_SKIP() << "a limited address space and the sanitizers do not go together";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OpenMoreThanTheMemoryHolds(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(SwitchToMoreThanTheMemoryHolds(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(SelectAFontWithNoMemoryLeft(), ::testing::ExitedWithCode(0), "");
}

TEST(ResourcesDeathTest, NoThreadForTheWindowIsGrErrorAndTheSheetEndsAsWithoutGraphics) {
  if (kSanitized) GTEST_SKIP() << "a limited address space and the sanitizers do not go together";
  if (!HasDesktopDriver()) GTEST_SKIP() << "built without the desktop back end";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  rlimit stack{};
  getrlimit(RLIMIT_STACK, &stack);  // threads' stacks are this size, 2 MiB when unlimited
  if (stack.rlim_cur != RLIM_INFINITY && stack.rlim_cur < (1u << 20))
    GTEST_SKIP() << "threads' stacks are small enough to fit";
  EXPECT_EXIT(DetectWithoutRoomForAThread(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(RunTheSheetWithoutRoomForAThread(), ::testing::ExitedWithCode(1), kNotInGraphics);
}

#endif

}  // namespace
