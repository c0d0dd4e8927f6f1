// Whole-number division rounded down or up, whatever the numerator's sign:
// C++'s own division rounds towards zero. For the exact arithmetic of lines,
// curves, polygon edges and stroked text.
#pragma once

#include <cstdint>

namespace graph {

// n / d rounded towards minus infinity (d > 0).
constexpr int64_t FloorDiv(int64_t n, int64_t d) {
  return n / d - (n % d < 0 ? 1 : 0);
}

// n / d rounded towards plus infinity (d > 0).
constexpr int64_t CeilDiv(int64_t n, int64_t d) {
  return -FloorDiv(-n, d);
}

}  // namespace graph
