// Every shape and every writer of the span pipeline against a slow
// reference that works pixel by pixel: each pixel of the shape found by the
// plainest rule there is, then clipped, combined and patterned on its own.
// Thousands of random shapes, clips, patterns, write modes and page sizes,
// on pages of noise; the page must match pixel for pixel, and the box the
// back end is told must be the box of the pixels the reference wrote.
#include <graph/graph.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "offscreen.h"
#include "raster/curves.h"
#include "recording_backend.h"
#include "shape_checks.h"
#include "text/builtin_font.h"

namespace {

using Pixel = std::pair<int, int>;  // x, y on the page

// The page as the reference sees it.
struct Model {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
  graph::Rect clip;
  int ox = 0, oy = 0;  // the viewport's corner: the caller's (0, 0)
  graph::Rect box;     // what was written

  uint8_t& At(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
  bool Shows(int x, int y) const { return clip.Contains(x, y); }
  void Put(int x, int y, uint8_t c) {
    if (!Shows(x, y)) return;
    At(x, y) = c;
    box = box.Union({x, y, x, y});
  }
  // Each pixel of the set changed once, however often the shape named it.
  void Xor(const std::set<Pixel>& pixels, uint8_t c) {
    for (const auto& [x, y] : pixels) {
      if (!Shows(x, y)) continue;
      At(x, y) ^= c;
      box = box.Union({x, y, x, y});
    }
  }
};

uint8_t PatternColour(const uint8_t (&pattern)[8], uint8_t ink, int x, int y) {
  return (pattern[y & 7] >> (7 - (x & 7))) & 1 ? ink : 0;
}

// Bresenham as plainly as it goes, every step walked: the pixels of a line,
// page coordinates, widened across its minor axis for thickness 3, those of
// the mask's set bits only.
std::set<Pixel> LinePixels(int x0, int y0, int x1, int y1, uint16_t mask, int thickness) {
  std::set<Pixel> out;
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  const bool x_major = dx >= dy;
  const int half = thickness == 3 ? 1 : 0;
  int x = x0, y = y0;
  const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  int err = 2 * minor - major;
  for (int i = 0; i <= major; ++i) {
    const int c = x_major ? x : y;
    if ((mask >> (15 - (c & 15))) & 1)
      for (int d = -half; d <= half; ++d) out.insert(x_major ? Pixel{x, y + d} : Pixel{x + d, y});
    if (err > 0) {
      (x_major ? y : x) += x_major ? sy : sx;
      err -= 2 * major;
    }
    err += 2 * minor;
    (x_major ? x : y) += x_major ? sx : sy;
  }
  return out;
}

std::set<Pixel> PolylinePixels(const std::vector<PointType>& p, bool closed, int ox, int oy,
                               uint16_t mask, int thickness) {
  std::set<Pixel> out;
  const auto add = [&](const PointType& a, const PointType& b) {
    const std::set<Pixel> line =
        LinePixels(a.x + ox, a.y + oy, b.x + ox, b.y + oy, mask, thickness);
    out.insert(line.begin(), line.end());
  };
  for (size_t i = 0; i + 1 < p.size(); ++i) add(p[i], p[i + 1]);
  if (closed && p.size() > 2) add(p.back(), p.front());
  return out;
}

// The nearest-pixel outline of an ellipse, straight from its definition: the
// row of each column of the flat part, the column of each row of the steep
// part (halves away from the centre). Run k: columns lo..hi of row k up.
std::vector<std::pair<int, int>> OutlineRuns(int a, int b) {
  __extension__ using Wide = __int128;
  const Wide a2 = Wide{a} * a, b2 = Wide{b} * b, limit = 4 * a2 * b2;
  std::vector<std::pair<int, int>> runs(static_cast<size_t>(b) + 1, {INT_MAX, -1});
  const auto add = [&](int k, int x) {
    runs[k].first = std::min(runs[k].first, x);
    runs[k].second = std::max(runs[k].second, x);
  };
  for (int x = 0; x <= a; ++x) {
    int y = b;
    while (y > 0 && 4 * b2 * x * x + a2 * (2 * y - 1) * (2 * y - 1) > limit) --y;
    add(y, x);
  }
  for (int k = 0; k <= b; ++k) {
    int x = a;
    while (x > 0 && 4 * a2 * k * k + b2 * (2 * x - 1) * (2 * x - 1) > limit) --x;
    add(k, x);
  }
  return runs;
}

// The edge of a curve row by row, k = 0 up: the thin outline's runs, or for
// thickness 3 the band of the outlines one smaller, equal and one larger.
std::vector<std::pair<int, int>> EdgeRuns(int a, int b, int thickness) {
  std::vector<std::pair<int, int>> edge(static_cast<size_t>(b) + 2, {INT_MAX, -1});
  const auto add = [&](int aa, int bb) {
    const auto runs = OutlineRuns(aa, bb);
    for (size_t k = 0; k < runs.size(); ++k) {
      edge[k].first = std::min(edge[k].first, runs[k].first);
      edge[k].second = std::max(edge[k].second, runs[k].second);
    }
  };
  if (thickness == ThickWidth) {
    add(a + 1, b + 1);
    add(a, b);
    if (a >= 1 && b >= 1) add(a - 1, b - 1);
  } else {
    add(a, b);
  }
  return edge;
}

// Whether the point (x, y) from the centre (y counted up) lies in the part of
// the plane that the arc from `start` turning `sweep` degrees keeps: the
// directions from the start end point's counter-clockwise to the end end
// point's, both included; on a flat or tall ellipse, the stretch of the
// segment between the end points (its ends too when the arc passes them).
bool InWedge(int a, int b, int start, int sweep, int64_t x, int64_t y) {
  if (sweep >= 360 || (a == 0 && b == 0)) return true;
  const graph::Offset s0 = graph::EllipsePoint(a, b, start);
  const graph::Offset e0 = graph::EllipsePoint(a, b, start + sweep);
  const int64_t sx = s0.x, sy = -s0.y, ex = e0.x, ey = -e0.y;
  const auto passes = [&](int degrees) { return (degrees - start + 360) % 360 <= sweep; };
  if (b == 0) {
    const int64_t lo = passes(180) ? -a : std::min(sx, ex), hi = passes(0) ? a : std::max(sx, ex);
    return x >= lo && x <= hi;
  }
  if (a == 0) {
    const int64_t lo = passes(270) ? -b : std::min(sy, ey), hi = passes(90) ? b : std::max(sy, ey);
    return y >= lo && y <= hi;
  }
  const int64_t turn = sx * ey - sy * ex, along = sx * ex + sy * ey;
  const bool after_start = sx * y - sy * x >= 0, before_end = x * ey - y * ex >= 0;
  if (turn == 0 && along > 0) {  // both ends in one direction: that ray, or everything
    if (sweep >= 180) return true;
    return sx * y - sy * x == 0 && sx * x + sy * y >= 0;
  }
  if (turn >= 0) return after_start && before_end;
  return after_start || before_end;
}

// A case: a page of noise, a viewport, and one call drawn on it and by the model.
class PipelineTest : public testing_support::GraphTest {
 protected:
  // `kinds`: the noise's colours, 0 to kinds - 1.
  void NewPage(int kinds = 256) {
    const int w = Uniform(8, 72), h = Uniform(8, 56);
    testing_support::OpenOffscreen(w, h);
    testing_support::RecordInto(told_);
    std::vector<uint8_t> image(4 + static_cast<size_t>(w) * h);
    image[0] = static_cast<uint8_t>(w - 1);
    image[2] = static_cast<uint8_t>(h - 1);
    for (size_t i = 4; i < image.size(); ++i) image[i] = static_cast<uint8_t>(random_() % kinds);
    PutImage(0, 0, image.data(), CopyPut);
    model_ = Model{w, h, std::vector<uint8_t>(image.begin() + 4, image.end()), {}, 0, 0, {}};
    // A viewport somewhere on the page, clipping or not.
    const int x1 = Uniform(0, w - 1), x2 = Uniform(x1, w - 1);
    const int y1 = Uniform(0, h - 1), y2 = Uniform(y1, h - 1);
    const bool clip = Uniform(0, 3) != 0;
    SetViewPort(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                static_cast<int16_t>(y2), clip);
    model_.clip = clip ? graph::Rect{x1, y1, x2, y2} : graph::Rect{0, 0, w - 1, h - 1};
    model_.ox = x1;
    model_.oy = y1;
    told_ = testing_support::Told{};
  }

  // Checks the page and the box told against the model's.
  void Check(const std::string& what) {
    const std::vector<uint8_t> page = testing_support::Snapshot();
    ASSERT_EQ(page.size(), model_.px.size());
    for (size_t i = 0; i < page.size(); ++i)
      ASSERT_EQ(page[i], model_.px[i])
          << what << ": pixel " << i % model_.width << "," << i / model_.width << " on a "
          << model_.width << "x" << model_.height << " page, clip " << model_.clip.left << ","
          << model_.clip.top << "-" << model_.clip.right << "," << model_.clip.bottom;
    const graph::Rect told = told_.Changed(), want = model_.box;
    ASSERT_EQ(told.Empty(), want.Empty()) << what;
    if (!want.Empty()) {
      ASSERT_TRUE(told.left == want.left && told.top == want.top && told.right == want.right &&
                  told.bottom == want.bottom)
          << what << ": told " << told.left << "," << told.top << "-" << told.right << ","
          << told.bottom << ", wrote " << want.left << "," << want.top << "-" << want.right << ","
          << want.bottom;
    }
  }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  // A coordinate, the caller's: mostly on the page, sometimes well off it.
  int16_t Coordinate(int size) {
    return static_cast<int16_t>(Uniform(0, 9) == 0 ? Uniform(-300, 300)
                                                   : Uniform(-size / 3, size + size / 3));
  }
  std::vector<PointType> Points(int n) {
    std::vector<PointType> p;
    for (int i = 0; i < n; ++i) p.push_back({Coordinate(model_.width), Coordinate(model_.height)});
    return p;
  }
  // A fill pattern of the caller's, or a predefined one; returns its rows.
  void RandomFill(uint8_t (&rows)[8], uint8_t& ink) {
    ink = static_cast<uint8_t>(Uniform(1, 255));
    const int style = Uniform(0, 12);
    if (style == 12) {
      for (uint8_t& r : rows) r = static_cast<uint8_t>(random_());
      SetFillPattern(rows, ink);
    } else {
      SetFillStyle(static_cast<uint16_t>(style), ink);
      FillPatternOf(style, rows);
    }
  }
  static void FillPatternOf(int style, uint8_t (&rows)[8]) {
    static const uint8_t kPatterns[12][8] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
        {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83},
        {0x07, 0x83, 0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E},
        {0x5A, 0x2D, 0x96, 0x4B, 0xA5, 0xD2, 0x69, 0xB4},
        {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
        {0x18, 0x24, 0x42, 0x81, 0x81, 0x42, 0x24, 0x18},
        {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
        {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
        {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    };
    std::copy(std::begin(kPatterns[style]), std::end(kPatterns[style]), rows);
  }
  // A line style and thickness, set; returns the mask.
  // What a filled shape with an outline is drawn with, set at random: its
  // fill, its line style and its outline's colour.
  struct Outlined {
    uint8_t rows[8];
    uint8_t ink;
    int thickness;
    uint16_t mask;
    uint8_t colour;
  };
  Outlined RandomOutlined() {
    Outlined o;
    RandomFill(o.rows, o.ink);
    o.mask = RandomPen(o.thickness);
    o.colour = static_cast<uint8_t>(Uniform(0, 255));
    SetColor(o.colour);
    return o;
  }

  uint16_t RandomPen(int& thickness) {
    const uint16_t style = static_cast<uint16_t>(Uniform(0, 4));
    const uint16_t user = static_cast<uint16_t>(random_());
    thickness = Uniform(0, 1) ? ThickWidth : NormWidth;
    SetLineStyle(style, user, static_cast<uint16_t>(thickness));
    static const uint16_t kMasks[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
    return style == UserBitLn ? user : kMasks[style];
  }

  std::mt19937 random_{20240601};
  Model model_;
  testing_support::Told told_;
};

TEST_F(PipelineTest, BarsInEveryPattern) {
  for (int n = 0; n < 600; ++n) {
    NewPage();
    uint8_t rows[8], ink;
    RandomFill(rows, ink);
    const int x1 = Coordinate(model_.width), y1 = Coordinate(model_.height);
    const int x2 = Coordinate(model_.width), y2 = Coordinate(model_.height);
    Bar(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
        static_cast<int16_t>(y2));
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
        model_.Put(x + model_.ox, y + model_.oy,
                   PatternColour(rows, ink, x + model_.ox, y + model_.oy));
    ASSERT_NO_FATAL_FAILURE(Check("Bar " + std::to_string(n)));
  }
}

TEST_F(PipelineTest, LinesAndPolylinesInBothWriteModes) {
  for (int n = 0; n < 1500; ++n) {
    NewPage();
    int thickness = 1;
    const uint16_t mask = RandomPen(thickness);
    const bool xor_mode = Uniform(0, 1);
    SetWriteMode(xor_mode ? XORPut : CopyPut);
    const auto colour = static_cast<uint8_t>(Uniform(0, 255));
    SetColor(colour);
    const int kind = Uniform(0, 2);
    std::vector<PointType> p;
    bool closed = false;
    if (kind == 0) {  // Line: a short one, or along a row or a column
      p = Points(2);
      if (Uniform(0, 3) == 0) p[1].y = p[0].y;
      if (Uniform(0, 3) == 0) p[1].x = p[0].x;
      Line(p[0].x, p[0].y, p[1].x, p[1].y);
    } else if (kind == 1) {
      p = Points(2);
      Rectangle(p[0].x, p[0].y, p[1].x, p[1].y);
      p = {{p[0].x, p[0].y}, {p[1].x, p[0].y}, {p[1].x, p[1].y}, {p[0].x, p[1].y}};
      closed = true;
    } else {
      p = Points(Uniform(2, 12));
      DrawPoly(static_cast<uint16_t>(p.size()), p.data());
    }
    const std::set<Pixel> pixels = PolylinePixels(p, closed, model_.ox, model_.oy, mask, thickness);
    if (xor_mode) {
      model_.Xor(pixels, colour);
    } else {
      for (const auto& [x, y] : pixels) model_.Put(x, y, colour);
    }
    ASSERT_EQ(GraphResult(), GrOk);
    ASSERT_NO_FATAL_FAILURE(Check("lines " + std::to_string(n) + (xor_mode ? " XOR" : "")));
  }
}

TEST_F(PipelineTest, FilledPolygons) {
  for (int n = 0; n < 500; ++n) {
    NewPage();
    const auto [rows, ink, thickness, mask, colour] = RandomOutlined();
    const std::vector<PointType> p = Points(Uniform(3, 10));
    FillPoly(static_cast<uint16_t>(p.size()), p.data());
    for (int y = 0; y < model_.height; ++y) {
      const std::vector<int64_t> c = shape_checks::EvenOddCrossings(p, model_.ox, model_.oy, y);
      for (size_t i = 0; i + 1 < c.size(); i += 2)
        for (int64_t x = std::max<int64_t>(c[i], 0); x < std::min<int64_t>(c[i + 1], model_.width);
             ++x)
          model_.Put(static_cast<int>(x), y, PatternColour(rows, ink, static_cast<int>(x), y));
    }
    for (const auto& [x, y] : PolylinePixels(p, true, model_.ox, model_.oy, mask, thickness))
      model_.Put(x, y, colour);
    ASSERT_NO_FATAL_FAILURE(Check("FillPoly " + std::to_string(n)));
  }
}

TEST_F(PipelineTest, EllipsesThinThickAndFilled) {
  for (int n = 0; n < 600; ++n) {
    NewPage();
    uint8_t rows[8], ink;
    RandomFill(rows, ink);
    const int thickness = Uniform(0, 1) ? ThickWidth : NormWidth;
    SetLineStyle(SolidLn, 0, static_cast<uint16_t>(thickness));
    const auto colour = static_cast<uint8_t>(Uniform(0, 255));
    SetColor(colour);
    const int cx = Coordinate(model_.width), cy = Coordinate(model_.height);
    const int a = Uniform(0, 3) == 0 ? Uniform(0, 3) : Uniform(0, 60);
    const int b = Uniform(0, 3) == 0 ? Uniform(0, 3) : Uniform(0, 40);
    const bool filled = Uniform(0, 1);
    if (filled)
      FillEllipse(static_cast<int16_t>(cx), static_cast<int16_t>(cy), static_cast<uint16_t>(a),
                  static_cast<uint16_t>(b));
    else
      Ellipse(static_cast<int16_t>(cx), static_cast<int16_t>(cy), 0, 360, static_cast<uint16_t>(a),
              static_cast<uint16_t>(b));
    // The edge: the thin outline, or the band of the three outlines around it.
    const std::vector<std::pair<int, int>> edge = EdgeRuns(a, b, thickness);
    const int px = cx + model_.ox, py = cy + model_.oy;
    for (int k = 0; k < static_cast<int>(edge.size()); ++k) {
      const auto [lo, hi] = edge[k];
      if (hi < 0) continue;
      for (const int y : {py - k, py + k}) {
        for (int x = -hi; x <= hi; ++x) {
          if (std::abs(x) >= lo)
            model_.Put(px + x, y, colour);
          else if (filled && k <= b)
            model_.Put(px + x, y, PatternColour(rows, ink, px + x, y));
        }
      }
    }
    ASSERT_NO_FATAL_FAILURE(Check("ellipse " + std::to_string(n)));
  }
}

// Arcs, and slices filled in every pattern, their radii in every line style:
// angles at and next to the quarter turns, whole turns and none, on
// ellipses round, flat, tall and degenerate, inside the clip and cut by it.
// Curves are stored whatever the write mode.
TEST_F(PipelineTest, ArcsAndSlices) {
  const auto angle = [&] {
    if (Uniform(0, 2) == 0) return Uniform(-400, 400);
    return 90 * Uniform(-4, 4) + Uniform(-2, 2) * Uniform(0, 1);
  };
  for (int n = 0; n < 3000; ++n) {
    NewPage();
    const auto [rows, ink, thickness, mask, colour] = RandomOutlined();
    SetWriteMode(Uniform(0, 3) == 0 ? XORPut : CopyPut);
    // Small half-axes and large ones.
    const int most = Uniform(0, 1) ? 12 : 60;
    int a = Uniform(0, 4) == 0 ? Uniform(0, 2) : Uniform(0, most);
    int b = Uniform(0, 4) == 0 ? Uniform(0, 2) : Uniform(0, most);
    int cx = Coordinate(model_.width), cy = Coordinate(model_.height);
    // Half the shapes wholly inside the clip, thick or not, where it has room; half anywhere.
    const graph::Rect& c = model_.clip;
    const int w = c.right - c.left, h = c.bottom - c.top;
    if (Uniform(0, 1) && w >= 2 && h >= 2) {
      const int room_x = (w - 2) / 2, room_y = (h - 2) / 2;
      a = std::min(a, room_x);
      b = std::min(b, room_y);
      cx = Uniform(c.left + a + 1, c.right - a - 1) - model_.ox;
      cy = Uniform(c.top + b + 1, c.bottom - b - 1) - model_.oy;
    }
    const int st = angle(), end = Uniform(0, 3) == 0 ? st + Uniform(-2, 2) : angle();
    const bool filled = Uniform(0, 2) != 0;
    const auto x16 = static_cast<int16_t>(cx), y16 = static_cast<int16_t>(cy);
    const auto a16 = static_cast<uint16_t>(a), b16 = static_cast<uint16_t>(b);
    if (filled)
      Sector(x16, y16, static_cast<int16_t>(st), static_cast<int16_t>(end), a16, b16);
    else
      Ellipse(x16, y16, static_cast<int16_t>(st), static_cast<int16_t>(end), a16, b16);
    const graph::AngleRange range = graph::Angles(st, end);
    const std::vector<std::pair<int, int>> edge = EdgeRuns(a, b, thickness);
    const int px = cx + model_.ox, py = cy + model_.oy;
    for (int k = 0; k < static_cast<int>(edge.size()); ++k) {
      const auto [lo, hi] = edge[k];
      if (hi < 0) continue;
      for (const int up : {k, -k}) {
        for (int x = -hi; x <= hi; ++x) {
          if (!InWedge(a, b, range.start, range.sweep, x, up)) continue;
          if (std::abs(x) >= lo)
            model_.Put(px + x, py - up, colour);
          else if (filled && k <= b)
            model_.Put(px + x, py - up, PatternColour(rows, ink, px + x, py - up));
        }
        if (k == 0) break;
      }
    }
    if (filled) {
      for (const int degrees : {range.start, range.start + range.sweep}) {
        const graph::Offset e = graph::EllipsePoint(a, b, degrees);
        for (const auto& [x, y] : LinePixels(px, py, px + e.x, py + e.y, mask, thickness))
          model_.Put(x, y, colour);
      }
    }
    ASSERT_EQ(GraphResult(), GrOk);
    ASSERT_NO_FATAL_FAILURE(Check((filled ? "Sector " : "Ellipse ") + std::to_string(n) + ": " +
                                  std::to_string(a) + "x" + std::to_string(b) + " at " +
                                  std::to_string(cx) + "," + std::to_string(cy) + ", " +
                                  std::to_string(st) + ".." + std::to_string(end) + " thickness " +
                                  std::to_string(thickness)));
  }
}

TEST_F(PipelineTest, FloodFills) {
  for (int n = 0; n < 400; ++n) {
    // Noise of a few colours, so that regions have shape.
    const int kinds = Uniform(2, 4);
    NewPage(kinds);
    uint8_t rows[8], ink;
    RandomFill(rows, ink);
    const auto border = static_cast<uint8_t>(Uniform(0, kinds - 1));
    const int x = Uniform(-2, model_.width), y = Uniform(-2, model_.height);
    FloodFill(static_cast<int16_t>(x), static_cast<int16_t>(y), border);
    // The region: breadth first, pixel by pixel, on the page as it was.
    const int sx = x + model_.ox, sy = y + model_.oy;
    if (model_.Shows(sx, sy) && model_.At(sx, sy) != border) {
      std::set<Pixel> region{{sx, sy}};
      std::deque<Pixel> todo{{sx, sy}};
      while (!todo.empty()) {
        const auto [px, py] = todo.front();
        todo.pop_front();
        for (const auto& [dx, dy] : {Pixel{1, 0}, Pixel{-1, 0}, Pixel{0, 1}, Pixel{0, -1}}) {
          const int nx = px + dx, ny = py + dy;
          if (model_.Shows(nx, ny) && model_.At(nx, ny) != border && region.insert({nx, ny}).second)
            todo.push_back({nx, ny});
        }
      }
      for (const auto& [px, py] : region) model_.Put(px, py, PatternColour(rows, ink, px, py));
    }
    ASSERT_NO_FATAL_FAILURE(Check("FloodFill " + std::to_string(n)));
  }
}

TEST_F(PipelineTest, ImagesInEveryOperation) {
  for (int n = 0; n < 500; ++n) {
    NewPage();
    const int w = Uniform(1, 40), h = Uniform(1, 30);
    std::vector<uint8_t> image(4 + static_cast<size_t>(w) * h);
    image[0] = static_cast<uint8_t>(w - 1);
    image[2] = static_cast<uint8_t>(h - 1);
    for (size_t i = 4; i < image.size(); ++i) image[i] = static_cast<uint8_t>(random_());
    const auto op = static_cast<uint16_t>(Uniform(0, 4));
    const int x = Coordinate(model_.width), y = Coordinate(model_.height);
    PutImage(static_cast<int16_t>(x), static_cast<int16_t>(y), image.data(), op);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const int px = x + model_.ox + c, py = y + model_.oy + r;
        if (!model_.Shows(px, py)) continue;
        const uint8_t in = image[4 + static_cast<size_t>(r) * w + c], old = model_.At(px, py);
        const uint8_t results[5] = {in, static_cast<uint8_t>(old ^ in),
                                    static_cast<uint8_t>(old | in), static_cast<uint8_t>(old & in),
                                    static_cast<uint8_t>(~in)};
        model_.Put(px, py, results[op]);
      }
    ASSERT_NO_FATAL_FAILURE(Check("PutImage " + std::to_string(n) + " op " + std::to_string(op)));
  }
}

TEST_F(PipelineTest, BuiltInTextInEverySizeAndDirection) {
  for (int n = 0; n < 600; ++n) {
    NewPage();
    const auto colour = static_cast<uint8_t>(Uniform(0, 255));
    SetColor(colour);
    const int size = Uniform(1, 3);
    const bool vertical = Uniform(0, 1);
    SetTextStyle(DefaultFont, vertical ? VertDir : HorizDir, static_cast<uint16_t>(size));
    SetTextJustify(LeftText, TopText);
    std::string text;
    for (int i = Uniform(1, 6); i > 0; --i) text.push_back(static_cast<char>(Uniform(32, 126)));
    const int x = Coordinate(model_.width), y = Coordinate(model_.height);
    OutTextXY(static_cast<int16_t>(x), static_cast<int16_t>(y), text);
    // Drawn only when its start point is shown; each set bit a size x size block.
    const int cell = 8 * size, length = cell * static_cast<int>(text.size());
    const int left = (vertical ? x - cell : x) + model_.ox;
    const int start = vertical ? y + model_.oy + length : y + model_.oy;
    if (model_.Shows(vertical ? left : left, start)) {
      for (size_t i = 0; i < text.size(); ++i) {
        const graph::GlyphRows& g = graph::BuiltinGlyph(static_cast<unsigned char>(text[i]));
        for (int r = 0; r < 8; ++r)
          for (int c = 0; c < 8; ++c) {
            if (!((g[r] >> (7 - c)) & 1)) continue;
            for (int dy = 0; dy < size; ++dy)
              for (int dx = 0; dx < size; ++dx) {
                if (!vertical)
                  model_.Put(left + static_cast<int>(i) * cell + c * size + dx,
                             start + r * size + dy, colour);
                else
                  model_.Put(left + r * size + dx,
                             start - static_cast<int>(i) * cell - c * size - dy, colour);
              }
          }
      }
    }
    ASSERT_NO_FATAL_FAILURE(Check("OutTextXY " + std::to_string(n) + " '" + text + "'"));
  }
}

}  // namespace
