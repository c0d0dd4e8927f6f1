#include "raster/raster.h"

#include <algorithm>
#include <cstdlib>

namespace graph {

namespace {

bool MaskBit(uint16_t mask, int c) {
  return (mask >> (15 - (c & 15))) & 1;
}

}  // namespace

void DrawLine(Target& t, int x0, int y0, int x1, int y1, uint16_t mask, int thickness,
              uint8_t colour) {
  x0 = t.X(x0), x1 = t.X(x1), y0 = t.Y(y0), y1 = t.Y(y1);
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  const bool x_major = dx >= dy;
  const int half = thickness >= 3 ? 1 : 0;  // widening on each side of the centre

  if (dy == 0) {  // horizontal: straight along the rows
    const int left = std::max(std::min(x0, x1), t.Clip().left);
    const int right = std::min(std::max(x0, x1), t.Clip().right);
    for (int y = y0 - half; y <= y0 + half; ++y) {
      if (mask == 0xFFFF) {
        if (left <= right) t.Span(y, left, right, colour);
        continue;
      }
      for (int x = left; x <= right; ++x)
        if (MaskBit(mask, x)) t.Plot(x, y, colour);
    }
    return;
  }

  // A thin line whose box lies inside the clip is stored straight into the rows.
  const Rect box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
  const bool direct =
      half == 0 && t.Direct() && t.Visible(box.left, box.top) && t.Visible(box.right, box.bottom);
  Surface* page = direct ? &t.PageToStore(box) : nullptr;
  if (direct && mask == 0xFFFF) {
    // Solid: the same steps as below, walked with a pointer.
    const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
    const ptrdiff_t row = page->width;
    const ptrdiff_t major_step = x_major ? sx : sy * row, minor_step = x_major ? sy * row : sx;
    uint8_t* p = page->Row(y0) + x0;
    int err = 2 * minor - major;
    for (int i = 0; i <= major; ++i) {
      *p = colour;
      if (err > 0) {
        p += minor_step;
        err -= 2 * major;
      }
      err += 2 * minor;
      p += major_step;
    }
    return;
  }
  auto plot = [&](int x, int y) {
    if (!MaskBit(mask, x_major ? x : y)) return;
    if (direct) {
      page->Row(y)[x] = colour;
      return;
    }
    for (int d = -half; d <= half; ++d) {
      if (x_major)
        t.Plot(x, y + d, colour);
      else
        t.Plot(x + d, y, colour);
    }
  };

  // Bresenham: step along the major axis, carry the error on the minor one.
  int x = x0, y = y0;
  if (x_major) {
    int err = 2 * dy - dx;
    for (int i = 0; i <= dx; ++i) {
      plot(x, y);
      if (err > 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int err = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i) {
      plot(x, y);
      if (err > 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

void FillBar(Target& t, int x1, int y1, int x2, int y2, const Pattern& pattern, uint8_t ink,
             uint8_t paper) {
  x1 = t.X(x1), x2 = t.X(x2), y1 = t.Y(y1), y2 = t.Y(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const Rect box = Rect{x1, y1, x2, y2}.Intersect(t.Clip());
  for (int y = box.top; y <= box.bottom; ++y)
    t.PatternSpan(y, box.left, box.right, pattern, ink, paper);
}

void DrawPolyline(Target& t, std::span<const PointType> points, bool closed, const Pen& pen) {
  for (size_t i = 0; i + 1 < points.size(); ++i)
    DrawLine(t, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, pen.mask, pen.thickness,
             pen.colour);
  if (closed && points.size() > 2)
    DrawLine(t, points.back().x, points.back().y, points.front().x, points.front().y, pen.mask,
             pen.thickness, pen.colour);
}

void DrawBar3D(Target& t, int x1, int y1, int x2, int y2, int depth, bool top, const Brush& brush,
               const Pen& pen) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  FillBar(t, x1, y1, x2, y2, brush.pattern, brush.ink, brush.paper);
  const auto line = [&](int ax, int ay, int bx, int by) {
    DrawLine(t, ax, ay, bx, by, pen.mask, pen.thickness, pen.colour);
  };
  const int bx = x2 + depth, by1 = y1 - depth, by2 = y2 - depth;  // the back edge
  // The front face.
  line(x1, y1, x2, y1);
  line(x2, y1, x2, y2);
  line(x2, y2, x1, y2);
  line(x1, y2, x1, y1);
  // The right face.
  line(x2, y2, bx, by2);
  line(bx, by2, bx, by1);
  line(bx, by1, x2, y1);
  if (top) {
    line(x1, y1, x1 + depth, by1);
    line(x1 + depth, by1, bx, by1);
  }
}

}  // namespace graph
