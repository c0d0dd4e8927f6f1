// The public API: the operations that change pixels, handed to the raster
// module through the call's drawing target.
#include "api.h"
#include "graph/graph.h"
#include "raster.h"
#include "styles.h"

namespace graph {

// The clip is inclusive and in page coordinates. Without clipping it widens to the whole surface,
// but the viewport's corner remains the origin either way.
Target DrawingTarget(Writes writes) {
  GraphState& s = State();
  const Viewport& v = s.viewport;
  const Rect clip =
      v.clip ? Rect{v.x1, v.y1, v.x2, v.y2} : Rect{0, 0, s.surface.width - 1, s.surface.height - 1};
  // XOR needs both: a caller that follows the write mode, and XORPut set.
  const WriteMode mode =
      writes == Writes::kWriteMode && s.write_mode == XORPut ? WriteMode::kXor : WriteMode::kCopy;
  return Target(s.surface, clip, v.x1, v.y1, mode);
}

}  // namespace graph

using graph::State;

void LineTo(int16_t x, int16_t y) {
  graph::RequireGraphics();
  auto& s = State();
  {
    // The inner block ends the scope before the position changes.
    graph::DrawScope scope;
    graph::Target target = graph::DrawingTarget(graph::Writes::kWriteMode);
    graph::DrawLine(target, s.position.x, s.position.y, x, y, s.line.mask, s.line.thickness,
                    s.Ink(s.colour));
  }
  s.position = {x, y};
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  graph::RequireGraphics();
  auto& s = State();
  // User rows live in the state, not in the table, so UserFill must not index kFillPatterns.
  const graph::Pattern& pattern =
      s.fill.pattern == UserFill ? s.user_fill : graph::kFillPatterns[s.fill.pattern];
  graph::DrawScope scope;
  graph::Target target = graph::DrawingTarget();
  graph::FillBar(target, x1, y1, x2, y2, pattern, s.Ink(s.fill.colour), s.Ink(s.background));
}

uint16_t GetPixel(int16_t x, int16_t y) {
  auto& s = State();
  if (!s.open) return 0;
  const int px = x + s.viewport.x1, py = y + s.viewport.y1;
  // Tested against the surface, not the viewport: with x1 = 100, x = -10 reads column 90.
  if (!s.surface.Contains(px, py)) return 0;
  s.backend->Lock();
  const uint8_t c = s.surface.At(px, py);
  s.backend->Unlock();
  return c;
}
