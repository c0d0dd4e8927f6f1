// The desktop driver: its modes are those of the desktop, and an open mode is
// a window kept by a thread of its own (window_thread.h).
#pragma once

#include "backend/backend.h"

namespace graph {

Driver& DesktopWindowDriver();

}  // namespace graph
