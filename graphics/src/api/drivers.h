// The drivers this build has, the one place that knows them all.
#pragma once

#include <vector>

#include "backend/backend.h"

namespace graph {

// In DetectGraph's order of preference for ties: the desktop (a window, or
// in a WebAssembly build the page), then memory.
std::vector<Driver*> Drivers();

}  // namespace graph
