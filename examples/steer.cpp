// A game steered with the arrow keys: a light trail runs across the window
// and turns as the arrows say, until it runs into a wall or Esc is pressed.
// Each frame is drawn on the page not on show and then shown, with Delay
// between frames. Closing the window ends it too: ReadKey gives Esc then.
//   steer
// Without a display it plays a short game offscreen, its keys pushed with
// PushKey, and ends.
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <cstdio>
#include <vector>

namespace {

constexpr char kEsc = 27;
constexpr int kStep = 3;  // pixels a frame

struct Point {
  int16_t x, y;
};

// Draws the trail from point `from` on, on the active page.
void DrawTrail(const std::vector<Point>& trail, size_t from) {
  SetColor(Yellow);
  SetLineStyle(SolidLn, 0, ThickWidth);
  for (size_t i = from == 0 ? 1 : from; i < trail.size(); ++i)
    Line(trail[i - 1].x, trail[i - 1].y, trail[i].x, trail[i].y);
}

}  // namespace

int main() {
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  const bool offscreen = GraphResult() != GrOk;
  if (offscreen) {  // no display: play a short game offscreen
    driver = MemoryDriver;
    mode = MemoryMode(640, 480);
    InitGraph(driver, mode, "");
    if (GraphResult() != GrOk) return 1;
    for (const char key : {'\0', char(72), '\0', char(75), '\0', char(80), kEsc}) PushKey(key);
  }
  SetWindowTitle("Steer: the arrow keys turn, Esc ends");

  std::vector<Point> trail{
      {static_cast<int16_t>(GetMaxX() / 2), static_cast<int16_t>(GetMaxY() / 2)}};
  int dx = kStep, dy = 0;
  size_t drawn[2] = {0, 0};  // the trail drawn so far on each page
  uint16_t page = 1;
  for (int frame = 0;; ++frame) {
    // Keys: the arrows turn, Esc ends (offscreen, a key every 20 frames).
    if (!offscreen || frame % 20 == 0) {
      while (KeyPressed()) {
        const char key = ReadKey();
        if (key == kEsc) {
          CloseGraph();
          std::printf("Trail of %zu points\n", trail.size());
          return 0;
        }
        if (key != '\0') continue;
        switch (ReadKey()) {  // an extended key's code
          case 72:
            dx = 0, dy = -kStep;
            break;  // Up
          case 80:
            dx = 0, dy = kStep;
            break;  // Down
          case 75:
            dx = -kStep, dy = 0;
            break;  // Left
          case 77:
            dx = kStep, dy = 0;
            break;  // Right
          default:
            break;
        }
        if (offscreen) break;
      }
    }
    const Point& head = trail.back();
    const int x = head.x + dx, y = head.y + dy;
    if (x > 4 && y > 4 && x < GetMaxX() - 4 && y < GetMaxY() - 4)
      trail.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});

    SetActivePage(page);  // the page not on show
    if (drawn[page] == 0) {
      ClearDevice();
      SetColor(LightBlue);
      SetLineStyle(SolidLn, 0, NormWidth);
      Rectangle(0, 0, GetMaxX(), GetMaxY());
      OutTextXY(8, 8, "Arrow keys turn, Esc ends");
    }
    DrawTrail(trail, drawn[page]);
    drawn[page] = trail.size();
    SetVisualPage(page);
    page = 1 - page;
    Delay(16);
  }
}
