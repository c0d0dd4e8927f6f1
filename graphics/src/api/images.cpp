// The public API: images. GetImage copies a rectangle of the active page into
// the caller's buffer, PutImage draws one back through the call's drawing
// target; the layout is image.h's.
#include <algorithm>
#include <cstdint>

#include "api/api.h"
#include "graph/graph.h"
#include "raster/image.h"

namespace graph {

namespace {

// The rectangle between two corners given in either order, in page
// coordinates; empty when its bytes would not fit ImageSize's 32 bits (only
// a rectangle as large as the coordinates allow, 65536 x 65536).
Rect ImageArea(const GraphState& s, int x1, int y1, int x2, int y2) {
  const Rect area{std::min(x1, x2) + s.viewport.x1, std::min(y1, y2) + s.viewport.y1,
                  std::max(x1, x2) + s.viewport.x1, std::max(y1, y2) + s.viewport.y1};
  if (ImageBytes(area.right - area.left + 1, area.bottom - area.top + 1) > UINT32_MAX) return {};
  return area;
}

}  // namespace

}  // namespace graph

using graph::State;

uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  const auto& s = State();
  const graph::Rect area = graph::ImageArea(s, x1, y1, x2, y2);
  if (area.Empty()) {
    graph::Fail(GrError);
    return 0;
  }
  return static_cast<uint32_t>(
      graph::ImageBytes(area.right - area.left + 1, area.bottom - area.top + 1));
}

// A read: the viewport does not limit it, and what lies outside the page is
// stored as 0. It changes nothing.
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer) {
  if (!graph::Open(graph::Call::kQuery)) return;
  auto& s = State();
  const graph::Rect area = graph::ImageArea(s, x1, y1, x2, y2);
  if (buffer == nullptr || area.Empty()) return graph::Fail(GrError);
  graph::StoreImage(s.ActivePage(), area, static_cast<uint8_t*>(buffer));
}

void PutImage(int16_t x, int16_t y, const void* buffer, uint16_t op) {
  graph::RequireGraphics();
  if (buffer == nullptr || op > NotPut) return graph::Fail(GrError);
  auto& s = State();
  graph::DrawScope scope;
  graph::Target target = graph::DrawingTarget(scope);
  graph::DrawImage(target, x, y, static_cast<const uint8_t*>(buffer), op,
                   static_cast<uint8_t>(s.MaxColour()));
}
