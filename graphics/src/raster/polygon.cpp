#include "raster/polygon.h"

#include <algorithm>
#include <vector>

#include "raster/raster.h"

namespace graph {

namespace {

// An edge that is not horizontal, top end first, in page coordinates. Row y
// (a line through pixel centres) crosses it when top <= y < bottom.
struct Edge {
  int top, bottom;
  int x_top, dx;  // x at the top, and the x change from top to bottom

  // While active: the first pixel column whose centre is at or right of the
  // edge in the current row, ceil(x_top + (y - top) * dx / dy) exactly, kept
  // from row to row by its remainder, column * dy - that numerator.
  int column = 0;
  int64_t rest = 0, step = 0, step_rest = 0;

  void Start(int y) {
    const int64_t dy = bottom - top;
    const int64_t n = int64_t{x_top} * dy + int64_t{y - top} * dx;
    int64_t q = n / dy;
    if (n % dy != 0 && n > 0) ++q;
    column = static_cast<int>(q);
    rest = q * dy - n;
    step = dx / dy;
    if (dx % dy != 0 && dx < 0) --step;  // floor
    step_rest = dx - step * dy;          // 0 <= step_rest < dy
  }
  void Next() {
    column += static_cast<int>(step);
    rest -= step_rest;
    if (rest < 0) {
      ++column;
      rest += bottom - top;
    }
  }
};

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

  std::vector<Edge*> active;
  std::vector<int> crossings;
  active.reserve(edges.size());
  crossings.reserve(edges.size());
  size_t next = 0;
  for (int y = first; y <= last; ++y) {
    // Edges that reach this row join; edges that end above it leave.
    while (next < edges.size() && edges[next].top <= y) {
      edges[next].Start(y);
      active.push_back(&edges[next++]);
    }
    std::erase_if(active, [y](const Edge* e) { return e->bottom <= y; });
    crossings.clear();
    for (Edge* e : active) {
      // In order as they come: a row usually has two or four.
      const int c = e->column;
      crossings.push_back(c);
      for (size_t i = crossings.size() - 1; i > 0 && crossings[i - 1] > c; --i)
        std::swap(crossings[i], crossings[i - 1]);
      e->Next();
    }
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
