// Rasterising: lines with a 16-bit style mask and bars with an 8x8 fill
// pattern, drawn through a Target (clip, origin, write mode). Coordinates are
// the caller's, relative to the target's origin.
#pragma once

#include <cstdint>

#include "target.h"

namespace graph {

// Draws from a to b, both ends included (Bresenham). The mask follows the page
// coordinate along the major axis: the pixel at c is painted when bit
// (15 - c mod 16) is set. Thickness 3 widens the line across the minor axis.
void DrawLine(Target& target, int x0, int y0, int x1, int y1, uint16_t mask, int thickness,
              uint8_t colour);

// Paints every pixel of [x1, x2] x [y1, y2] (corners in any order): pattern
// bit set -> `ink`, clear -> `paper`. Pattern rows and bits count from the
// page origin: row y mod 8, bit 7 - x mod 8.
void FillBar(Target& target, int x1, int y1, int x2, int y2, const Pattern& pattern, uint8_t ink,
             uint8_t paper);

}  // namespace graph
