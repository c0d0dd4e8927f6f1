/*
 * Chooses how many window pixels wide and high each page pixel is.
 */
#include <algorithm>
#include <cstdlib>

#include "desktop/window_system.h"

namespace graph::desktop {

int ScaleFor(const Mode& mode, int width, int height) {
  if (mode.maximized || mode.width <= 0 || mode.height <= 0) return 1;
  if (const char* forced = std::getenv("GRAPH_SCALE"); forced != nullptr && *forced != '\0') {
    char* end = nullptr;
    const long n = std::strtol(forced, &end, 10);
    // Trailing text or an out-of-range number falls through to the computed scale.
    if (*end == '\0' && n >= 1 && n <= kMaxScale) return static_cast<int>(n);
  }
  // 640x480 in 1920x1000: min(3, 2) is 2; a mode too large gives 0, raised to 1.
  return std::clamp(std::min(width / mode.width, height / mode.height), 1, kMaxScale);
}

}  // namespace graph::desktop
