#include "polygon.h"

#include <algorithm>
#include <vector>

#include "raster.h"

namespace graph {

namespace {

// An edge that is not horizontal, top end first, in page coordinates. Row y
// (a line through pixel centres) crosses it when top <= y < bottom.
struct Edge {
  int top, bottom;
  int x_top, dx;  // x at the top, and the x change from top to bottom
};

// The first pixel column whose centre is at or right of the edge in row y:
// ceil(x_top + (y - top) * dx / (bottom - top)), exactly.
int FirstColumnRightOf(const Edge& e, int y) {
  const int64_t dy = e.bottom - e.top;
  const int64_t n = int64_t{e.x_top} * dy + int64_t{y - e.top} * e.dx;
  int64_t q = n / dy;
  if (n % dy != 0 && n > 0) ++q;
  return static_cast<int>(q);
}

void FillInside(Target& t, std::span<const PointType> points, const Brush& brush) {
  std::vector<Edge> edges;
  edges.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const PointType& p = points[i];
    const PointType& q = points[(i + 1) % points.size()];
    if (p.y == q.y) continue;
    const PointType& top = p.y < q.y ? p : q;
    const PointType& bottom = p.y < q.y ? q : p;
    edges.push_back({t.Y(top.y), t.Y(bottom.y), t.X(top.x), bottom.x - top.x});
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });

  int first = edges.front().top, last = first;
  for (const Edge& e : edges) last = std::max(last, e.bottom - 1);
  first = std::max(first, t.Clip().top);
  last = std::min(last, t.Clip().bottom);

  std::vector<const Edge*> active;
  std::vector<int> crossings;
  active.reserve(edges.size());
  crossings.reserve(edges.size());
  size_t next = 0;
  for (int y = first; y <= last; ++y) {
    // Edges that reach this row join; edges that end above it leave.
    while (next < edges.size() && edges[next].top <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return e->bottom <= y; });
    crossings.clear();
    for (const Edge* e : active) crossings.push_back(FirstColumnRightOf(*e, y));
    std::sort(crossings.begin(), crossings.end());
    // Between each odd crossing and the next even one, the centres are inside.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
      if (crossings[i] < crossings[i + 1])
        t.PatternSpan(y, crossings[i], crossings[i + 1] - 1, brush.pattern, brush.ink, brush.paper);
  }
}

}  // namespace

void FillPolygon(Target& t, std::span<const PointType> points, const Brush& brush, const Pen& pen) {
  FillInside(t, points, brush);
  DrawPolyline(t, points, true, pen);
}

}  // namespace graph
