// A page that says what it reads, a line at a time on its console, for
// web_test.py to compare with what it typed and clicked. In 640x480 (shown at
// a whole scale), titled "Input page ✓", the pointer hidden, stage by stage:
//   keys     each byte ReadKey gives: "key N", until Esc
//   held     twice: keys read until Enter, then the scan codes KeyDown holds:
//            "held A B ..."
//   mouse    each event: "mouse KIND BUTTON X Y", then the state: "state X Y
//            BUTTONS", until a key is read
//   poll     KeyPressed in a loop that does nothing else, until a key comes;
//            then a few Delays, timed
//   flood    a Delay of 10 s, meanwhile a flood of keys; then "flooded N
//            buttons B" for the N bytes read and the buttons held, and the
//            scan codes KeyDown holds: "held A B ..."
//   files    "saved R": SaveImageFile("saved.png", 0, 0, 9, 9) of a 10x10
//            square of LightRed; then "loaded R" for LoadImageFile of the
//            packed packed.bmp at (20, 20) and of saved.png at (40, 40);
//            "WindowClosed 0"; "early 0" when no Delay returned early (two of
//            them before the window opens: one without graphics, one in
//            memory graphics, which wait in the page's event loop as the
//            window's do); then twice.bmp
//            saved twice, 4x4 and then 16x8
//   output   a line of markup, "<b>bold</b> & <br>", a line on standard
//            error, "error line", and an empty line; after Enter, "line 0"
//            to "line 2999" in one go, and after another "line 3000" to
//            "line 3499"
// and then it waits for Enter and ends with 0. Each stage begins with a line
// naming it.
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr char kEsc = 27;

int16_t ModeNamed(const std::string& name) {
  for (int16_t m = 0; m <= GetMaxMode(); ++m)
    if (GetModeName(m) == name) return m;
  return -1;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void SayHeld() {
  std::string line = "held";
  for (int scan = 1; scan < 256; ++scan)
    if (KeyDown(static_cast<uint8_t>(scan))) line += " " + std::to_string(scan);
  Say(line);
}

void Held() {
  while (ReadKey() != 13) {
  }
  SayHeld();
}

}  // namespace

bool DelayReturnedEarly(uint16_t ms) {
  const auto start = std::chrono::steady_clock::now();
  Delay(ms);
  return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms);
}

bool DelayInMemoryReturnedEarly() {
  int16_t driver = MemoryDriver, mode = MemoryMode(64, 48);
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return true;
  const bool early = DelayReturnedEarly(25);
  CloseGraph();
  return early;
}

int main() {
  bool early = DelayReturnedEarly(25);  // graphics not open yet
  early = DelayInMemoryReturnedEarly() || early;
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 3;
  const int16_t large = ModeNamed("640x480 256 colours");
  if (large < 0) return 4;
  SetGraphMode(large);
  SetWindowTitle("Input page \xE2\x9C\x93");  // a check mark: the title is UTF-8
  ShowMouse(false);
  WindowClosed();  // asked once before anything, as a program's loop would

  Say("keys");
  for (char c = 0; c != kEsc;) {
    c = ReadKey();
    Say("key " + std::to_string(static_cast<unsigned char>(c)));
  }

  Say("held");
  Held();
  Held();

  Say("mouse");
  MouseState last{-1, -1, 0xFFFF};
  while (!KeyPressed()) {
    MouseEvent e;
    while (GetMouseEvent(e))
      Say("mouse " + std::to_string(e.kind) + " " + std::to_string(e.button) + " " +
          std::to_string(e.x) + " " + std::to_string(e.y));
    MouseState m;
    GetMouseState(m);
    if (m.x != last.x || m.y != last.y || m.buttons != last.buttons)
      Say("state " + std::to_string(m.x) + " " + std::to_string(m.y) + " " +
          std::to_string(m.buttons));
    last = m;
    Delay(5);
  }
  ReadKey();

  Say("poll");
  while (!KeyPressed()) {
  }
  ReadKey();

  // Delay never returns early, however the page times it.
  for (const uint16_t ms : {1, 4, 25}) {
    const auto start = std::chrono::steady_clock::now();
    Delay(ms);
    early = early || std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms);
  }

  // Long enough for the flood to fill the page's queue while the program
  // looks at nothing.
  Say("flood");
  Delay(10000);
  int read = 0;
  for (; KeyPressed(); ++read) ReadKey();
  MouseEvent event;
  while (GetMouseEvent(event)) {
  }
  MouseState mouse;
  GetMouseState(mouse);
  Say("flooded " + std::to_string(read) + " buttons " + std::to_string(mouse.buttons));
  SayHeld();

  Say("files");
  SetFillStyle(SolidFill, LightRed);
  Bar(0, 0, 9, 9);
  SaveImageFile("saved.png", 0, 0, 9, 9);
  Say("saved " + std::to_string(GraphResult()));
  LoadImageFile("packed.bmp", 20, 20);
  Say("loaded " + std::to_string(GraphResult()));
  LoadImageFile("saved.png", 40, 40);
  Say("loaded " + std::to_string(GraphResult()));
  Say("WindowClosed " + std::to_string(WindowClosed()));
  Say("early " + std::to_string(early));
  SaveImageFile("twice.bmp", 0, 0, 3, 3);
  SaveImageFile("twice.bmp", 0, 0, 15, 7);

  Say("output");
  Say("<b>bold</b> & <br>");
  std::fprintf(stderr, "error line\n");
  Say("");
  while (ReadKey() != 13) {
  }
  for (int i = 0; i < 3000; ++i) std::printf("line %d\n", i);
  std::fflush(stdout);
  while (ReadKey() != 13) {
  }
  for (int i = 3000; i < 3500; ++i) std::printf("line %d\n", i);
  std::fflush(stdout);

  while (ReadKey() != 13) {
  }
  CloseGraph();
  return 0;
}
