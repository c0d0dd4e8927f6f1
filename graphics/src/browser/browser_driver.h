// The browser driver: in a WebAssembly build the page is the desktop, its
// modes those of a desktop whose maximized window is the page's area for the
// canvas, and an open mode shows on that canvas.
#pragma once

#include "backend/backend.h"

namespace graph {

Driver& BrowserPageDriver();

}  // namespace graph
