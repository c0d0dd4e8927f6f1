// The colours the 256 palette indices are shown in, and the default ones.
#pragma once

#include <array>

#include "graph/offscreen.h"

namespace graph {

using Palette = std::array<Rgb, 256>;

// 0 black, 1-14 the classic colours, 15 white; 16-255 a fixed spread of colours.
const Palette& DefaultPalette();

}  // namespace graph
