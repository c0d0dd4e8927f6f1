// The public API: curves, filled shapes and flood fill, handed to the curves,
// polygon and flood fill modules through the call's drawing target; the
// aspect ratio and the end points of the last arc.
#include <algorithm>
#include <span>
#include <string>

#include "api/state.h"
#include "graph/graph.h"
#include "raster/curves.h"
#include "raster/flood_fill.h"
#include "raster/polygon.h"

namespace graph {

namespace {

// A circle's vertical radius under the aspect ratio: radius * xasp / yasp,
// rounded. The largest radius a caller can give is the largest drawn, so an
// aspect that would stretch a circle further holds it there.
int VerticalRadius(const GraphState& s, uint16_t radius) {
  const uint64_t scaled = (uint64_t{radius} * s.xasp * 2 + s.yasp) / (uint64_t{s.yasp} * 2);
  return static_cast<int>(std::min<uint64_t>(scaled, UINT16_MAX));
}

void RememberArc(GraphState& s, int x, int y, const ArcEndPoints& ends) {
  s.arc = {x, y, x + ends.start.x, y + ends.start.y, x + ends.end.x, y + ends.end.y};
}

// Curves and filled shapes are stored whatever the write mode, and take no
// memory but a polygon's edges and a flood fill's bookkeeping.
constexpr Drawing kPolygon{.no_memory = GrNoScanMem};
constexpr Drawing kFlood{.no_memory = GrNoFloodMem};

}  // namespace

}  // namespace graph

using graph::ArcEndPoints;
using graph::State;
using graph::Target;

void Circle(int16_t x, int16_t y, uint16_t radius) {
  graph::DrawingCall({}, [&](Target& t) {
    const auto& s = State();
    graph::DrawEllipse(t, x, y, radius, graph::VerticalRadius(s, radius), graph::LinePen(s));
  });
}

void Arc(int16_t x, int16_t y, int16_t stangle, int16_t endangle, uint16_t radius) {
  graph::DrawingCall({}, [&](Target& t) {
    auto& s = State();
    const ArcEndPoints ends =
        graph::DrawEllipseArc(t, x, y, radius, graph::VerticalRadius(s, radius),
                              graph::Angles(stangle, endangle), graph::LinePen(s));
    graph::RememberArc(s, x, y, ends);
  });
}

void Ellipse(int16_t x, int16_t y, int16_t stangle, int16_t endangle, uint16_t xradius,
             uint16_t yradius) {
  graph::DrawingCall({}, [&](Target& t) {
    auto& s = State();
    const ArcEndPoints ends = graph::DrawEllipseArc(
        t, x, y, xradius, yradius, graph::Angles(stangle, endangle), graph::LinePen(s));
    graph::RememberArc(s, x, y, ends);
  });
}

void FillEllipse(int16_t x, int16_t y, uint16_t xradius, uint16_t yradius) {
  graph::DrawingCall({}, [&](Target& t) {
    const auto& s = State();
    graph::FillEllipseShape(t, x, y, xradius, yradius, graph::FillBrush(s), graph::LinePen(s));
  });
}

void PieSlice(int16_t x, int16_t y, int16_t stangle, int16_t endangle, uint16_t radius) {
  graph::DrawingCall({}, [&](Target& t) {
    auto& s = State();
    const ArcEndPoints ends = graph::FillEllipseSlice(
        t, x, y, radius, graph::VerticalRadius(s, radius), graph::Angles(stangle, endangle),
        graph::FillBrush(s), graph::LinePen(s));
    graph::RememberArc(s, x, y, ends);
  });
}

void Sector(int16_t x, int16_t y, int16_t stangle, int16_t endangle, uint16_t xradius,
            uint16_t yradius) {
  graph::DrawingCall({}, [&](Target& t) {
    auto& s = State();
    const ArcEndPoints ends =
        graph::FillEllipseSlice(t, x, y, xradius, yradius, graph::Angles(stangle, endangle),
                                graph::FillBrush(s), graph::LinePen(s));
    graph::RememberArc(s, x, y, ends);
  });
}

void FillPoly(uint16_t n, const PointType* points) {
  graph::DrawingCall(graph::kPolygon, [&](Target& t) {
    if (n < 3 || points == nullptr)
      return graph::Status(graph::Failure::kInvalid, "FillPoly: fewer than 3 points");
    const auto& s = State();
    return graph::FillPolygon(t, std::span(points, n), graph::FillBrush(s), graph::LinePen(s));
  });
}

void FloodFill(int16_t x, int16_t y, uint32_t border) {
  graph::DrawingCall(graph::kFlood, [&](Target& t) {
    const auto& s = State();
    if (!s.TakesColour(border))  // guarded: the sentence's memory may run out
      return graph::Status(graph::Failure::kInvalid,
                           "FloodFill: border colour " + std::to_string(border) +
                               " is above the mode's " + std::to_string(s.MaxColour()));
    return graph::FloodFillRegion(t, x, y, s.Ink(border), graph::FillBrush(s));
  });
}

void GetArcCoords(ArcCoordsType& coords) {
  coords = {};
  if (!graph::Open(graph::Call::kQuery)) return;
  const auto& s = State();
  // An end point past what 16 bits hold is given as the nearest they do.
  const auto c = [](int v) { return static_cast<int16_t>(std::clamp(v, INT16_MIN, INT16_MAX)); };
  coords = {c(s.arc.x), c(s.arc.y), c(s.arc.xstart), c(s.arc.ystart), c(s.arc.xend), c(s.arc.yend)};
}

void SetAspectRatio(uint16_t xasp, uint16_t yasp) {
  if (!graph::Open(graph::Call::kSetting)) return;
  if (xasp == 0 || yasp == 0)
    return graph::Fail(GrError, "SetAspectRatio: %u:%u has a side of 0", xasp, yasp);
  State().xasp = xasp;
  State().yasp = yasp;
}

void GetAspectRatio(uint16_t& xasp, uint16_t& yasp) {
  xasp = yasp = 0;
  if (!graph::Open(graph::Call::kQuery)) return;
  xasp = State().xasp;
  yasp = State().yasp;
}
