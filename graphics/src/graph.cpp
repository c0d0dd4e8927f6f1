// The public API: argument checks, result codes and the drawing state, with
// the pixel work handed to the raster and text modules.
#include "graph/graph.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "builtin_font.h"
#include "graph/offscreen.h"
#include "raster.h"
#include "state.h"
#include "styles.h"
#include "text.h"

namespace graph {

GraphState& State() {
  static GraphState state;
  return state;
}

namespace {

// Scale factors of the stroked fonts for character sizes 1-10.
constexpr double kStrokedScale[11] = {0, 0.55, 0.65, 0.75, 1.0, 1.3, 1.65, 2.0, 2.5, 3.0, 4.0};
constexpr int kStrokedFonts = 10;

// The character size is the one value text is sized by; a stroked font's scale follows from it.
double StrokedScale(const TextSettings& text) {
  return kStrokedScale[text.size];
}

void Fail(int16_t code) {
  State().result = code;
}

// Runs a part of a call that allocates, starts the window's thread or makes
// its window. What fails there ends here, as a result code: no exception
// leaves the library. Returns GrOk, `no_memory` when memory ran out, and
// GrError when a thread or a window could not be made (std::system_error).
template <typename Body>
int16_t Guarded(int16_t no_memory, Body body) noexcept {
  try {
    body();
    return GrOk;
  } catch (const std::bad_alloc&) {
    return no_memory;
  } catch (const std::exception&) {
    return GrError;
  }
}

// Drawing without open graphics is a programming error the library does not
// survive: it says so and ends the process.
void RequireGraphics() {
  if (State().open) return;
  std::fputs("Error: Not in graphics mode (use InitGraph and test GraphResult afterwards)\n",
             stderr);
  std::fflush(stderr);
  std::exit(1);
}

// Holds the back end's surface lock for the length of one drawing operation.
class DrawScope {
 public:
  DrawScope() { State().backend->Lock(); }
  ~DrawScope() { State().backend->Unlock(); }
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;
};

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

void ResetDrawingState(GraphState& s) {
  s.position = {};
  s.colour = White;
  s.background = Black;
  s.line = LineSettings{};
  s.fill = FillSettings{SolidFill, s.MaxColour()};
  s.text = TextSettings{};
  s.stroked = nullptr;
}

TextPlacement PlacementNow(const GraphState& s) {
  return TextPlacement{s.position.x,      s.position.y,    s.text.direction,
                       s.text.horizontal, s.text.vertical, s.Ink(s.colour)};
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
  int16_t error =
      graph::Guarded(GrNoLoadMem, [&] { found = graph::BestMode(best_driver, best_mode); });
  if (error == GrOk && !found) error = GrNotDetected;
  if (error != GrOk) {
    driver = error;  // why there is no driver
    mode = 0;
    return graph::Fail(error);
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
  if (d == nullptr) return graph::Fail(GrNotDetected);
  const std::vector<graph::Mode> modes = d->Modes();
  if (mode < 0 || mode >= static_cast<int>(modes.size())) return graph::Fail(GrInvalidMode);

  const graph::Mode& m = modes[mode];
  if (s.surface.width != m.width || s.surface.height != m.height) {
    s.surface = graph::Surface();  // the old surface's memory goes before the new one is taken
    s.surface = graph::Surface(m.width, m.height);
  } else
    std::fill(s.surface.pixels.begin(), s.surface.pixels.end(), uint8_t{0});

  int16_t error = GrOk;
  std::unique_ptr<graph::Backend> backend = d->Open(mode, s.surface, error);
  if (!backend) return graph::Fail(error != GrOk ? error : int16_t{GrError});

  static const bool registered = (std::atexit(graph::CloseAtExit), true);
  (void)registered;
  s.backend = std::move(backend);
  s.mode = m;
  s.open = true;
  s.result = GrOk;
  if (font_path != s.font_path) s.fonts = graph::FontFiles();  // other files, other fonts
  s.font_path = std::string(font_path);
  graph::ResetDrawingState(s);
}

}  // namespace

void InitGraph(int16_t& driver, int16_t& mode, std::string_view font_path) {
  if (State().open) CloseGraph();
  const int16_t error = graph::Guarded(GrNoLoadMem, [&] { OpenGraph(driver, mode, font_path); });
  if (error != GrOk) {
    CloseGraph();  // whatever was made is let go: the library stays out of graphics mode
    graph::Fail(error);
  }
}

void CloseGraph() {
  auto& s = State();
  s.backend.reset();  // a desktop back end destroys its window and ends its thread here
  s.open = false;
}

int16_t GraphResult() {
  const int16_t r = State().result;
  State().result = GrOk;
  return r;
}

void MoveTo(int16_t x, int16_t y) {
  State().position = {x, y};
}

void SetColor(uint16_t colour) {
  State().colour = colour;
}

void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  if (style > UserBitLn || (thickness != NormWidth && thickness != ThickWidth))
    return graph::Fail(GrError);
  State().line = {style, style == UserBitLn ? pattern : graph::kLineMasks[style], thickness};
}

void SetFillStyle(uint16_t pattern, uint16_t colour) {
  if (pattern > UserFill || colour > State().MaxColour()) return graph::Fail(GrError);
  State().fill = {pattern, colour};
}

void SetFillPattern(const uint8_t (&rows)[8], uint16_t colour) {
  if (colour > State().MaxColour()) return graph::Fail(GrError);
  std::copy(std::begin(rows), std::end(rows), State().user_fill);
  State().fill = {UserFill, colour};
}

void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size) {
  auto& s = State();
  if (font > graph::kStrokedFonts) return graph::Fail(GrInvalidFontNum);
  s.text.direction = direction == VertDir ? VertDir : HorizDir;
  s.text.size = std::clamp<int>(size, 1, 10);  // 0 counts as 1, anything above 10 as 10
  s.text.font = font;
  s.stroked = nullptr;
  if (font == DefaultFont) return;

  int16_t error = GrOk;
  if (const int16_t failed =
          graph::Guarded(GrNoFontMem, [&] { s.stroked = s.fonts.Get(font, s.font_path, error); }))
    error = failed;
  if (s.stroked == nullptr) {
    s.text.font = DefaultFont;  // the requested direction and size stay
    graph::Fail(error);
  }
}

void SetTextJustify(uint16_t horizontal, uint16_t vertical) {
  if (horizontal > RightText || vertical > TopText) return graph::Fail(GrError);
  State().text.horizontal = horizontal;
  State().text.vertical = vertical;
}

void LineTo(int16_t x, int16_t y) {
  graph::RequireGraphics();
  auto& s = State();
  {
    graph::DrawScope scope;
    graph::DrawLine(s.surface, s.position.x, s.position.y, x, y, s.line.mask, s.line.thickness,
                    s.Ink(s.colour));
  }
  s.position = {x, y};
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  graph::RequireGraphics();
  auto& s = State();
  const uint8_t(&pattern)[8] =
      s.fill.pattern == UserFill ? s.user_fill : graph::kFillPatterns[s.fill.pattern];
  graph::DrawScope scope;
  graph::FillBar(s.surface, x1, y1, x2, y2, pattern, s.Ink(s.fill.colour), s.Ink(s.background));
}

void OutText(std::string_view text) {
  auto& s = State();
  if (!s.open) return;
  {
    graph::DrawScope scope;
    const graph::TextPlacement at = graph::PlacementNow(s);
    if (s.stroked != nullptr)
      graph::DrawStrokedText(s.surface, *s.stroked, graph::StrokedScale(s.text), text, at);
    else
      graph::DrawBitmapText(s.surface, text, s.text.size, at);
  }
  // Widths stop at 32767 and so does the position: it never wraps past the edge of int16.
  if (s.text.direction == HorizDir && s.text.horizontal == LeftText)
    s.position.x = std::min(s.position.x + TextWidth(text), INT16_MAX);
}

int16_t GetX() {
  return static_cast<int16_t>(State().position.x);
}
int16_t GetY() {
  return static_cast<int16_t>(State().position.y);
}
int16_t GetMaxX() {
  return static_cast<int16_t>(State().surface.width - 1);
}
int16_t GetMaxY() {
  return static_cast<int16_t>(State().surface.height - 1);
}
uint16_t GetMaxColor() {
  return State().MaxColour();
}
uint16_t GetColor() {
  return State().colour;
}

uint16_t GetPixel(int16_t x, int16_t y) {
  const auto& s = State();
  if (!s.open || !s.surface.Contains(x, y)) return 0;
  s.backend->Lock();
  const uint8_t c = s.surface.At(x, y);
  s.backend->Unlock();
  return c;
}

int16_t TextWidth(std::string_view text) {
  const auto& s = State();
  const int w = s.stroked ? graph::StrokedTextWidth(*s.stroked, graph::StrokedScale(s.text), text)
                          : graph::BitmapTextWidth(text, s.text.size);
  return static_cast<int16_t>(std::min(w, INT16_MAX));  // a longer text is as wide as can be said
}

int16_t TextHeight(std::string_view) {
  const auto& s = State();
  const int h = s.stroked ? graph::StrokedTextHeight(*s.stroked, graph::StrokedScale(s.text))
                          : graph::kBuiltinCell * s.text.size;
  return static_cast<int16_t>(h);
}

SurfaceView GetSurfaceView() {
  const auto& s = State();
  if (!s.open) return {};
  return {s.surface.width, s.surface.height, s.surface.pixels.data(),
          graph::DefaultPalette().data()};
}
