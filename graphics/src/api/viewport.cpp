// The public API: the viewport and clearing.
#include "api/state.h"
#include "graph/graph.h"
#include "raster/raster.h"
#include "surface/styles.h"

using graph::State;

// Corners are inclusive page pixels: on a 640-pixel-wide page x2 may be 639, while 640 is refused.
// A refused call leaves the viewport and position as they were.
void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  const graph::Surface& page = s.ActivePage();
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= page.width || y2 >= page.height)
    return graph::Fail(GrError,
                       "SetViewPort: (%d, %d)-(%d, %d) is not a rectangle within the %dx%d page",
                       x1, y1, x2, y2, page.width, page.height);
  s.viewport = {x1, y1, x2, y2, clip};
  // LineTo adds the viewport's origin to the position, so zero means the new viewport's upper left
  // corner.
  s.position = {};
  graph::Recache(s);
}

void GetViewSettings(ViewPortType& viewport) {
  // Cleared before the check, so the caller gets zeros, not stale values, when graphics are not
  // open.
  viewport = {};
  if (!graph::Open(graph::Call::kQuery)) return;
  const graph::Viewport& v = State().viewport;
  viewport = {static_cast<int16_t>(v.x1), static_cast<int16_t>(v.y1), static_cast<int16_t>(v.x2),
              static_cast<int16_t>(v.y2), v.clip};
}

// Whatever the clip, the whole viewport.
void ClearViewPort() {
  // The corners below are already page coordinates, hence the whole page as target.
  graph::DrawingCall({.through = graph::Through::kWholePage}, [](graph::Target& page) {
    const graph::Viewport& v = State().viewport;
    const uint32_t paper = State().Ink(graph::kBackground);
    // Both colours are paper, so the pattern's bits cannot show.
    graph::FillBar(page, v.x1, v.y1, v.x2, v.y2, graph::kFillPatterns[EmptyFill], paper, paper);
  });
  State().position = {};
}

void ClearDevice() {
  graph::DrawingCall({.through = graph::Through::kWholePage}, [](graph::Target& page) {
    const graph::Rect whole = page.Page().Whole();
    const uint32_t paper = State().Ink(graph::kBackground);
    graph::FillBar(page, whole.left, whole.top, whole.right, whole.bottom,
                   graph::kFillPatterns[EmptyFill], paper, paper);
  });
  State().position = {};
}
