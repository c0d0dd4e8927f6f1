// Draws a hatched bar offscreen through the installed library and checks a pixel.
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <cstdio>

int main() {
  int16_t driver = MemoryDriver, mode = MemoryMode(32, 16);
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  SetFillStyle(HatchFill, 14);
  Bar(0, 0, 31, 15);
  const bool ok = GetPixel(0, 0) == 14 && GetPixel(1, 1) == 0 && GetSurfaceView().width == 32;
  CloseGraph();
  std::puts(ok ? "consumer: drawn" : "consumer: wrong pixels");
  return ok ? 0 : 1;
}
