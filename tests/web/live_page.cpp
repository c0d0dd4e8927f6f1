// The page's screen, step by step: each step is drawn, then the program waits
// for a line typed in the page, and web_test.py looks at the canvas.
//   1. 640x480: the left half light red, one white pixel at (320, 1)
//   2. the same page on show while page 1 is filled green, unseen
//   3. page 1 on show: all green
//   4. green shown as (10, 20, 30), no pixel drawn
//   5. 320x200: the right half yellow
//   6. the top-left quarter light blue, while ReadKey waits for a key
//   7. the bottom-left quarter light green, while KeyPressed is asked in a loop
//   8. a window of the program's own size, 500x300: its right half white
//      (status 5 when its number or name is not as a window mode's)
#include <graph/graph.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int16_t ModeNamed(const std::string& name) {
  for (int16_t m = 0; m <= GetMaxMode(); ++m)
    if (GetModeName(m) == name) return m;
  return -1;
}

void Step() {
  char line[64];
  if (!std::fgets(line, sizeof line, stdin)) std::exit(2);
}

}  // namespace

int main() {
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 3;
  const int16_t large = ModeNamed("640x480 256 colours");
  const int16_t small = ModeNamed("320x200 256 colours");
  if (large < 0 || small < 0) return 4;
  SetGraphMode(large);

  SetFillStyle(SolidFill, LightRed);
  Bar(0, 0, 319, 479);
  PutPixel(320, 1, White);
  Step();

  SetActivePage(1);
  SetFillStyle(SolidFill, Green);
  Bar(0, 0, 639, 479);
  Step();

  SetVisualPage(1);
  Step();

  SetRGBPalette(Green, 10, 20, 30);
  Step();

  SetGraphMode(small);
  SetFillStyle(SolidFill, Yellow);
  Bar(160, 0, 319, 199);
  Step();

  while (KeyPressed()) ReadKey();  // the Enters typed for the steps
  SetFillStyle(SolidFill, LightBlue);
  Bar(0, 0, 159, 99);
  ReadKey();

  SetFillStyle(SolidFill, LightGreen);
  Bar(0, 100, 159, 199);
  while (!KeyPressed()) {
  }
  ReadKey();

  const int16_t own = WindowMode(500, 300);
  SetGraphMode(own);
  if (GraphResult() != GrOk || GetGraphMode() != own || own <= GetMaxMode() ||
      GetModeName(own) != "500x300 256 colours")
    return 5;
  SetFillStyle(SolidFill, White);
  Bar(250, 0, 499, 299);
  Step();

  CloseGraph();
  return 0;
}
