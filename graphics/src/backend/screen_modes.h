// The modes of a screen that shows pages in an area of a given size (a
// desktop's maximized window, a page's viewport): the classic sizes that fit
// it, then the 256-colour mode of the whole area.
#pragma once

#include <vector>

#include "backend/backend.h"

namespace graph {

std::vector<Mode> ScreenModes(int width, int height);

}  // namespace graph
