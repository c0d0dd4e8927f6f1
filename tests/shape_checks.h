// Test helpers for shapes: the page as a set of pixels, the properties any
// correct drawing of a shape has (symmetry, connectedness, closed outlines),
// and the even-odd rule a filled polygon is held to.
#pragma once

#include <graph/graph.h>
#include <graph/offscreen.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

namespace shape_checks {

using Pixel = std::pair<int, int>;  // x, y on the page
using Pixels = std::set<Pixel>;

// A copy of the whole page.
struct Page {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
  uint8_t At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Page&) const = default;
};

inline Page Snapshot() {
  const SurfaceView v = GetSurfaceView();
  return {v.width, v.height, std::vector<uint8_t>(v.pixels, v.pixels + v.width * v.height)};
}

// The pixels of the page in `colour`.
inline Pixels PixelsOf(const Page& page, uint8_t colour) {
  Pixels out;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.At(x, y) == colour) out.insert({x, y});
  return out;
}

// The pixels that differ between two pages.
inline Pixels Changed(const Page& before, const Page& after) {
  Pixels out;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x)
      if (before.At(x, y) != after.At(x, y)) out.insert({x, y});
  return out;
}

// Whether the set maps onto itself mirrored about the column cx and about the row cy.
inline bool MirrorSymmetric(const Pixels& p, int cx, int cy) {
  for (const auto& [x, y] : p)
    if (!p.count({2 * cx - x, y}) || !p.count({x, 2 * cy - y})) return false;
  return true;
}

// The number of connected pieces of `p`, with 8 or 4 neighbours.
inline int Pieces(const Pixels& p, bool eight) {
  Pixels left = p;
  int pieces = 0;
  while (!left.empty()) {
    ++pieces;
    std::deque<Pixel> todo{*left.begin()};
    left.erase(left.begin());
    while (!todo.empty()) {
      const auto [x, y] = todo.front();
      todo.pop_front();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (!eight && dx != 0 && dy != 0) continue;
          const auto it = left.find({x + dx, y + dy});
          if (it == left.end()) continue;
          todo.push_back(*it);
          left.erase(it);
        }
    }
  }
  return pieces;
}

// The 4-connected pieces of the box [x0, x1] x [y0, y1] left when `wall` is taken out:
// 2 for a closed outline with an inside.
inline int PiecesAround(const Pixels& wall, int x0, int y0, int x1, int y1) {
  Pixels free;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (!wall.count({x, y})) free.insert({x, y});
  return Pieces(free, false);
}

// The even-odd rule on pixel centres, as plainly as it goes: the columns
// where the edges of the polygon `p` (closed, moved by ox, oy) cross row y,
// sorted, each the first column whose centre lies at or right of the
// crossing. Edge (top, bottom) crosses row y when top <= y < bottom. The
// centres inside are those from each even-numbered crossing up to, not
// including, the next.
inline std::vector<int64_t> EvenOddCrossings(const std::vector<PointType>& p, int ox, int oy,
                                             int y) {
  std::vector<int64_t> crossings;
  for (size_t i = 0; i < p.size(); ++i) {
    const PointType& a = p[i];
    const PointType& b = p[(i + 1) % p.size()];
    if (a.y == b.y) continue;
    const PointType& top = a.y < b.y ? a : b;
    const PointType& bottom = a.y < b.y ? b : a;
    if (y < top.y + oy || y >= bottom.y + oy) continue;
    // ceil(x_top + (y - top) dx / dy), over whole numbers: n / dy rounded up.
    const int64_t dy = bottom.y - top.y,
                  n = (int64_t{top.x} + ox) * dy + (y - top.y - oy) * int64_t{bottom.x - top.x};
    crossings.push_back(n / dy + (n % dy > 0 ? 1 : 0));
  }
  std::sort(crossings.begin(), crossings.end());
  return crossings;
}

// Whether some pixel of `p` is a 4-neighbour of a pixel in `colour` on the page.
inline bool TouchesColour(const Page& page, const Pixels& p, uint8_t colour) {
  for (const auto& [x, y] : p)
    for (const auto& [dx, dy] : {Pixel{1, 0}, Pixel{-1, 0}, Pixel{0, 1}, Pixel{0, -1}}) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < page.width && ny < page.height && page.At(nx, ny) == colour)
        return true;
    }
  return false;
}

}  // namespace shape_checks
