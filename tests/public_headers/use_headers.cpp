// Compiled (not run) in every C++ standard the public headers support, with
// the strictest warnings a user may build with: what the headers declare
// must give none. With an older standard it must stop with a clear message.
#include <graph/graph.h>
#include <graph/offscreen.h>

int UseTheHeaders() {
  int16_t driver = MemoryDriver, mode = MemoryMode(8, 8);
  InitGraph(driver, mode, "");
  const SurfaceView view = GetSurfaceView();
  const bool same = Rgb{1, 2, 3} == Rgb{1, 2, 3};
  static_assert(RGBColour(1, 2, 3) == 0x01010203u, "an exact colour, made at compile time");
  SetColor(RGBColour(255, 128, 0));
  CloseGraph();
  return view.width + (same ? 1 : 0);
}
