#include "backend/backend.h"

namespace graph {

Driver& MemorySurfaceDriver();
#ifdef GRAPH_HAVE_DESKTOP
Driver& DesktopWindowDriver();
#endif

std::vector<Driver*> Drivers() {
  std::vector<Driver*> drivers;
#ifdef GRAPH_HAVE_DESKTOP
  drivers.push_back(&DesktopWindowDriver());
#endif
  drivers.push_back(&MemorySurfaceDriver());
  return drivers;
}

}  // namespace graph
