// Shapes and text: a few of the library's drawing operations in a window,
// which stays until Enter is pressed in the console. Without a display the
// picture is drawn offscreen, in memory, instead.
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <cstdio>

int main() {
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) {  // no display: an offscreen surface will do
    driver = MemoryDriver;
    mode = MemoryMode(640, 480);
    InitGraph(driver, mode, "");
    if (GraphResult() != GrOk) return 1;
  }

  SetColor(Yellow);
  Rectangle(20, 20, 300, 200);
  SetFillStyle(HatchFill, LightBlue);
  FillEllipse(160, 110, 110, 70);
  SetFillStyle(SolidFill, LightRed);
  PieSlice(420, 110, 30, 330, 80);
  SetColor(LightGreen);
  SetLineStyle(DashedLn, 0, ThickWidth);
  Line(20, 230, 500, 230);

  // A stroked font is read from TRIP.CHR in the current folder; without
  // that file the text comes out in the built-in font.
  SetColor(White);
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(20, 250, "Hello, Graph");
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(20, 330, "Press Enter to close.");

  char line[80];
  if (std::fgets(line, sizeof line, stdin) == nullptr) {
    // the input ended: close all the same
  }
  CloseGraph();
  return 0;
}
