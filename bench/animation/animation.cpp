// The animation benchmark's program: full-window frames in the library's
// window, each drawn on the hidden page (cleared, then three dozen shapes)
// and then shown. It counts the window's repaints through the back end.
//   animation FRAMES
// Prints, one line each:
//   size WIDTH HEIGHT
//   paced SECONDS REPAINTS         FRAMES frames, each flipped once the last was painted
//   unpaced SECONDS FRAMES REPAINTS  frames flipped as fast as they are drawn, as long
//   hidden REPAINTS              a frame drawn on the hidden page, not shown
//   palette REPAINTS             one palette entry changed
#include <graph/graph.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "desktop/test_hook.h"

namespace {

using Clock = std::chrono::steady_clock;

uint64_t Repaints() {
  return graph::desktop::RepaintsSoFar();
}

// Waits until the window has painted `count` times, or until it has not
// painted for a while (what it shows then is as new as it gets).
void AwaitRepaints(uint64_t count) {
  auto last_change = Clock::now();
  uint64_t seen = Repaints();
  while (seen < count && Clock::now() - last_change < std::chrono::milliseconds(500)) {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    if (const uint64_t now = Repaints(); now != seen) {
      seen = now;
      last_change = Clock::now();
    }
  }
}

// What the window paints within `quiet` of now, once it has no more to paint.
uint64_t RepaintsUntilQuiet(std::chrono::milliseconds quiet) {
  const uint64_t before = Repaints();
  uint64_t seen = before;
  for (;;) {
    std::this_thread::sleep_for(quiet);
    const uint64_t now = Repaints();
    if (now == seen) return now - before;
    seen = now;
  }
}

// Frame `n` on the active page: the page cleared, then 36 shapes that move.
void DrawFrame(int n) {
  const int w = GetMaxX() + 1, h = GetMaxY() + 1;
  ClearDevice();
  for (int i = 0; i < 12; ++i) {
    const int x = (n * (3 + i) + i * 137) % w, y = (n * (2 + i % 5) + i * 89) % h;
    SetFillStyle(i % 2 == 0 ? SolidFill : HatchFill, 1 + i);
    Bar(x, y, x + 80, y + 50);
    SetColor(2 + i);
    SetFillStyle(SolidFill, 3 + i);
    FillEllipse((x + w / 2) % w, (y + h / 3) % h, 40, 30);
    Line(x, (y + h / 2) % h, (x + w / 3) % w, y);
  }
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 0;
  if (frames <= 0) return 2;
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  std::printf("size %d %d\n", GetMaxX() + 1, GetMaxY() + 1);

  uint16_t hidden = 1;
  auto frame = [&](int n) {
    SetActivePage(hidden);
    DrawFrame(n);
    SetVisualPage(hidden);
    hidden ^= 1;
  };
  for (int n = 0; n < 10; ++n) frame(n);  // warm-up
  RepaintsUntilQuiet(std::chrono::milliseconds(200));

  // Paced: the next frame is drawn while the window paints the last, and
  // flipped once it has.
  uint64_t before = Repaints();
  auto start = Clock::now();
  for (int n = 0; n < frames; ++n) {
    SetActivePage(hidden);
    DrawFrame(n);
    AwaitRepaints(before + n);
    SetVisualPage(hidden);
    hidden ^= 1;
  }
  AwaitRepaints(before + frames);
  std::printf("paced %.6f %llu\n", Seconds(start),
              static_cast<unsigned long long>(Repaints() - before));

  // Unpaced: as many frames as can be drawn in as long, the window showing
  // what it can.
  const double paced = Seconds(start);
  before = Repaints();
  start = Clock::now();
  int drawn = 0;
  while (Seconds(start) < paced) frame(drawn++);
  const double seconds = Seconds(start);
  std::printf("unpaced %.6f %d %llu\n", seconds, drawn,
              static_cast<unsigned long long>(Repaints() - before));
  RepaintsUntilQuiet(std::chrono::milliseconds(200));

  SetActivePage(hidden);
  DrawFrame(frames);
  std::printf("hidden %llu\n",
              static_cast<unsigned long long>(RepaintsUntilQuiet(std::chrono::milliseconds(300))));
  SetRGBPalette(3, 0x12, 0x34, 0x56);
  std::printf("palette %llu\n",
              static_cast<unsigned long long>(RepaintsUntilQuiet(std::chrono::milliseconds(300))));
  CloseGraph();
  return 0;
}
