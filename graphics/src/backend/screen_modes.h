// The modes of a screen that shows pages in an area of a given size (a
// desktop's maximized window, a page's area for the canvas): the classic
// sizes that fit it, then the 256-colour mode of the whole area; and the
// whole scale a mode is shown at there, the one rule for both.
#pragma once

#include <vector>

#include "backend/backend.h"

namespace graph {

std::vector<Mode> ScreenModes(int width, int height);

// The largest whole scale a page is shown at.
inline constexpr int kMaxScale = 16;

// The whole scale `mode` is shown at in an area of `width` x `height`, each
// page pixel a square block of that many screen pixels a side: the largest
// that fits (at most kMaxScale), 1 for a mode that does not fit twice.
// GRAPH_SCALE=N in the environment forces N (1 to kMaxScale; 1 turns
// scaling off; other values are ignored). The maximized mode is always at 1.
int ScaleFor(const Mode& mode, int width, int height);

// Windows of the program's own size are numbered from here on, past any
// screen's list of modes.
inline constexpr int kFirstWindowMode = 0x4000;

// The mode a window of the `asked` size opens in on a screen whose modes
// are `modes` (ScreenModes): a side of 0 is that side of the maximized
// window, and 0 x 0 the maximized window itself, in the asked colours.
// False when the screen has no maximized mode to measure by.
bool WindowModeOn(const Mode& asked, const std::vector<Mode>& modes, Mode& mode);

}  // namespace graph
