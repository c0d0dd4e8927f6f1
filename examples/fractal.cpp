// Fractal: the Mandelbrot set in smooth colours, in a true-colour window of
// its own size, which stays until Enter is pressed in the console. Each
// pixel's colour is worked out from how fast its point escapes, so the
// bands of a palette give way to gradients. Without a display the picture
// is drawn offscreen instead.
//   fractal [FILE]    FILE: also save the picture there (.png or .bmp)
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 960, kHeight = 640, kMaxSteps = 500;

// A smooth escape count (steps, plus how far past the escape radius the
// last step went) as a colour: three cosine waves, one a channel.
uint32_t Shade(double count) {
  const double t = count / 40.0;
  const auto channel = [t](double phase) {
    return static_cast<uint8_t>(std::lround(127.5 + 127.5 * std::cos(6.2832 * (t + phase))));
  };
  return RGBColour(channel(0.55), channel(0.45), channel(0.30));
}

// The colour of the point (cx, cy): black inside the set.
uint32_t Colour(double cx, double cy) {
  double x = 0, y = 0;
  for (int step = 0; step < kMaxSteps; ++step) {
    const double xx = x * x, yy = y * y;
    if (xx + yy > 256.0) return Shade(step + 1 - std::log2(std::log2(xx + yy) / 2));
    y = 2 * x * y + cy;
    x = xx - yy + cx;
  }
  return RGBColour(0, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int16_t driver = DesktopDriver, mode = WindowMode(kWidth, kHeight, TrueColours);
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) {  // no display: an offscreen surface will do
    driver = MemoryDriver;
    mode = MemoryMode(kWidth, kHeight, TrueColours);
    InitGraph(driver, mode, "");
    if (GraphResult() != GrOk) {
      std::fprintf(stderr, "fractal: %s\n", GraphErrorDetail().c_str());
      return 1;
    }
  }

  // The set's main part, -2.3..0.9 across, centred on the real axis.
  const int w = GetMaxX() + 1, h = GetMaxY() + 1;
  const double scale = 3.2 / w;
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column)
      PutPixel(column, row, Colour(-2.3 + column * scale, (row - h / 2.0) * scale));

  SetColor(RGBColour(255, 255, 255));
  OutTextXY(8, 8, "The Mandelbrot set in smooth colours. Press Enter to close.");

  int status = 0;
  if (argc > 1) {
    SaveImageFile(argv[1], 0, 0, GetMaxX(), GetMaxY());
    if (GraphResult() != GrOk) {
      std::fprintf(stderr, "fractal: %s\n", GraphErrorDetail().c_str());
      status = 1;
    }
  }
  char line[80];
  if (std::fgets(line, sizeof line, stdin) == nullptr) {
    // the input ended: close all the same
  }
  CloseGraph();
  return status;
}
