// Draws the picture packed with its page and a line of stroked text, then
// waits for a key. It ends with 0, or at once with what it could not do:
// 2 the stroked font, 3 the picture's size, 4 the picture.
#include <graph/graph.h>

#include <cstdio>

int main() {
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  SetTextStyle(TriplexFont, HorizDir, 4);
  if (GraphResult() != GrOk) {
    std::printf("font: %s\n", GraphErrorDetail().c_str());
    return 2;
  }
  int16_t width = 0, height = 0;
  if (!ImageFileSize("my picture.bmp", width, height) || width != 16 || height != 8) {
    std::printf("size: %dx%d %s\n", width, height, GraphErrorDetail().c_str());
    return 3;
  }
  LoadImageFile("my picture.bmp", 20, 20);
  if (GraphResult() != GrOk) {
    std::printf("picture: %s\n", GraphErrorDetail().c_str());
    return 4;
  }
  SetColor(White);
  OutTextXY(20, 60, "Paint");
  std::printf("drawn\n");
  ReadKey();
  CloseGraph();
  return 0;
}
