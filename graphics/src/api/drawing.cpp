// The public API: pixels, straight lines, rectangles, polylines and bars,
// handed to the raster module through the call's drawing target.
#include <span>

#include "api/state.h"
#include "graph/graph.h"
#include "raster/raster.h"

using graph::State;
using graph::Target;

namespace graph {

namespace {

// Lines, rectangles and polylines: the line style, the drawing colour and the
// write mode. In XOR mode the call's pixels are marked first and each changed
// once; without the memory for the marks, nothing changes.
constexpr Drawing kOutline{.through = Through::kViewportInWriteMode, .no_memory = GrNoLoadMem};

void StraightLine(int x1, int y1, int x2, int y2) {
  DrawingCall(kOutline, [&](Target& t) {
    const Pen pen = LinePen(State());
    return DrawLine(t, x1, y1, x2, y2, pen.mask, pen.thickness, pen.colour);
  });
}

}  // namespace

}  // namespace graph

void LineTo(int16_t x, int16_t y) {
  auto& s = State();
  graph::StraightLine(s.position.x, s.position.y, x, y);
  s.position = {x, y};
}

void LineRel(int16_t dx, int16_t dy) {
  auto& s = State();
  // The end point is a coordinate like any other: 16 bits, wrapping as they do.
  const auto x = static_cast<int16_t>(s.position.x + dx);
  const auto y = static_cast<int16_t>(s.position.y + dy);
  graph::StraightLine(s.position.x, s.position.y, x, y);
  s.position = {x, y};
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  graph::StraightLine(x1, y1, x2, y2);
}

void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const PointType corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  graph::DrawingCall(graph::kOutline, [&](Target& t) {
    return graph::DrawPolyline(t, corners, true, graph::LinePen(State()));
  });
}

void DrawPoly(uint16_t n, const PointType* points) {
  graph::DrawingCall(graph::kOutline, [&](Target& t) {
    if (n < 2 || points == nullptr)
      return graph::Status(graph::Failure::kInvalid, "DrawPoly: fewer than 2 points");
    return graph::DrawPolyline(t, std::span(points, n), false, graph::LinePen(State()));
  });
}

namespace {

// A pixel (page coordinates, inside the clip) in `ink`, a value the page
// holds: the way apart of PutPixel, for watched pages (inside the gate, its
// tile marked, the back end told) and true-colour pages.
[[gnu::noinline]] void PutPixelApart(graph::GraphState& s, int px, int py, uint32_t ink) {
  graph::Surface& page = s.ActivePage();
  const auto store = [&] {
    if (page.true_colour)
      page.RowOf<uint32_t>(py)[px] = ink;
    else
      page.Row(py)[px] = static_cast<uint8_t>(ink);
  };
  if (!s.cache.watched) return store();
  {
    const graph::InCall in_call(s.screen.gate, s.active_page);
    store();
    s.screen.marks[s.active_page].MarkPixel(px, py);
  }
  if (s.active_page == s.screen.visual) graph::TellBackend(s, graph::Rect{px, py, px, py});
}

// A pixel in an exact colour, or on a page whose pixels go the way apart:
// its value worked out apart, so that the indices' way calls nothing and
// saves no register.
[[gnu::noinline]] void PutPixelOf(graph::GraphState& s, int px, int py, uint32_t colour) {
  const uint32_t ink = s.Ink(colour);
  const graph::CallCache& c = s.cache;
  if (c.pixel_apart) return PutPixelApart(s, px, py, ink);
  c.pixels[static_cast<size_t>(py) * c.width + px] = static_cast<uint8_t>(ink);
}

}  // namespace

// The call made most often, one pixel at a time: what DrawingCall and the
// painter do, made straight from what the state's cache holds ready, with
// nothing per call it does not need. Closed graphics have an empty clip.
void PutPixel(int16_t x, int16_t y, uint32_t colour) {
  graph::GraphState& s = State();
  const graph::CallCache& c = s.cache;
  const int px = x + c.x0, py = y + c.y0;
  if (!c.clip.Contains(px, py)) [[unlikely]] {
    graph::Open(graph::Call::kDrawing);  // without graphics, the process ends here
    return;
  }
  if (graph::IsExact(colour) || c.pixel_apart) [[unlikely]]
    return PutPixelOf(s, px, py, colour);
  c.pixels[static_cast<size_t>(py) * c.width + px] = static_cast<uint8_t>(colour & c.ink_mask);
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  graph::DrawingCall({}, [&](Target& t) {
    const graph::Brush brush = graph::FillBrush(State());
    graph::FillBar(t, x1, y1, x2, y2, brush.pattern, brush.ink, brush.paper);
  });
}

void Bar3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top) {
  graph::DrawingCall({}, [&](Target& t) {
    const auto& s = State();
    graph::DrawBar3D(t, x1, y1, x2, y2, depth, top, graph::FillBrush(s), graph::LinePen(s));
  });
}

namespace {

// GetPixel on a true-colour page, or outside the page.
[[gnu::noinline]] uint32_t GetPixelApart(int px, int py) {
  const graph::GraphState& s = State();
  if (!s.cache.true_colour) return 0;
  const graph::Surface& page = s.ActivePage();
  if (!page.Contains(px, py)) return 0;
  return s.AsColour(page.RowOf<uint32_t>(py)[px]);
}

}  // namespace

// A read of the active page through the viewport's origin, not its clip: it
// changes nothing on show. 0 outside the page, and without graphics (a page
// of no size). A true-colour page has no size in the cache: its pixels are
// read apart.
uint32_t GetPixel(int16_t x, int16_t y) {
  const graph::CallCache& c = State().cache;
  const int px = x + c.x0, py = y + c.y0;
  if (px < 0 || py < 0 || px >= c.width || py >= c.height) [[unlikely]]
    return GetPixelApart(px, py);
  return c.pixels[static_cast<size_t>(py) * c.width + px];
}
