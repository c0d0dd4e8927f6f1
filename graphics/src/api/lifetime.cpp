// The public API: drivers and modes, opening and closing the graphics, the
// mode and driver queries, and the result code.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/drivers.h"
#include "api/state.h"
#include "backend/screen_modes.h"
#include "graph/graph.h"
#include "graph/offscreen.h"

namespace graph {

namespace {

Driver* FindDriver(int16_t id) {
  for (Driver* d : Drivers())
    if (d->Id() == id) return d;
  return nullptr;
}

// The best mode of all detectable drivers: most colours, then widest, then tallest.
bool BestMode(int16_t& driver, int16_t& mode) {
  bool found = false;
  Mode best;
  for (Driver* d : Drivers()) {
    if (!d->Detectable()) continue;
    const std::vector<Mode> modes = d->Modes();
    for (size_t i = 0; i < modes.size(); ++i) {
      const Mode& m = modes[i];
      const bool better =
          !found || m.colours > best.colours ||
          (m.colours == best.colours &&
           (m.width > best.width || (m.width == best.width && m.height > best.height)));
      if (better) {
        found = true;
        best = m;
        driver = d->Id();
        mode = static_cast<int16_t>(i);
      }
    }
  }
  return found;
}

// Two cleared pages of the mode's size. Throws std::bad_alloc.
std::array<Surface, kPages> NewPages(const Mode& m) {
  std::array<Surface, kPages> pages;
  for (Surface& page : pages) page = Surface(m.width, m.height, m.colours == TrueColours);
  return pages;
}

// Every setting GraphDefaults resets but the palette and the background colour.
void ResetDrawingState(GraphState& s) {
  s.position = {};
  s.viewport = WholeSurface(s);
  s.write_mode = CopyPut;
  s.colour = White;
  s.xasp = s.yasp = 10000;
  s.arc = ArcEnds{};
  s.line = LineSettings{};
  s.fill = FillSettings{SolidFill, s.MaxColourValue()};
  s.text = TextSettings{};
  Recache(s);  // the viewport, and with graphics opened or the mode changed, the rest
}

// The mode numbered `number` with `driver`, whose modes now are `modes`: one
// of them, or a window WindowMode numbered where the driver takes those.
bool FindMode(const Driver& driver, int number, const std::vector<Mode>& modes, Mode& mode) {
  if (number >= 0 && number < static_cast<int>(modes.size())) {
    mode = modes[static_cast<size_t>(number)];
    return true;
  }
  const auto& asked = State().window_modes;
  const int window = number - kFirstWindowMode;
  return driver.AnySize() && window >= 0 && window < static_cast<int>(asked.size()) &&
         WindowModeOn(asked[static_cast<size_t>(window)], modes, mode);
}

// A mode number the driver does not have: GrInvalidMode, saying which it has.
void FailMode(Driver& driver, int mode, const std::vector<Mode>& modes) {
  if (modes.empty())
    return Fail(GrInvalidMode, "the %s driver has no modes now, so none numbered %d", driver.Name(),
                mode);
  Fail(GrInvalidMode, "the %s driver has no mode %d (its modes are 0 to %d)", driver.Name(), mode,
       static_cast<int>(modes.size()) - 1);
}

void CloseAtExit() {
  CloseGraph();
}

}  // namespace

}  // namespace graph

using graph::State;

void DetectGraph(int16_t& driver, int16_t& mode) {
  int16_t best_driver = driver, best_mode = mode;
  bool found = false;
  graph::Status failure = graph::Guarded([&] { found = graph::BestMode(best_driver, best_mode); });
  if (failure.Ok() && !found) {
    // Why not, in the words of the first driver that knows (no display, say).
    failure = graph::Guarded([] {
      for (graph::Driver* d : graph::Drivers())
        if (std::string why = d->Unavailable(); d->Detectable() && !why.empty())
          return graph::Status(graph::Failure::kNoDisplay, why);
      return graph::Status(graph::Failure::kNoDisplay, "no driver has a mode to offer");
    });
  }
  if (!failure.Ok()) {
    const graph::CallCodes codes{GrNoLoadMem};
    driver = graph::ResultCode(failure, codes);  // why there is no driver
    mode = 0;
    return graph::Fail(failure, codes);
  }
  driver = best_driver;
  mode = best_mode;
}

namespace {

// InitGraph's work, once graphics are closed: may throw when memory, a
// thread or a window cannot be had.
void OpenGraph(int16_t& driver, int16_t& mode, std::string_view font_path) {
  auto& s = State();
  if (driver == Detect) {
    DetectGraph(driver, mode);
    if (driver < 0) return;  // DetectGraph left the reason
  }
  graph::Driver* d = graph::FindDriver(driver);
  if (d == nullptr)
    return graph::Fail(GrNotDetected, "InitGraph: driver %d is not one of this build", driver);
  const std::vector<graph::Mode> modes = d->Modes();
  if (modes.empty()) {
    // A driver with no mode now: why, when it knows (no display, say).
    const std::string why = d->Unavailable();
    if (!why.empty()) return graph::Fail(graph::Status(graph::Failure::kNoDisplay, why), {});
  }
  graph::Mode m;
  if (!graph::FindMode(*d, mode, modes, m)) return graph::FailMode(*d, mode, modes);

  s.screen.pages = graph::NewPages(m);
  s.screen.MarkAnew();
  s.screen.visual = s.active_page = 0;
  s.screen.tell.store(graph::Tell::kEachCall);
  graph::ResetPalette(s);

  s.input.Reset();  // a new window: nothing typed in it yet
  graph::Result<std::shared_ptr<graph::Backend>> opened = d->Open(m, s.screen, s.input);
  if (!opened.Ok()) {
    s.screen.pages = {};
    return graph::Fail(opened.Error(), graph::CallCodes{GrNoLoadMem});
  }

  static const bool registered = (std::atexit(graph::CloseAtExit), true);
  (void)registered;
  s.backend = std::move(opened.Value());
  s.driver = d;
  s.mode_number = mode;
  s.mode = m;
  s.open = true;
  s.result = GrOk;
  if (font_path != s.font_path) s.fonts.ForgetBuiltins();  // other files, other fonts
  s.font_path = std::string(font_path);
  graph::ResetDrawingState(s);
  s.input.Open();  // last: a thread that waits on input may look at the state from now on
}

}  // namespace

void InitGraph(int16_t& driver, int16_t& mode, std::string_view font_path) {
  if (State().open) CloseGraph();
  const graph::Status failure = graph::Guarded([&] { OpenGraph(driver, mode, font_path); });
  if (!failure.Ok()) {
    CloseGraph();  // whatever was made is let go: the library stays out of graphics mode
    graph::Fail(failure, {GrNoLoadMem});
  }
}

// A thread that waits in ReadKey or Delay meanwhile is woken, and left,
// before anything goes (graph.h).
void CloseGraph() {
  auto& s = State();
  s.input.End();
  s.backend.reset();  // a desktop back end destroys its window and ends its thread here
  s.open = false;
  s.screen.pages = {};  // the pages' memory goes with them
  graph::Recache(s);
}

int16_t GraphResult() {
  const int16_t r = State().result;
  State().result = GrOk;
  return r;
}

std::string GraphErrorDetail() {
  std::string detail;  // empty when even a copy cannot be had
  (void)graph::Guarded([&] { detail = State().detail; });
  return detail;
}

// Modes are numbered by their place in the driver's list, from 0; the
// queries below read the list of the driver graphics are open with.

int16_t GetGraphMode() {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  return State().mode_number;
}

int16_t GetMaxMode() {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  const auto& s = State();
  size_t count = 0;
  graph::Attempt(GrNoLoadMem, [&] { count = s.driver->Modes().size(); });
  return static_cast<int16_t>(std::max<size_t>(count, 1) - 1);
}

// Known drivers give 0 and their highest mode, with or without open graphics:
// the desktop's modes are measured as DetectGraph measures them. A driver
// that is unknown, or has no mode now (no display; no MemoryMode asked for
// yet), gives -1, -1.
void GetModeRange(int16_t driver, int16_t& lo, int16_t& hi) {
  lo = hi = -1;
  graph::Driver* d = graph::FindDriver(driver);
  if (d == nullptr) return;
  size_t count = 0;
  if (!graph::Attempt(GrNoLoadMem, [&] { count = d->Modes().size(); })) return;
  if (count == 0) return;
  lo = 0;
  hi = static_cast<int16_t>(count - 1);
}

// Each size asked for has a number of its own, kept for the process: the
// same size and colours give the same number again. Like MemoryMode, a
// failure is the number alone.
int16_t WindowMode(int16_t width, int16_t height, int32_t colours) {
  if (width < 0 || height < 0 || (colours != 16 && colours != 256 && colours != TrueColours))
    return GrInvalidMode;
  auto& asked = State().window_modes;
  for (size_t i = 0; i < asked.size(); ++i)
    if (asked[i].width == width && asked[i].height == height && asked[i].colours == colours)
      return static_cast<int16_t>(graph::kFirstWindowMode + static_cast<int>(i));
  if (graph::kFirstWindowMode + static_cast<int>(asked.size()) > 0x7FFF) return GrInvalidMode;
  const graph::Status kept = graph::Guarded([&] {
    asked.push_back(graph::Mode{width, height, static_cast<int>(colours), false});
  });
  if (!kept.Ok()) return GrNoLoadMem;
  return static_cast<int16_t>(graph::kFirstWindowMode + static_cast<int>(asked.size()) - 1);
}

// "WIDTHxHEIGHT N colours" for a mode of the open driver ("16M colours" in
// true colour); a mode number it does not have gives "" and GrError.
std::string GetModeName(int16_t mode) {
  if (!graph::Open(graph::Call::kQuery)) return {};
  const auto& s = State();
  std::string name;
  const bool named = graph::Attempt(GrNoLoadMem, [&]() -> graph::Status {
    graph::Mode m;
    if (!graph::FindMode(*s.driver, mode, s.driver->Modes(), m))
      return graph::Status(graph::Failure::kInvalid, "GetModeName: no such mode");
    name = std::to_string(m.width) + "x" + std::to_string(m.height) + " " +
           (m.colours == TrueColours ? std::string("16M") : std::to_string(m.colours)) + " colours";
    return {};
  });
  return named ? name : std::string();
}

// The open driver's name: "Desktop" or "Memory".
std::string GetDriverName() {
  if (!graph::Open(graph::Call::kQuery)) return {};
  const auto& s = State();
  std::string name;
  graph::Attempt(GrNoLoadMem, [&] { name = s.driver->Name(); });
  return name;
}

// The visual page, in the colours it is shown in; a true-colour page as its colours.
SurfaceView GetSurfaceView() {
  if (!graph::Open(graph::Call::kQuery)) return {};
  const auto& s = State();
  const graph::Surface& page = s.screen.Visual();
  if (page.true_colour) return {page.width, page.height, nullptr, nullptr, page.rgb.data()};
  return {page.width, page.height, page.pixels.data(), s.screen.colours.data(), nullptr};
}

// The pages of the new mode are taken before the old ones go, so that
// without the memory for them everything stays as it was.
void SetGraphMode(int16_t mode) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  std::vector<graph::Mode> modes;
  graph::Mode m;
  bool found = false;
  std::array<graph::Surface, graph::kPages> pages;
  if (!graph::Attempt(GrNoLoadMem, [&] {
        modes = s.driver->Modes();
        found = graph::FindMode(*s.driver, mode, modes, m);
        if (found) pages = graph::NewPages(m);
      }))
    return;
  if (!found) return graph::FailMode(*s.driver, mode, modes);
  {
    // The back end's thread may be reading the old pages.
    const graph::InCall in_call(s.screen.gate, graph::ScreenGate::kEverything);
    s.screen.pages.swap(pages);
    s.screen.MarkAnew();
    s.screen.visual = 0;
  }
  s.active_page = 0;
  s.backend->Flip();
  graph::ResetPalette(s);
  pages = {};  // the old mode's
  s.mode = m;
  s.mode_number = mode;
  graph::ResetDrawingState(s);
  if (!s.backend->Resize(s.mode))
    graph::Fail(GrError, "SetGraphMode: the window of mode %d could not be made", mode);
}

void RestoreCrtMode() {
  if (!graph::Open(graph::Call::kSetting)) return;
  State().backend->Hide();
}

void GraphDefaults() {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  graph::ResetDrawingState(s);
  graph::ResetPalette(s);
}
