// For tests and benchmarks only: what the open desktop window has done.
#pragma once

#include <cstdint>

namespace graph::desktop {

// How many times the window graphics opened has painted what drawing
// changed (its repaints for the desktop not counted); 0 without one.
uint64_t RepaintsSoFar();

}  // namespace graph::desktop
