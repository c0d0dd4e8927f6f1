// A ball bouncing in the window, animated with two pages: each frame is
// drawn on the page not on show and then shown whole, so the window never
// shows a frame half drawn.
//   bouncing_ball [FRAMES]    600 frames (about ten seconds) unless told
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) {  // no display: animate offscreen
    driver = MemoryDriver;
    mode = MemoryMode(640, 480);
    InitGraph(driver, mode, "");
    if (GraphResult() != GrOk) return 1;
  }

  const int radius = 30;
  int x = 100, y = 80, dx = 7, dy = 5;
  uint16_t page = 1;
  for (int frame = 0; frame < frames; ++frame) {
    SetActivePage(page);  // draw on the hidden page
    ClearDevice();
    SetColor(White);
    Rectangle(0, 0, GetMaxX(), GetMaxY());
    SetColor(Yellow);
    SetFillStyle(SolidFill, LightRed);
    FillEllipse(static_cast<int16_t>(x), static_cast<int16_t>(y), radius, radius);
    SetVisualPage(page);  // and show it
    page = 1 - page;

    x += dx;
    y += dy;
    if (x - radius < 0 || x + radius > GetMaxX()) dx = -dx;
    if (y - radius < 0 || y + radius > GetMaxY()) dy = -dy;
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  CloseGraph();
  return 0;
}
