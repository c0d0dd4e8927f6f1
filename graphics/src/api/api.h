// Shared by the public API's source files (api_*.cpp): result codes, the
// graphics-open check, the scope and the drawing target of a call.
#pragma once

#include <cstdint>
#include <exception>
#include <new>

#include "api/state.h"
#include "graph/graph.h"
#include "surface/target.h"

namespace graph {

// Leaves `code` for GraphResult.
inline void Fail(int16_t code) {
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

// What a call does while graphics are not open, by its kind; Open() is the
// one place that applies it:
//   drawing (every call that changes pixels, text aside) is a programming
//   error the library does not survive: it says so on standard error and
//   ends the process with status 1;
//   text draws nothing;
//   settings change nothing and leave GrNoInitGraph;
//   queries answer zeros.
// The lifetime calls (DetectGraph, InitGraph, CloseGraph, GraphResult,
// GraphErrorMsg), GetModeRange, MemoryMode and InstallUserFont work with or
// without graphics.
enum class Call : uint8_t { kDrawing, kText, kSetting, kQuery };
struct WithoutGraphics {
  bool ends_process;
  int16_t result;  // left for GraphResult; GrOk leaves it as it was
};
inline constexpr WithoutGraphics kWithoutGraphics[] = {
    {true, GrOk},            // kDrawing
    {false, GrOk},           // kText
    {false, GrNoInitGraph},  // kSetting
    {false, GrOk},           // kQuery
};

// True when graphics are open; otherwise does what kWithoutGraphics says
// for `call`, and returns false.
bool Open(Call call);
inline void RequireGraphics() {
  Open(Call::kDrawing);
}

// The length of one drawing operation, and the box of what it changed on
// the active page: its painters add their box to it once each
// (surface/painter.h). As it ends it hands the back end that box when it
// lies on the visual page: so a window repaints that much and no more, and
// drawing on the hidden page repaints nothing.
class DrawScope {
 public:
  DrawScope() = default;
  ~DrawScope() {
    GraphState& s = State();
    if (!changed_.Empty() && s.active_page == s.screen.visual) s.backend->Present(changed_);
  }
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

  Rect* Changed() { return &changed_; }

 private:
  Rect changed_;
};

// Which operations follow the write mode: lines, rectangles and polylines.
enum class Writes { kCopy, kWriteMode };

// The active page seen through the viewport, for one drawing call: what it
// changes goes to `scope`.
Target DrawingTarget(DrawScope& scope, Writes writes = Writes::kCopy);
// The whole active page, origin at its corner, copy mode; likewise.
Target PageTarget(DrawScope& scope);

// The viewport covering the whole surface, clipping on.
Viewport WholeSurface(const GraphState& s);

// The background is index 0: SetBkColor changes the colour it is shown in,
// so everything painted in the background follows it.
inline constexpr uint8_t kBackground = 0;

// Brings the colours on show, screen.colours, in line with the palette and
// the background colour, and tells the back end when they changed.
void ShowColours(GraphState& s);
// The default palette (entry i the default colour i) and background colour
// (0), shown.
void ResetPalette(GraphState& s);

// The fill settings as a brush: pattern bits in the fill colour, the rest in the background.
Brush FillBrush(const GraphState& s);
// The line settings and the drawing colour as a pen.
Pen LinePen(const GraphState& s);

// Runs a drawing step that takes memory; when there is none, leaves `code`
// instead of letting the exception out of the library.
template <typename Step>
void WithMemory(int16_t code, Step step) {
  if (const int16_t result = Guarded(code, step); result != GrOk) Fail(result);
}

}  // namespace graph
