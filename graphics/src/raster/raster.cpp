#include "raster/raster.h"

#include <algorithm>
#include <climits>

#include "raster/line.h"
#include "surface/painter.h"
#include "surface/xor_marks.h"

namespace graph {

namespace {

// The lines through `points` (the caller's coordinates), in page coordinates, into one painter.
template <typename P>
void Lines(P& p, const Rect& clip, const Target& t, std::span<const PointType> points, bool closed,
           const Pen& pen) {
  const int half = pen.thickness >= 3 ? 1 : 0;
  const auto line = [&](const PointType& a, const PointType& b) {
    LineInto(p, clip, t.X(a.x), t.Y(a.y), t.X(b.x), t.Y(b.y), pen.mask, half);
  };
  for (size_t i = 0; i + 1 < points.size(); ++i) line(points[i], points[i + 1]);
  if (closed && points.size() > 2) line(points.back(), points.front());
}

}  // namespace

void DrawPixel(Target& t, int x, int y, uint32_t colour) {
  const int px = t.X(x), py = t.Y(y);
  Paint(t, Rect{px, py, px, py}, Solid{colour}, [&](auto& p) { p.Dot(px, py); });
}

Status DrawLine(Target& t, int x0, int y0, int x1, int y1, uint16_t mask, int thickness,
                uint32_t colour) {
  const Pen pen{mask, thickness, colour};
  const int half = thickness >= 3 ? 1 : 0;
  if (t.Mode() == WriteMode::kXor) {
    const Rect reach = Rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    const Rect area = Rect{t.X(reach.left) - half, t.Y(reach.top) - half, t.X(reach.right) + half,
                           t.Y(reach.bottom) + half}
                          .Intersect(t.Clip());
    if (area.Empty()) return {};
    Result<XorMarks> marks = XorMarks::For(*t.view().page, area, colour);
    if (!marks.Ok()) return marks.Error();
    PaintPrecut(t, marks.Value().writer(), [&](auto& p) {
      LineInto(p, area, t.X(x0), t.Y(y0), t.X(x1), t.Y(y1), pen.mask, half);
    });
    marks.Value().Apply();
    return {};
  }
  // Its tiles follow the line: a diagonal does not cost the rectangle it spans.
  Surface& page = *t.view().page;
  WithPixel(page, [&](auto pixel) {
    using T = decltype(pixel);
    Painter<SolidWriter<T>, false> p(SolidWriter<T>(page, colour), t.Clip());
    LineInto(p, t.Clip(), t.X(x0), t.Y(y0), t.X(x1), t.Y(y1), pen.mask, half);
    t.ChangedAlong(p.Box(), t.X(x0), t.Y(y0), t.X(x1), t.Y(y1), half);
  });
  return {};
}

void FillBar(Target& t, int x1, int y1, int x2, int y2, const Pattern& pattern, uint32_t ink,
             uint32_t paper) {
  const Rect box = t.Area(x1, y1, x2, y2).Intersect(t.Clip());
  // The box is inside the clip, and is what the bar paints.
  PaintBrush(t, box, Brush{pattern, ink, paper}, [&](auto& painter) {
    Working work(painter);
    work.p.Include(box.left, box.top, box.right, box.bottom);
    for (int y = box.top; y <= box.bottom; ++y) work.p.MarkRun(y, box.left, box.right);
  });
}

Status DrawPolyline(Target& t, std::span<const PointType> points, bool closed, const Pen& pen) {
  if (points.empty()) return {};
  if (t.Mode() == WriteMode::kXor) {
    // The marks cover what the lines can reach inside the clip.
    const int half = pen.thickness >= 3 ? 1 : 0;
    Rect reach{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const PointType& q : points) {
      reach.left = std::min(reach.left, t.X(q.x) - half);
      reach.right = std::max(reach.right, t.X(q.x) + half);
      reach.top = std::min(reach.top, t.Y(q.y) - half);
      reach.bottom = std::max(reach.bottom, t.Y(q.y) + half);
    }
    const Rect area = reach.Intersect(t.Clip());
    if (area.Empty()) return {};
    Result<XorMarks> marks = XorMarks::For(*t.view().page, area, pen.colour);
    if (!marks.Ok()) return marks.Error();
    PaintPrecut(t, marks.Value().writer(),
                [&](auto& p) { Lines(p, area, t, points, closed, pen); });
    marks.Value().Apply();
    return {};
  }
  PaintPrecut(t, Solid{pen.colour}, [&](auto& p) { Lines(p, t.Clip(), t, points, closed, pen); });
  return {};
}

void DrawBar3D(Target& t, int x1, int y1, int x2, int y2, int depth, bool top, const Brush& brush,
               const Pen& pen) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  FillBar(t, x1, y1, x2, y2, brush.pattern, brush.ink, brush.paper);
  const int bx = x2 + depth, by1 = y1 - depth, by2 = y2 - depth;  // the back edge
  const int half = pen.thickness >= 3 ? 1 : 0;
  PaintPrecut(t, Solid{pen.colour}, [&](auto& p) {
    const auto line = [&](int ax, int ay, int bx_, int by) {
      LineInto(p, t.Clip(), t.X(ax), t.Y(ay), t.X(bx_), t.Y(by), pen.mask, half);
    };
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
  });
}

}  // namespace graph
