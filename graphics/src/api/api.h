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

// Drawing without open graphics is a programming error the library does not
// survive: it says so on standard error and ends the process with status 1.
void RequireGraphics();

// The length of one drawing operation. As it ends it hands the back end the
// box of what the operation's targets drew, when they drew on the visual
// page: so a window repaints that much and no more, and drawing on the
// hidden page repaints nothing.
class DrawScope {
 public:
  DrawScope() { State().drawn = Rect{}; }
  ~DrawScope() {
    GraphState& s = State();
    if (!s.drawn.Empty() && s.active_page == s.screen.visual) s.backend->Present(s.drawn);
    s.drawn = Rect{};
  }
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;
};

// Which operations follow the write mode: lines, rectangles and polylines.
enum class Writes { kCopy, kWriteMode };

// The active page seen through the viewport, for one drawing call. Make it
// inside a DrawScope: in XOR mode it changes the page as it goes out of
// scope, and it reports what it drew to the scope.
Target DrawingTarget(Writes writes = Writes::kCopy);
// The whole active page, origin at its corner, copy mode; likewise.
Target PageTarget();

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
