#include "raster/polygon.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "base/arithmetic.h"
#include "raster/raster.h"
#include "surface/painter.h"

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
  int rest = 0, step = 0, step_rest = 0;  // 0 <= rest, step_rest < dy

  void Start(int y) {
    const int64_t dy = bottom - top;
    const int64_t n = int64_t{x_top} * dy + int64_t{y - top} * dx;
    const int64_t q = CeilDiv(n, dy);
    column = static_cast<int>(q);
    rest = static_cast<int>(q * dy - n);
    const int64_t s = FloorDiv(dx, dy);
    step = static_cast<int>(s);
    step_rest = static_cast<int>(dx - s * dy);
  }
  // Without a branch: whether the remainder wraps changes from row to row
  // as the edge's slope has it, which no predictor follows.
  GRAPH_INLINE void Next() {
    rest -= step_rest;
    const int wrap = rest < 0 ? 1 : 0;
    column += step + wrap;
    rest += wrap * (bottom - top);
  }
};

// Room for a fill's edge tables: a block on the stack, taken in turn, then
// the heap once the block is used up. What the block held is given back
// with it, as the fill returns.
class Arena {
 public:
  Arena(std::byte* block, size_t size) : begin_(block), next_(block), end_(block + size) {}

  void* Take(size_t bytes, size_t alignment) {
    void* at = next_;
    size_t room = static_cast<size_t>(end_ - next_);
    if (std::align(alignment, bytes, at, room) == nullptr) return nullptr;
    next_ = static_cast<std::byte*>(at) + bytes;
    return at;
  }
  bool Holds(const void* p) const { return p >= begin_ && p < end_; }

 private:
  std::byte* begin_;
  std::byte* next_;
  std::byte* end_;
};

template <typename T>
struct ArenaAllocator {
  using value_type = T;
  explicit ArenaAllocator(Arena* a) : arena(a) {}
  template <typename U>
  ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}  // NOLINT: rebinding

  T* allocate(size_t n) {
    if (void* p = arena->Take(n * sizeof(T), alignof(T))) return static_cast<T*>(p);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    if (!arena->Holds(p)) std::allocator<T>().deallocate(p, n);
  }
  friend bool operator==(const ArenaAllocator& a, const ArenaAllocator& b) {
    return a.arena == b.arena;
  }

  Arena* arena;
};

using Edges = std::vector<Edge, ArenaAllocator<Edge>>;

bool ByTop(const Edge& a, const Edge& b) {
  return a.top < b.top;
}
bool ByColumn(const Edge& a, const Edge& b) {
  return a.column < b.column;
}

// Fills the rows with an active edge table: the edges are sorted by their top
// once; those that cross the current row are kept sorted by their column,
// which changes little from row to row, so an insertion pass restores the
// order in a time that grows with the edges and their crossings, never with
// their square. Between each odd crossing and the next even one, the centres
// are inside.
template <typename P>
void FillRows(P& into, Edges& edges, Edges& active, Edges& merged, int first, int last) {
  Working<P> work(into);
  P& painter = work.p;
  std::sort(edges.begin(), edges.end(), ByTop);
  size_t next = 0;
  int ends = INT_MAX;  // the first row that some active edge does not cross
  for (int y = first; y <= last; ++y) {
    // Edges that end above this row leave; edges that reach it join, in place.
    if (y >= ends || (next < edges.size() && edges[next].top <= y)) {
      std::erase_if(active, [y](const Edge& e) { return e.bottom <= y; });
      const size_t old = active.size();
      for (; next < edges.size() && edges[next].top <= y; ++next) {
        if (edges[next].bottom <= y) continue;
        active.push_back(edges[next]);
        active.back().Start(y);
      }
      if (active.size() > old) {
        std::sort(active.begin() + static_cast<ptrdiff_t>(old), active.end(), ByColumn);
        const auto middle = active.begin() + static_cast<ptrdiff_t>(old);
        merged.clear();
        std::merge(active.begin(), middle, middle, active.end(), std::back_inserter(merged),
                   ByColumn);
        active.swap(merged);
      }
      ends = INT_MAX;
      for (const Edge& e : active) ends = std::min(ends, e.bottom);
    }
    if (active.size() == 2) {
      // Two edges, as every convex polygon has: the rows until an edge ends
      // or joins in a loop of their own, the edges in registers.
      Edge l = active[0], r = active[1];
      int until = std::min(ends - 1, last);  // the last row before a change
      if (next < edges.size()) until = std::min(until, edges[next].top - 1);
      for (;; ++y) {
        painter.Span(y, std::min(l.column, r.column), std::max(l.column, r.column) - 1);
        if (y == until) break;
        l.Next();
        r.Next();
      }
      active[0] = l, active[1] = r;
    } else {
      for (size_t i = 0; i + 1 < active.size(); i += 2)
        painter.Span(y, active[i].column, active[i + 1].column - 1);
    }
    if (y == last) break;
    // The next row's columns, and the order they come in.
    for (Edge& e : active) e.Next();
    for (size_t i = 1; i < active.size(); ++i) {
      if (active[i - 1].column <= active[i].column) continue;
      const Edge moving = active[i];
      size_t j = i;
      for (; j > 0 && active[j - 1].column > moving.column; --j) active[j] = active[j - 1];
      active[j] = moving;
    }
  }
}

void FillInside(Target& t, std::span<const PointType> points, const Brush& brush) {
  // A polygon of a few dozen points keeps its edges on the stack.
  alignas(Edge) std::byte local[3 * 64 * sizeof(Edge)];
  Arena arena(local, sizeof local);
  const ArenaAllocator<Edge> from(&arena);
  Edges edges(from), active(from), merged(from);
  edges.reserve(points.size());
  active.reserve(points.size());
  merged.reserve(points.size());
  Rect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (size_t i = 0; i < points.size(); ++i) {
    const PointType& p = points[i];
    const PointType& q = points[(i + 1) % points.size()];
    bounds = bounds.Union({t.X(p.x), t.Y(p.y), t.X(p.x), t.Y(p.y)});
    if (p.y == q.y) continue;
    const PointType& top = p.y < q.y ? p : q;
    const PointType& bottom = p.y < q.y ? q : p;
    edges.push_back({t.Y(top.y), t.Y(bottom.y), t.X(top.x), bottom.x - top.x});
  }
  if (edges.empty()) return;
  // Only rows that cross an edge, and that the clip shows, are filled.
  const int first = std::max(bounds.top, t.Clip().top);
  const int last = std::min(bounds.bottom - 1, t.Clip().bottom);
  if (first > last) return;
  const Rect rows{bounds.left, first, bounds.right, last};
  PaintBrush(t, rows, brush, [&](auto& p) { FillRows(p, edges, active, merged, first, last); });
}

}  // namespace

Status FillPolygon(Target& t, std::span<const PointType> points, const Brush& brush,
                   const Pen& pen) {
  try {
    FillInside(t, points, brush);
  } catch (const std::bad_alloc&) {
    return Status(Failure::kNoMemory, "no memory for the edges of the polygon");
  }
  return DrawPolyline(t, points, true, pen);
}

}  // namespace graph
