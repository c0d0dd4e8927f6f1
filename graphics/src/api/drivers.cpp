// The public API: the drivers this build has, and the offscreen driver's
// modes, registered for the program.
#include "api/drivers.h"

#include "api/state.h"
#include "backend/memory_backend.h"
#include "graph/graph.h"
#include "graph/offscreen.h"

#ifdef GRAPH_HAVE_DESKTOP
#include "desktop/desktop_driver.h"
#endif
#ifdef GRAPH_HAVE_BROWSER
#include "browser/browser_driver.h"
#endif

namespace graph {

// The memory driver is added outside the #ifdefs, so the list is never empty, even in a build with
// neither desktop nor browser.
std::vector<Driver*> Drivers() {
  std::vector<Driver*> drivers;
#ifdef GRAPH_HAVE_DESKTOP
  drivers.push_back(&DesktopWindowDriver());
#endif
#ifdef GRAPH_HAVE_BROWSER
  drivers.push_back(&BrowserPageDriver());
#endif
  drivers.push_back(&MemorySurfaceDriver());
  return drivers;
}

}  // namespace graph

int16_t MemoryMode(int16_t width, int16_t height, int32_t colours) {
  // Only the lower bound needs a test, as int16_t already stops at 32767; a 0x480 request ends
  // here, before anything is registered.
  if (width < 1 || height < 1 || (colours != 16 && colours != 256 && colours != TrueColours))
    return GrInvalidMode;
  const graph::Result<int16_t> mode = graph::RegisterMemoryMode(width, height, colours);
  if (mode.Ok()) return mode.Value();
  // Running out of memory keeps its own code; any other registration failure reads as an invalid
  // mode.
  return mode.Error().Kind() == graph::Failure::kNoMemory ? GrNoLoadMem : GrInvalidMode;
}
