// Flood fill through a Target, by spans with an explicit stack: the memory it
// takes grows with the region's number of spans, never with a recursion.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "surface/target.h"

namespace graph {

// Fills with the brush the 4-connected region of pixels that are not `border`
// (a value as the page holds it, matched exactly)
// around (x, y) (the caller's coordinates), within the target's clip. Nothing
// when (x, y) is outside the clip or is `border` itself. The region is found
// on the page as it was before the call: pixels the fill paints (in whatever
// colours) are not looked at again. A kNoMemory failure when its
// bookkeeping does not fit in memory; what was filled by then stays.
Status FloodFillRegion(Target& target, int x, int y, uint32_t border, const Brush& brush);

}  // namespace graph
