// Modes: the mode and driver queries, and the memory driver's 16-colour modes.
#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/screen_modes.h"
#include "offscreen.h"

namespace {

using testing_support::Snapshot;

void Open(int16_t mode) {
  int16_t driver = MemoryDriver;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), GrOk);
}

TEST(MemoryModes, SixteenAndTwoHundredFiftySixColoursAreModesOfTheirOwn) {
  const int16_t wide = MemoryMode(30, 20);
  const int16_t sixteen = MemoryMode(30, 20, 16);
  ASSERT_GE(wide, 0);
  ASSERT_GE(sixteen, 0);
  EXPECT_NE(wide, sixteen);
  EXPECT_EQ(MemoryMode(30, 20, 256), wide);
  EXPECT_EQ(MemoryMode(30, 20, 16), sixteen);
  for (int16_t colours : {0, 2, 15, 17, 255, -256})
    EXPECT_EQ(MemoryMode(30, 20, colours), GrInvalidMode) << colours;

  Open(sixteen);
  EXPECT_EQ(GetMaxColor(), 15);
  FillSettingsType fill{};
  GetFillSettings(fill);
  EXPECT_EQ(fill.color, 15);  // the mode's highest colour
  SetFillStyle(SolidFill, 16);
  EXPECT_EQ(GraphResult(), GrError);
  SetBkColor(16);
  EXPECT_EQ(GraphResult(), GrError);
  SetColor(0x1C);
  Line(0, 0, 3, 0);
  PutPixel(5, 5, 0xFF);
  EXPECT_EQ(GetPixel(2, 0), 0xC);
  EXPECT_EQ(GetPixel(5, 5), 0xF);
  for (uint8_t index : Snapshot()) ASSERT_LE(index, 15);
  CloseGraph();

  Open(wide);
  EXPECT_EQ(GetMaxColor(), 255);
  CloseGraph();
}

TEST(ModeQueries, TheOpenDriverAndMode) {
  MemoryMode(40, 30);
  const int16_t mode = MemoryMode(40, 30, 16);
  int16_t lo = 9, hi = 9;
  GetModeRange(MemoryDriver, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_GE(hi, mode);

  Open(mode);
  EXPECT_EQ(GetGraphMode(), mode);
  EXPECT_EQ(GetMaxMode(), hi);
  EXPECT_EQ(GetDriverName(), "Memory");
  EXPECT_EQ(GetModeName(mode), "40x30 16 colours");
  EXPECT_EQ(GetModeName(MemoryMode(1, 32767)), "1x32767 256 colours");
  EXPECT_EQ(GraphResult(), GrOk);
  for (int16_t unknown : {int16_t{-1}, static_cast<int16_t>(GetMaxMode() + 1)}) {
    EXPECT_EQ(GetModeName(unknown), "") << unknown;
    EXPECT_EQ(GraphResult(), GrError);
  }
  CloseGraph();

  EXPECT_EQ(GetGraphMode(), 0);
  EXPECT_EQ(GetMaxMode(), 0);
  EXPECT_EQ(GetModeName(mode), "");
  EXPECT_EQ(GetDriverName(), "");
  GetModeRange(MemoryDriver, lo, hi);  // a driver's range needs no open graphics
  EXPECT_EQ(lo, 0);
  EXPECT_GE(hi, mode);
}

TEST(ModeQueries, UnknownDriversHaveNoRange) {
  for (int16_t driver : {int16_t{Detect}, int16_t{3}, int16_t{-4}, int16_t{INT16_MAX}}) {
    int16_t lo = 9, hi = 9;
    GetModeRange(driver, lo, hi);
    EXPECT_EQ(lo, -1) << driver;
    EXPECT_EQ(hi, -1) << driver;
  }
}

// The desktop's range is what detection finds: -1, -1 without a display,
// else 0 to at least the mode DetectGraph picks.
TEST(ModeQueries, TheDesktopsRangeAgreesWithDetection) {
  int16_t driver = Detect, mode = 0;
  DetectGraph(driver, mode);
  GraphResult();
  int16_t lo = 9, hi = 9;
  GetModeRange(DesktopDriver, lo, hi);
  if (driver == DesktopDriver) {
    EXPECT_EQ(lo, 0);
    EXPECT_GE(hi, mode);
  } else {
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, -1);
  }
}

void SetScaleVariable(const char* value) {
#ifdef _WIN32
  _putenv_s("GRAPH_SCALE", value != nullptr ? value : "");  // "" removes it
#else
  if (value != nullptr)
    setenv("GRAPH_SCALE", value, 1);
  else
    unsetenv("GRAPH_SCALE");
#endif
}

// The whole scale a window shows a mode at, against the client area of a
// maximized window, and GRAPH_SCALE forcing one.
TEST(WindowScale, TheLargestWholeScaleThatFitsOrTheOneForced) {
  struct Case {
    const char* forced;  // GRAPH_SCALE, or null for none
    graph::Mode mode;
    int width, height;
    int scale;
  } cases[] = {
      {nullptr, {640, 480}, 1920, 1080, 2},
      {nullptr, {640, 480}, 1920, 1055, 2},
      {nullptr, {640, 480}, 1279, 1080, 1},
      {nullptr, {320, 200}, 1920, 1080, 5},
      {nullptr, {640, 200}, 3840, 2160, 6},
      {nullptr, {1280, 1024}, 1600, 975, 1},  // larger than the area: not made smaller
      {nullptr, {160, 100}, 7680, 4320, graph::kMaxScale},
      {nullptr, {1600, 975, 256, true}, 1600, 975, 1},
      {"1", {640, 480}, 1920, 1080, 1},
      {"3", {640, 480}, 1920, 1080, 3},
      {"3", {1600, 975, 256, true}, 1600, 975, 1},  // the maximized mode is never scaled
      {"0", {640, 480}, 1920, 1080, 2},
      {"two", {640, 480}, 1920, 1080, 2},
      {"2x", {640, 480}, 1920, 1080, 2},
      {"", {640, 480}, 1920, 1080, 2},
      {"99", {640, 480}, 1920, 1080, 2},
  };
  for (const Case& c : cases) {
    SetScaleVariable(c.forced);
    EXPECT_EQ(graph::ScaleFor(c.mode, c.width, c.height), c.scale)
        << (c.forced ? c.forced : "(none)") << " " << c.mode.width << "x" << c.mode.height << " in "
        << c.width << "x" << c.height;
  }
  SetScaleVariable(nullptr);
}

}  // namespace
