// Polygons filled by the even-odd rule, through a Target. Coordinates are the
// caller's, relative to the target's origin.
#pragma once

#include <cstdint>
#include <span>

#include "base/status.h"
#include "graph/graph.h"
#include "surface/target.h"

namespace graph {

// Fills with the brush the pixels whose centres lie inside the polygon (closed
// from the last point back to the first) by the even-odd rule. A centre on a left or top edge
// counts as inside, one on a right or bottom edge as outside, so two polygons that share an edge
// fill each pixel along it once. Then the closed outline is drawn with the pen (lines, which follow
// its style mask and thickness) and covers the edges. A kNoMemory failure, with nothing drawn,
// when the edge table does not fit in memory.
Status FillPolygon(Target& target, std::span<const PointType> points, const Brush& brush,
                   const Pen& pen);

}  // namespace graph
