// The public API: images. GetImage copies a rectangle of the active page into
// the caller's buffer, PutImage draws one back through the call's drawing
// target; the layout is image.h's.
#include <cstdint>

#include "api/state.h"
#include "graph/graph.h"
#include "raster/image.h"

namespace graph {

namespace {

// The rectangle between two corners given in either order, in page
// coordinates; empty when its bytes would not fit ImageSize's 32 bits (only
// a rectangle as large as the coordinates allow, 65536 x 65536).
Rect ImageArea(const Target& view, int x1, int y1, int x2, int y2) {
  const Rect area = view.Area(x1, y1, x2, y2);
  if (ImageBytes(area.right - area.left + 1, area.bottom - area.top + 1) > UINT32_MAX) return {};
  return area;
}

}  // namespace

}  // namespace graph

using graph::State;

uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  const graph::Rect area =
      graph::ImageArea(graph::ActiveTarget(graph::Through::kViewport), x1, y1, x2, y2);
  if (area.Empty()) {
    graph::Fail(GrError, "ImageSize: (%d, %d)-(%d, %d) is too large to count in 32 bits", x1, y1,
                x2, y2);
    return 0;
  }
  return static_cast<uint32_t>(
      graph::ImageBytes(area.right - area.left + 1, area.bottom - area.top + 1));
}

// A read: the viewport does not limit it, and what lies outside the page is
// stored as 0. It changes nothing.
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer) {
  if (!graph::Open(graph::Call::kQuery)) return;
  const graph::Target view = graph::ActiveTarget(graph::Through::kViewport);
  const graph::Rect area = graph::ImageArea(view, x1, y1, x2, y2);
  if (buffer == nullptr) return graph::Fail(GrError, "GetImage: no buffer");
  if (area.Empty())
    return graph::Fail(GrError, "GetImage: (%d, %d)-(%d, %d) is too large to count in 32 bits", x1,
                       y1, x2, y2);
  graph::StoreImage(view.Page(), area, static_cast<uint8_t*>(buffer));
}

void PutImage(int16_t x, int16_t y, const void* buffer, uint16_t op) {
  graph::DrawingCall({}, [&](graph::Target& t) {
    if (buffer == nullptr || op > NotPut)
      return graph::Status(graph::Failure::kInvalid, "PutImage: no image, or no such operation");
    graph::DrawImage(t, x, y, static_cast<const uint8_t*>(buffer), op,
                     static_cast<uint8_t>(State().MaxColour()));
    return graph::Status();
  });
}
