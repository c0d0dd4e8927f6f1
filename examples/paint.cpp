// A paint program: the left button draws, the right one clears the picture,
// the wheel changes the colour (shown in the corner), Esc ends.
//   paint
// Without a display it paints a few strokes offscreen, its mouse events
// pushed with PushMouse, and ends.
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <cstdio>

namespace {

constexpr char kEsc = 27;

void ShowColour(uint16_t colour) {
  SetFillStyle(SolidFill, colour);
  Bar(4, 4, 27, 27);
  SetColor(White);
  SetLineStyle(SolidLn, 0, NormWidth);
  Rectangle(3, 3, 28, 28);
}

void Clear(uint16_t colour) {
  ClearDevice();
  ShowColour(colour);
  SetColor(LightGray);
  OutTextXY(36, 12, "Left draws, right clears, the wheel changes the colour, Esc ends");
}

}  // namespace

int main() {
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) {  // no display: paint offscreen
    driver = MemoryDriver;
    mode = MemoryMode(640, 480);
    InitGraph(driver, mode, "");
    if (GraphResult() != GrOk) return 1;
    const MouseEvent strokes[] = {{MousePress, LeftButton, 100, 100},
                                  {MouseRelease, LeftButton, 300, 200},
                                  {MouseWheelUp, 0, 300, 200},
                                  {MousePress, LeftButton, 100, 300},
                                  {MouseRelease, LeftButton, 400, 300}};
    for (const MouseEvent& e : strokes) PushMouse(e);
    PushKey(kEsc);
  }
  SetWindowTitle("Paint: left draws, right clears, the wheel picks the colour");

  uint16_t colour = Yellow;
  Clear(colour);
  bool drawing = false;
  int16_t x = 0, y = 0;  // where the stroke is
  for (;;) {
    MouseEvent e;
    while (GetMouseEvent(e)) {
      if (e.kind == MousePress && e.button == LeftButton) {
        drawing = true;
        x = e.x;
        y = e.y;
        PutPixel(x, y, colour);
      } else if (e.kind == MouseRelease && e.button == LeftButton && drawing) {
        SetColor(colour);
        Line(x, y, e.x, e.y);
        drawing = false;
      } else if (e.kind == MousePress && e.button == RightButton) {
        Clear(colour);
      } else if (e.kind == MouseWheelUp || e.kind == MouseWheelDown) {
        colour = static_cast<uint16_t>(e.kind == MouseWheelUp ? colour % 15 + 1
                                                              : (colour + 13) % 15 + 1);
        ShowColour(colour);
      }
    }
    MouseState m;
    GetMouseState(m);
    if (drawing && (m.buttons & LeftButton) && (m.x != x || m.y != y)) {
      SetColor(colour);
      Line(x, y, m.x, m.y);
      x = m.x;
      y = m.y;
    }
    if (KeyPressed()) {
      const char key = ReadKey();
      if (key == kEsc) break;
      if (key == '\0') ReadKey();  // an extended key: its code, unused
    }
    Delay(10);
  }
  CloseGraph();
  std::puts("Painted");
  return 0;
}
