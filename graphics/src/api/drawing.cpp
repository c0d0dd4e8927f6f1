// The public API: pixels, straight lines, rectangles, polylines and bars,
// handed to the raster module through the call's drawing target.
#include <span>

#include "api/api.h"
#include "graph/graph.h"
#include "raster/raster.h"
#include "surface/styles.h"

namespace graph {

Target DrawingTarget(DrawScope& scope, Writes writes) {
  GraphState& s = State();
  const Viewport& v = s.viewport;
  Surface& page = s.ActivePage();
  const Rect clip = v.clip ? Rect{v.x1, v.y1, v.x2, v.y2} : page.Whole();
  const WriteMode mode =
      writes == Writes::kWriteMode && s.write_mode == XORPut ? WriteMode::kXor : WriteMode::kCopy;
  return Target(page, clip, v.x1, v.y1, mode, scope.Changed());
}

Target PageTarget(DrawScope& scope) {
  return Target(State().ActivePage(), scope.Changed());
}

Brush FillBrush(const GraphState& s) {
  const Pattern& pattern = s.fill.pattern == UserFill ? s.user_fill : kFillPatterns[s.fill.pattern];
  return Brush{pattern, s.Ink(s.fill.colour), kBackground};
}

Pen LinePen(const GraphState& s) {
  return Pen{s.line.mask, s.line.thickness, s.Ink(s.colour)};
}

namespace {

// Lines, rectangles and polylines: the line style, the drawing colour and the
// write mode. In XOR mode the call's pixels are marked first and each changed
// once; without the memory for the marks, nothing changes.
template <typename Draw>
void Outline(Draw draw) {
  RequireGraphics();
  DrawScope scope;
  WithMemory(GrNoLoadMem, [&] {
    Target target = DrawingTarget(scope, Writes::kWriteMode);
    draw(target, LinePen(State()));
  });
}

void StraightLine(int x1, int y1, int x2, int y2) {
  Outline([&](Target& t, const Pen& pen) {
    DrawLine(t, x1, y1, x2, y2, pen.mask, pen.thickness, pen.colour);
  });
}

}  // namespace

}  // namespace graph

using graph::State;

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
  graph::Outline(
      [&](graph::Target& t, const graph::Pen& pen) { graph::DrawPolyline(t, corners, true, pen); });
}

void DrawPoly(uint16_t n, const PointType* points) {
  graph::RequireGraphics();
  if (n < 2 || points == nullptr) return graph::Fail(GrError);
  graph::Outline([&](graph::Target& t, const graph::Pen& pen) {
    graph::DrawPolyline(t, std::span(points, n), false, pen);
  });
}

void PutPixel(int16_t x, int16_t y, uint16_t colour) {
  graph::RequireGraphics();
  graph::DrawScope scope;
  graph::Target target = graph::DrawingTarget(scope);
  graph::DrawPixel(target, x, y, State().Ink(colour));
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  graph::RequireGraphics();
  const graph::Brush brush = graph::FillBrush(State());
  graph::DrawScope scope;
  graph::Target target = graph::DrawingTarget(scope);
  graph::FillBar(target, x1, y1, x2, y2, brush.pattern, brush.ink, brush.paper);
}

void Bar3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top) {
  graph::RequireGraphics();
  auto& s = State();
  graph::DrawScope scope;
  graph::Target target = graph::DrawingTarget(scope);
  graph::DrawBar3D(target, x1, y1, x2, y2, depth, top, graph::FillBrush(s), graph::LinePen(s));
}

// A read of the active page: it changes nothing on show.
uint16_t GetPixel(int16_t x, int16_t y) {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  auto& s = State();
  const int px = x + s.viewport.x1, py = y + s.viewport.y1;
  if (!s.ActivePage().Contains(px, py)) return 0;
  return s.ActivePage().At(px, py);
}
