// The live parts of the library in a real window, one step for each line of
// standard input; each step is answered with a line once its calls returned,
// so that a test can look at the window between steps.
//
//   (start)     a square of index 5 at (100, 100)-(199, 199)      "ready"
//   compute     a square of index 6 at (220, 100)-(279, 159), then
//               computing without a library call until the next
//               line comes                            "computing", then "done"
//   palette     index 5 shown as (0x12, 0x34, 0x56)               "done"
//   hidden      a square of index 4 at (300, 100) on page 1, then
//               a mark of index 14 at (10, 10)-(19, 19) on page 0 "done"
//   show        page 1 on show                                    "done"
//   background  index 0 shown as entry 1 (blue)                   "done"
//   frame K     on the page not shown, stripes 50 rows high across
//               the whole page, green (index 2) and red (index 4)
//               in turn, green first for even K; then that page
//               shown                                             "WIDTH HEIGHT"
//   restore     RestoreCrtMode                                    "done"
//   mode N      SetGraphMode(N), then a square of index 2 at
//               (10, 10)-(59, 59)                                 "WIDTH HEIGHT"
//
// The end of standard input closes the graphics; exit status 0, or 1 when
// graphics cannot be opened, 2 for a step it does not know.
#include <graph/graph.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

void Answer(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Square(int16_t x, int16_t y, int16_t size, uint16_t colour) {
  SetFillStyle(SolidFill, colour);
  Bar(x, y, static_cast<int16_t>(x + size - 1), static_cast<int16_t>(y + size - 1));
}

}  // namespace

int main() {
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  Square(100, 100, 100, 5);
  Answer("ready");

  uint16_t shown = 0;  // the visual page
  char text[64];
  while (std::fgets(text, sizeof text, stdin) != nullptr) {
    std::string step(text, std::strcspn(text, "\r\n"));
    if (step == "compute") {
      // What was drawn shows while the program computes, the library idle.
      Square(220, 100, 60, 6);
      Answer("computing");
      std::atomic<bool> told{false};
      std::thread reader([&] {
        char line[64];
        (void)std::fgets(line, sizeof line, stdin);
        told.store(true);
      });
      volatile uint64_t sum = 0;
      while (!told.load()) sum = sum + 1;
      reader.join();
    } else if (step == "palette") {
      SetRGBPalette(5, 0x12, 0x34, 0x56);
    } else if (step == "hidden") {
      SetActivePage(1);
      Square(300, 100, 100, 4);
      SetActivePage(0);
      Square(10, 10, 10, 14);
    } else if (step == "show") {
      SetVisualPage(shown = 1);
    } else if (step.rfind("frame ", 0) == 0) {
      const uint16_t page = shown ^ 1;
      SetActivePage(page);
      ClearDevice();
      const int odd = std::atoi(step.c_str() + 6) % 2;
      for (int stripe = 0; stripe * 50 <= GetMaxY(); ++stripe) {
        SetFillStyle(SolidFill, (stripe + odd) % 2 == 0 ? 2 : 4);
        Bar(0, static_cast<int16_t>(stripe * 50), GetMaxX(),
            static_cast<int16_t>(stripe * 50 + 49));
      }
      SetVisualPage(shown = page);
      Answer(std::to_string(GetMaxX() + 1) + " " + std::to_string(GetMaxY() + 1));
      continue;
    } else if (step == "background") {
      SetBkColor(1);
    } else if (step == "restore") {
      RestoreCrtMode();
    } else if (step.rfind("mode ", 0) == 0) {
      SetGraphMode(static_cast<int16_t>(std::atoi(step.c_str() + 5)));
      if (GraphResult() != GrOk) return 2;
      Square(10, 10, 50, 2);
      Answer(std::to_string(GetMaxX() + 1) + " " + std::to_string(GetMaxY() + 1));
      continue;
    } else {
      return 2;
    }
    Answer("done");
  }
  CloseGraph();
  return 0;
}
