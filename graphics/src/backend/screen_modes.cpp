/*
 * Works out which modes an area can offer, at what whole scale each is shown, and what mode a
 * window of a requested size gets. The maximized entry that ScreenModes puts last is the one
 * WindowModeOn later searches for to fill in missing sides.
 */
#include "backend/screen_modes.h"

#include <algorithm>
#include <cstdlib>

namespace graph {

namespace {

// The classic sizes, offered when they fit the area.
constexpr Mode kClassicModes[] = {
    {640, 200, 16},  {640, 350, 16},  {640, 480, 16},   {320, 200, 256},   {640, 400, 256},
    {640, 480, 256}, {800, 600, 256}, {1024, 768, 256}, {1280, 1024, 256},
};

}  // namespace

std::vector<Mode> ScreenModes(int width, int height) {
  const Mode maximized{std::min(width, 0x7FFF), std::min(height, 0x7FFF), 256, true};
  std::vector<Mode> modes;
  for (const Mode& m : kClassicModes) {
    const bool fits = m.width <= maximized.width && m.height <= maximized.height;
    // In a 640x480 area the 256-colour classic is dropped as a duplicate, while the 16-colour one
    // stays.
    const bool same =
        m.colours == 256 && m.width == maximized.width && m.height == maximized.height;
    if (fits && !same) modes.push_back(m);
  }
  modes.push_back(maximized);
  return modes;
}

int ScaleFor(const Mode& mode, int width, int height) {
  if (mode.maximized || mode.width <= 0 || mode.height <= 0) return 1;
  if (const char* forced = std::getenv("GRAPH_SCALE"); forced != nullptr && *forced != '\0') {
    char* end = nullptr;
    const long n = std::strtol(forced, &end, 10);
    // The whole string must be a number, so "2x" falls through to the computed scale. A forced
    // scale is not checked against the area.
    if (*end == '\0' && n >= 1 && n <= kMaxScale) return static_cast<int>(n);
  }
  // 640x200 in 1920x1080 gives min(3, 5) = 3; a mode larger than the area divides to 0 and is
  // raised to 1.
  return std::clamp(std::min(width / mode.width, height / mode.height), 1, kMaxScale);
}

bool WindowModeOn(const Mode& asked, const std::vector<Mode>& modes, Mode& mode) {
  const auto maximized =
      std::find_if(modes.begin(), modes.end(), [](const Mode& m) { return m.maximized; });
  if (maximized == modes.end()) return false;
  // On a 1920x1080 screen, asking 0x300 gives 1920x300, not flagged maximized.
  mode = Mode{asked.width > 0 ? asked.width : maximized->width,
              asked.height > 0 ? asked.height : maximized->height, asked.colours,
              asked.width == 0 && asked.height == 0};
  return true;
}

}  // namespace graph
