// Rasterising: lines with a 16-bit style mask and bars with an 8x8 fill
// pattern, drawn on a Target (clip, origin, write mode) through its
// painters (surface/painter.h). Coordinates are the caller's, relative to
// the target's origin; colours are as the page holds them (an index, or
// 0x00RRGGBB).
#pragma once

#include <cstdint>
#include <span>

#include "base/status.h"
#include "graph/graph.h"
#include "surface/target.h"

namespace graph {

// One pixel at (x, y), if the clip shows it; the write mode does not apply.
void DrawPixel(Target& target, int x, int y, uint32_t colour);

// Draws from a to b, both ends included (Bresenham). The mask follows the page
// coordinate along the major axis, inside a viewport too: the pixel at c is
// painted when bit (15 - c mod 16) is set, so a dashed line drawn through a
// viewport dashes as it would on the whole page. Thickness 3 widens the line
// across the minor axis. In XOR mode, as DrawPolyline.
Status DrawLine(Target& target, int x0, int y0, int x1, int y1, uint16_t mask, int thickness,
                uint32_t colour);

// Paints every pixel of [x1, x2] x [y1, y2] (corners in any order): pattern
// bit set -> `ink`, clear -> `paper`. Pattern rows and bits count from the
// page origin: row y mod 8, bit 7 - x mod 8.
void FillBar(Target& target, int x1, int y1, int x2, int y2, const Pattern& pattern, uint32_t ink,
             uint32_t paper);

// Lines from each point to the next, and from the last back to the first
// when `closed`, in the target's write mode. In XOR mode a pixel that
// several lines cross changes once: the call's pixels are marked first and
// changed as it ends. A kNoMemory failure, having changed nothing, when the
// marks do not fit in memory.
Status DrawPolyline(Target& target, std::span<const PointType> points, bool closed, const Pen& pen);

// A bar with depth: the front face [x1, x2] x [y1, y2] (corners in any order)
// filled and outlined, the right face `depth` pixels deep up and to the right
// at 45 degrees, and, when `top`, the top face. Without its top face a bar is
// open where the next one stacked on it closes it.
void DrawBar3D(Target& target, int x1, int y1, int x2, int y2, int depth, bool top,
               const Brush& brush, const Pen& pen);

}  // namespace graph
