// Modes: the mode and driver queries, and the memory driver's 16-colour modes.
#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/state.h"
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

// WindowMode's numbers: one per size and colours, kept, and none of a
// driver's list; what is no window mode is GrInvalidMode.
TEST(WindowModes, ANumberOfItsOwnForEachSize) {
  const int16_t wide = WindowMode(1000, 700);
  const int16_t sixteen = WindowMode(1000, 700, 16);
  const int16_t maximized = WindowMode(0, 0);
  const int16_t largest = WindowMode(32767, 32767);
  const std::vector<int16_t> numbers = {wide, sixteen, maximized, largest};
  for (size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_GE(numbers[i], graph::kFirstWindowMode) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(numbers[i], numbers[j]) << i << " " << j;
  }
  EXPECT_EQ(WindowMode(1000, 700, 256), wide);
  EXPECT_EQ(WindowMode(0, 0, 256), maximized);

  struct Bad {
    int16_t width, height;
    int32_t colours;
  } bad[] = {{-1, 700, 256},    {1000, -1, 256},          {-32768, -32768, 256},
             {1000, 700, 0},    {1000, 700, 15},          {1000, 700, 2},
             {1000, 700, -256}, {1000, 700, 65536 + 256}, {0, 0, TrueColours + 1}};
  for (const Bad& b : bad)
    EXPECT_EQ(WindowMode(b.width, b.height, b.colours), GrInvalidMode)
        << b.width << "x" << b.height << " " << b.colours;

  // Windows are the desktop's: the offscreen driver has no such mode.
  int16_t driver = MemoryDriver, mode = wide;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), GrInvalidMode);
  Open(MemoryMode(40, 30));
  EXPECT_GT(wide, GetMaxMode());
  SetGraphMode(wide);
  EXPECT_EQ(GraphResult(), GrInvalidMode);
  EXPECT_EQ(GetMaxX(), 39);
  EXPECT_EQ(GetModeName(wide), "");
  EXPECT_EQ(GraphResult(), GrError);
  CloseGraph();
}

// A driver of windows of any size on a desktop whose maximized client area
// is 1600x981, standing in for the one graphics were opened with.
class AnySizeDriver final : public graph::Driver {
 public:
  int16_t Id() const override { return DesktopDriver; }
  const char* Name() const override { return "Desktop"; }
  bool Detectable() const override { return false; }
  bool AnySize() const override { return true; }
  std::vector<graph::Mode> Modes() override { return graph::ScreenModes(1600, 981); }
  graph::Result<std::shared_ptr<graph::Backend>> Open(const graph::Mode&, const graph::Screen&,
                                                      graph::InputQueue&) override {
    return graph::Status(graph::Failure::kSystem, "not opened in this test");
  }
};

// The numbers name and switch to windows of their size; a side of 0 is the
// maximized window's.
TEST(WindowModes, NamedAndSwitchedToLikeTheListedModes) {
  Open(MemoryMode(40, 30));
  AnySizeDriver any_size;
  graph::Driver* const opened_with = graph::State().driver;
  graph::State().driver = &any_size;
  struct Case {
    int16_t width, height;
    int32_t colours;
    const char* name;
    int page_width, page_height;
  } cases[] = {
      {1000, 700, 256, "1000x700 256 colours", 1000, 700},
      {1000, 700, 16, "1000x700 16 colours", 1000, 700},
      {0, 0, 256, "1600x981 256 colours", 1600, 981},
      {0, 0, 16, "1600x981 16 colours", 1600, 981},
      {0, 700, 256, "1600x700 256 colours", 1600, 700},
      {1000, 0, 256, "1000x981 256 colours", 1000, 981},
      {2000, 1200, 256, "2000x1200 256 colours", 2000, 1200},
      {1, 1, 256, "1x1 256 colours", 1, 1},
      {1000, 700, TrueColours, "1000x700 16M colours", 1000, 700},
      {0, 0, TrueColours, "1600x981 16M colours", 1600, 981},
  };
  for (const Case& c : cases) {
    const int16_t mode = WindowMode(c.width, c.height, c.colours);
    EXPECT_GT(mode, GetMaxMode()) << c.name;
    EXPECT_EQ(GetModeName(mode), c.name);
    SetGraphMode(mode);
    EXPECT_EQ(GraphResult(), GrOk) << c.name;
    EXPECT_EQ(GetGraphMode(), mode) << c.name;
    EXPECT_EQ(GetMaxX() + 1, c.page_width) << c.name;
    EXPECT_EQ(GetMaxY() + 1, c.page_height) << c.name;
    EXPECT_EQ(GetMaxColor(),
              c.colours == TrueColours ? RGBColour(255, 255, 255) : uint32_t(c.colours - 1))
        << c.name;
  }
  EXPECT_EQ(GetModeName(static_cast<int16_t>(graph::kFirstWindowMode + 0x3FFF)), "");
  EXPECT_EQ(GraphResult(), GrError);
  graph::State().driver = opened_with;
  CloseGraph();
}

// The window of a size asked for on a 1600x981 desktop, and the scale it
// shows at: the one rule for every mode, a window too large shown at 1.
TEST(WindowModes, OpenAtTheScaleOfTheListedModes) {
  struct Case {
    graph::Mode asked;
    graph::Mode mode;
    int scale;
  } cases[] = {
      {{1000, 700}, {1000, 700}, 1},
      {{800, 490, 16}, {800, 490, 16}, 2},
      {{320, 200}, {320, 200}, 4},
      {{50, 40}, {50, 40}, graph::kMaxScale},
      {{2000, 1200}, {2000, 1200}, 1},
      {{1600, 981}, {1600, 981}, 1},
      {{0, 0, 16}, {1600, 981, 16, true}, 1},
      {{0, 490}, {1600, 490}, 1},
      {{400, 0}, {400, 981}, 1},
  };
  const std::vector<graph::Mode> modes = graph::ScreenModes(1600, 981);
  for (const Case& c : cases) {
    graph::Mode mode;
    ASSERT_TRUE(graph::WindowModeOn(c.asked, modes, mode));
    EXPECT_EQ(mode.width, c.mode.width) << c.asked.width << "x" << c.asked.height;
    EXPECT_EQ(mode.height, c.mode.height) << c.asked.width << "x" << c.asked.height;
    EXPECT_EQ(mode.colours, c.mode.colours) << c.asked.width << "x" << c.asked.height;
    EXPECT_EQ(mode.maximized, c.mode.maximized) << c.asked.width << "x" << c.asked.height;
    EXPECT_EQ(graph::ScaleFor(mode, 1600, 981), c.scale) << c.asked.width << "x" << c.asked.height;
  }
  graph::Mode mode;
  EXPECT_FALSE(graph::WindowModeOn({1000, 700}, {}, mode));  // no desktop to measure by
}

}  // namespace
