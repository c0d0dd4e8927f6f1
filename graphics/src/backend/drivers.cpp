/*
 * Lists the drivers compiled into this build; the memory surface comes last and needs no macro, so
 * the list is never empty.
 */
#include "backend/backend.h"

namespace graph {

Driver& MemorySurfaceDriver();
#ifdef GRAPH_HAVE_DESKTOP
Driver& DesktopWindowDriver();
#endif
#ifdef GRAPH_HAVE_BROWSER
Driver& BrowserPageDriver();
#endif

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
