/*
 * Lines, outlines, bars and single pixels are moved from the caller's coordinates to page
 * coordinates with t.X and t.Y and handed to a painter. LineInto does its own cutting, so lines go
 * through PaintPrecut or a painter built in place, while a bar is cut as a rectangle first. In XOR
 * mode DrawLine and DrawPolyline draw into XorMarks instead, and Apply changes the page only after
 * the last segment is in.
 */
#include "raster/raster.h"

#include <algorithm>
#include <climits>

#include "raster/line.h"
#include "surface/painter.h"
#include "surface/xor_marks.h"

namespace graph {

namespace {

// Each line through `points` (the caller's coordinates) as page coordinates
// (ax, ay, bx, by), the last back to the first when `closed`.
template <typename Segment>
void Segments(const Target& t, std::span<const PointType> points, bool closed, Segment&& segment) {
  const auto line = [&](const PointType& a, const PointType& b) {
    segment(t.X(a.x), t.Y(a.y), t.X(b.x), t.Y(b.y));
  };
  // Written as i + 1 < size because size - 1 would wrap round for an empty span; a single point
  // gives no line.
  for (size_t i = 0; i + 1 < points.size(); ++i) line(points[i], points[i + 1]);
  // With two points the closing line would only retrace the first one, so it takes at least three.
  if (closed && points.size() > 2) line(points.back(), points.front());
}

// The lines through `points` into one painter, their tiles marked line by line.
template <typename Writer>
void Lines(Target& t, const Writer& writer, const Rect& clip, std::span<const PointType> points,
           bool closed, const Pen& pen) {
  const int half = pen.thickness >= 3 ? 1 : 0;
  const PiecewiseMarks piecewise(t);
  PaintPrecut(t, writer, [&](auto& p) {
    Segments(t, points, closed, [&](int ax, int ay, int bx, int by) {
      LineInto(p, clip, ax, ay, bx, by, pen.mask, half);
    });
  });
  if (piecewise.Marking())
    Segments(t, points, closed,
             [&](int ax, int ay, int bx, int by) { piecewise.Along(ax, ay, bx, by, half); });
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
    // Widened on all four sides, whichever axis is the major one: at origin 0, a thick line from
    // (2, 5) to (9, 5) gives columns 1 to 10 and rows 4 to 6, of which LineInto uses columns 2 to
    // 9.
    const Rect area = Rect{t.X(reach.left) - half, t.Y(reach.top) - half, t.X(reach.right) + half,
                           t.Y(reach.bottom) + half}
                          .Intersect(t.Clip());
    if (area.Empty()) return {};
    Result<XorMarks> marks = XorMarks::For(*t.view().page, area, colour);
    if (!marks.Ok()) return marks.Error();
    const PiecewiseMarks piecewise(t);  // the line's tiles, not its rectangle's
    PaintPrecut(t, marks.Value().writer(), [&](auto& p) {
      // Cut to area, not to the whole clip, since the marks were made for area alone.
      LineInto(p, area, t.X(x0), t.Y(y0), t.X(x1), t.Y(y1), pen.mask, half);
    });
    marks.Value().Apply();
    piecewise.Along(t.X(x0), t.Y(y0), t.X(x1), t.Y(y1), half);
    return {};
  }
  // Its tiles follow the line: a diagonal does not cost the rectangle it spans.
  Surface& page = *t.view().page;
  WithPixel(page, [&](auto pixel) {
    using T = decltype(pixel);
    Painter<SolidWriter<T>, false> p(SolidWriter<T>(page, colour), t.Clip());
    LineInto(p, t.Clip(), t.X(x0), t.Y(y0), t.X(x1), t.Y(y1), pen.mask, half);
    // Comes after LineInto because the painter's box grows as the line is drawn.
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
    // The whole box is included once up front, as Walk does for an unmasked line, so the rows need
    // no bounds of their own.
    work.p.Include(box.left, box.top, box.right, box.bottom);
    for (int y = box.top; y <= box.bottom; ++y) work.p.MarkRun(y, box.left, box.right);
  });
}

Status DrawPolyline(Target& t, std::span<const PointType> points, bool closed, const Pen& pen) {
  if (points.empty()) return {};
  if (t.Mode() == WriteMode::kXor) {
    // The marks cover what the lines can reach inside the clip.
    const int half = pen.thickness >= 3 ? 1 : 0;
    // Starts inside out so that the first point sets all four sides; the return above for no
    // points keeps this state from being used.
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
    Lines(t, marks.Value().writer(), area, points, closed, pen);
    marks.Value().Apply();
    return {};
  }
  Lines(t, Solid{pen.colour}, t.Clip(), points, closed, pen);
  return {};
}

void DrawBar3D(Target& t, int x1, int y1, int x2, int y2, int depth, bool top, const Brush& brush,
               const Pen& pen) {
  // The back edge is offset from the larger x and from both sorted rows, so the corners are
  // ordered first: (30, 50) and (10, 20) with depth 5 give bx 35, by1 15 and by2 45.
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
      // Two lines complete the top face: its front edge belongs to the front face and its right
      // slant to the right face.
      line(x1, y1, x1 + depth, by1);
      line(x1 + depth, by1, bx, by1);
    }
  });
}

}  // namespace graph
