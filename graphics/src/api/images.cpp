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
// coordinates; empty, with `why` said, when it is wider than an image's
// header can say (32767 pixels) or its bytes would not fit ImageSize's 32
// bits (4 bytes a pixel in true colour, or a palette image of 32767 x 65536).
Rect ImageArea(const Target& view, int x1, int y1, int x2, int y2, const char*& why) {
  const Rect area = view.Area(x1, y1, x2, y2);
  const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
  if (width > kWidestImage) {
    why = "is wider than 32767 pixels";
    return {};
  }
  if (ImageBytes(width, height, PixelBytes(view.Page())) > UINT32_MAX) {
    why = "is too large to count in 32 bits";
    return {};
  }
  return area;
}

}  // namespace

}  // namespace graph

using graph::State;

uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  const graph::Target view = graph::ActiveTarget(graph::Through::kViewport);
  const char* why = "";
  const graph::Rect area = graph::ImageArea(view, x1, y1, x2, y2, why);
  if (area.Empty()) {
    graph::Fail(GrError, "ImageSize: (%d, %d)-(%d, %d) %s", x1, y1, x2, y2, why);
    return 0;
  }
  return static_cast<uint32_t>(graph::ImageBytes(
      area.right - area.left + 1, area.bottom - area.top + 1, graph::PixelBytes(view.Page())));
}

// A read: the viewport does not limit it, and what lies outside the page is
// stored as 0. It changes nothing.
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer) {
  if (!graph::Open(graph::Call::kQuery)) return;
  const graph::Target view = graph::ActiveTarget(graph::Through::kViewport);
  const char* why = "";
  const graph::Rect area = graph::ImageArea(view, x1, y1, x2, y2, why);
  if (buffer == nullptr) return graph::Fail(GrError, "GetImage: no buffer");
  if (area.Empty())
    return graph::Fail(GrError, "GetImage: (%d, %d)-(%d, %d) %s", x1, y1, x2, y2, why);
  graph::StoreImage(view.Page(), area, static_cast<uint8_t*>(buffer));
}

// An image goes back only to a page of the kind it was taken from: its
// pixels are of another size otherwise.
void PutImage(int16_t x, int16_t y, const void* buffer, uint16_t op) {
  graph::DrawingCall({}, [&](graph::Target& t) {
    if (buffer == nullptr || op > NotPut)
      return graph::Status(graph::Failure::kInvalid, "PutImage: no image, or no such operation");
    const auto* image = static_cast<const uint8_t*>(buffer);
    if (graph::TakenInTrueColour(image) != t.Page().true_colour)
      return graph::Status(graph::Failure::kInvalid,
                           t.Page().true_colour
                               ? "PutImage: the image has palette indices, and this mode is "
                                 "true colour"
                               : "PutImage: the image is in true colour, and this mode has a "
                                 "palette");
    graph::DrawImage(t, x, y, image, op, static_cast<uint8_t>(State().MaxColour()));
    return graph::Status();
  });
}
