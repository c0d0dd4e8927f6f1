// A picture of exact colours in a true-colour window of the program's own
// size, for the window tests and the page's: pixel (x, y) of the 256x64 page
// is RGBColour(x, (x + 4y) & 255, (255 - x) ^ 4y), every level of every
// channel. The program checks that the page holds it, says "ready" and ends
// with status 0 at the next line of standard input (or its end).
// Status 1: graphics cannot be opened; 4: the page is not the picture;
// 5: the mode is not named as a true-colour window's.
#include <graph/graph.h>

#include <cstdio>

namespace {

constexpr int kWidth = 256, kHeight = 64;

uint32_t Colour(int x, int y) {
  return RGBColour(static_cast<uint8_t>(x), static_cast<uint8_t>(x + 4 * y),
                   static_cast<uint8_t>((255 - x) ^ (4 * y)));
}

}  // namespace

int main() {
  int16_t driver = DesktopDriver, mode = WindowMode(kWidth, kHeight, TrueColours);
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  if (GetModeName(mode) != "256x64 16M colours") return 5;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), Colour(x, y));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) != Colour(x, y)) return 4;
  std::puts("ready");
  std::fflush(stdout);
  char line[16];
  (void)std::fgets(line, sizeof line, stdin);
  CloseGraph();
  return 0;
}
