// Palette cycling: rings are drawn once, in 64 palette indices, and then
// only the colours those indices are shown in move on, step by step. No
// pixel is drawn again, yet the whole window flows.
//   palette_cycling [STEPS]    500 steps (about ten seconds) unless told
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::atoi(argv[1]) : 500;
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) {  // no display: cycle offscreen
    driver = MemoryDriver;
    mode = MemoryMode(640, 480);
    InitGraph(driver, mode, "");
    if (GraphResult() != GrOk) return 1;
  }

  constexpr int kFirst = 32, kShades = 64;  // indices 32 to 95
  const int16_t cx = GetMaxX() / 2, cy = GetMaxY() / 2;
  const int outer = std::max(cx, cy) * 3 / 2;
  for (int i = 0; i < kShades; ++i) {  // from the outside in
    const auto radius = static_cast<uint16_t>(outer - outer * i / kShades);
    SetColor(kFirst + i);
    SetFillStyle(SolidFill, kFirst + i);
    FillEllipse(cx, cy, radius, radius);
  }

  for (int step = 0; step < steps; ++step) {
    for (int i = 0; i < kShades; ++i) {
      // A ramp from dark blue to white and back, moved on one shade a step.
      const int level = (i + step) % kShades;
      const int v = level < kShades / 2 ? level * 8 : (kShades - 1 - level) * 8;
      SetRGBPalette(kFirst + i, v / 2, v, std::min(255, 64 + v * 3 / 2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  CloseGraph();
  return 0;
}
