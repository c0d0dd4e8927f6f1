// Every call for interactive programs in a real window, one step for each
// line of standard input, each answered with a line once its calls returned:
//
//   (start)       graphics opened                        "WIDTH HEIGHT"
//   keys N        N keys read with ReadKey               their codes, e.g. "97 0 72"
//   pressed       KeyPressed()                           "1" or "0"
//   down SCAN     KeyDown(SCAN)                          "1" or "0"
//   mouse         GetMouseState                          "X Y BUTTONS"
//   events        every queued GetMouseEvent             "KIND BUTTON X Y,..." or "none"
//   title TEXT    SetWindowTitle(TEXT)                   "done"
//   pointer 0|1   ShowMouse                              "done"
//   closed        WindowClosed()                         "1" or "0"
//   wait          ReadKey, then WindowClosed()           "CODE CLOSED"
//   echo          ReadKey; at once a 16x16 square at (0, 0) in the colour of
//                 the key's code, until Esc               "done"
//   delay MS N    N Delay(MS), each measured              "MEDIAN P99 MAX" overshoot in us
//   delays MS     Delay(MS) until WindowClosed()          "closed"
//   delayed MS    one Delay(MS), then WindowClosed()      "ELAPSED_MS CLOSED"
//   draws [N]     the whole page filled, colour after
//                 colour, N times or until WindowClosed() "done" or "closed"
//   mode          SetGraphMode(GetGraphMode())            GraphResult(), e.g. "0"
//   name          GetModeName, GetGraphMode, GetMaxMode  "NAME;MODE;MAX", e.g.
//                                                         "640x480 256 colours;5;9"
//   restore       RestoreCrtMode()                        "done"
//   closeby MS    ReadKey while another thread calls
//                 CloseGraph after MS ms; then
//                 WindowClosed() and KeyPressed()         "CODE CLOSED PRESSED"
//
// With an argument N it opens the desktop driver's mode N instead of the
// detected one, with WIDTHxHEIGHT its WindowMode(WIDTH, HEIGHT). The end of standard input closes
// the graphics: exit status 0, or 1 when graphics cannot be opened, 2 for a step it does not know.
#include <graph/graph.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void Answer(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string Flag(bool value) {
  return value ? "1" : "0";
}

std::string DelayOvershoots(int ms, int count) {
  std::vector<long> overshoot;
  for (int i = 0; i < count; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Delay(static_cast<uint16_t>(ms));
    const auto took = std::chrono::steady_clock::now() - start;
    overshoot.push_back(static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(took).count() - ms * 1000L));
  }
  std::sort(overshoot.begin(), overshoot.end());
  const size_t n = overshoot.size();
  return std::to_string(overshoot[n / 2]) + " " + std::to_string(overshoot[(n * 99) / 100]) + " " +
         std::to_string(overshoot.back());
}

}  // namespace

int main(int argc, char** argv) {
  int16_t driver = Detect, mode = 0;
  if (argc > 1) {  // a mode of the desktop driver instead of the detected one
    driver = DesktopDriver;
    int width = 0, height = 0;
    if (std::sscanf(argv[1], "%dx%d", &width, &height) == 2)
      mode = WindowMode(static_cast<int16_t>(width), static_cast<int16_t>(height));
    else
      mode = static_cast<int16_t>(std::atoi(argv[1]));
  }
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  Answer(std::to_string(GetMaxX() + 1) + " " + std::to_string(GetMaxY() + 1));

  char text[256];
  while (std::fgets(text, sizeof text, stdin) != nullptr) {
    const std::string line(text, std::strcspn(text, "\r\n"));
    const std::string step = line.substr(0, line.find(' '));
    const std::string rest = line.size() > step.size() ? line.substr(step.size() + 1) : "";
    if (step == "keys") {
      std::string codes;
      for (int i = std::atoi(rest.c_str()); i > 0; --i) {
        if (!codes.empty()) codes += ' ';
        codes += std::to_string(static_cast<uint8_t>(ReadKey()));
      }
      Answer(codes);
    } else if (step == "pressed") {
      Answer(Flag(KeyPressed()));
    } else if (step == "down") {
      Answer(Flag(KeyDown(static_cast<uint8_t>(std::atoi(rest.c_str())))));
    } else if (step == "mouse") {
      MouseState m{};
      GetMouseState(m);
      Answer(std::to_string(m.x) + " " + std::to_string(m.y) + " " + std::to_string(m.buttons));
    } else if (step == "events") {
      std::string all;
      MouseEvent e{};
      while (GetMouseEvent(e)) {
        if (!all.empty()) all += ',';
        all += std::to_string(e.kind) + ' ' + std::to_string(e.button) + ' ' + std::to_string(e.x) +
               ' ' + std::to_string(e.y);
      }
      Answer(all.empty() ? "none" : all);
    } else if (step == "title") {
      SetWindowTitle(rest);
      Answer("done");
    } else if (step == "pointer") {
      ShowMouse(rest == "1");
      Answer("done");
    } else if (step == "closed") {
      Answer(Flag(WindowClosed()));
    } else if (step == "wait") {
      const int code = static_cast<uint8_t>(ReadKey());
      Answer(std::to_string(code) + " " + Flag(WindowClosed()));
    } else if (step == "echo") {
      for (char key; (key = ReadKey()) != 27;) {
        SetFillStyle(SolidFill, static_cast<uint8_t>(key) % 15 + 1);
        Bar(0, 0, 15, 15);
      }
      Answer("done");
    } else if (step == "delay") {
      int ms = 0, count = 0;
      if (std::sscanf(rest.c_str(), "%d %d", &ms, &count) != 2 || count < 1) return 2;
      Answer(DelayOvershoots(ms, count));
    } else if (step == "delays") {
      const auto ms = static_cast<uint16_t>(std::atoi(rest.c_str()));
      while (!WindowClosed()) Delay(ms);
      Answer("closed");
    } else if (step == "delayed") {
      const auto start = std::chrono::steady_clock::now();
      Delay(static_cast<uint16_t>(std::atoi(rest.c_str())));
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      Answer(std::to_string(took.count()) + " " + Flag(WindowClosed()));
    } else if (step == "draws") {
      const int count = rest.empty() ? -1 : std::atoi(rest.c_str());
      for (int i = 0; i != count && (count >= 0 || !WindowClosed()); ++i) {
        SetFillStyle(SolidFill, static_cast<uint16_t>(i % 15 + 1));
        Bar(0, 0, GetMaxX(), GetMaxY());
      }
      Answer(count < 0 ? "closed" : "done");
    } else if (step == "mode") {
      SetGraphMode(GetGraphMode());
      Answer(std::to_string(GraphResult()));
    } else if (step == "name") {
      Answer(GetModeName(GetGraphMode()) + ";" + std::to_string(GetGraphMode()) + ";" +
             std::to_string(GetMaxMode()));
    } else if (step == "restore") {
      RestoreCrtMode();
      Answer("done");
    } else if (step == "closeby") {
      const int ms = std::atoi(rest.c_str());
      std::thread closer([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        CloseGraph();
      });
      const int code = static_cast<uint8_t>(ReadKey());
      const bool closed = WindowClosed(), pressed = KeyPressed();
      closer.join();
      Answer(std::to_string(code) + " " + Flag(closed) + " " + Flag(pressed));
    } else {
      return 2;
    }
  }
  CloseGraph();
  return 0;
}
