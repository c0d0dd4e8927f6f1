// The animation benchmark's program: full-window frames in the library's
// window, each drawn on the hidden page (cleared, then three dozen shapes,
// then a marker block at the bottom right in a colour of the frame's own)
// and then shown. It watches the window as any other client of the X server
// could, through a connection of its own: a frame is on the screen once the
// window's bottom-right pixel has its marker's colour (the window is painted
// from the top down, so the marker comes last).
//   animation FRAMES [SERVER_PID [truecolour]]
// With "truecolour" the window is a maximized true-colour one, and the
// markers exact colours.
// Prints, one line each:
//   size WIDTH HEIGHT
//   paced SECONDS SHOWN CPU SERVER  FRAMES frames, each flipped once the last was seen;
//                                the process's CPU seconds (both threads) meanwhile, and
//                                those of the X server with process id SERVER_PID
//   unpaced SECONDS FRAMES SEEN  frames flipped as fast as they are drawn, as long; how
//                                many different ones the screen was seen to show
//   hidden CHANGED               a frame drawn on the hidden page: 1 if the window changed
//   palette CHANGES NEW          the colour of the marker on show changed: how many times
//                                its pixel changed (once), and 1 if to the new colour
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "../x11_find_window.h"
#include "process_cpu.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTitle[] = "animation benchmark";
constexpr int kMarkers = 15;  // colours 1 to 15 in turn: frames next to each other differ
constexpr int kMarkerSize = 8;
constexpr auto kPoll = std::chrono::microseconds(200);

// Frame `n`'s marker (1 to kMarkers).
int MarkerOf(int n) {
  return 1 + n % kMarkers;
}

bool true_colour = false;  // a true-colour window: exact colours for the markers

// Marker i's exact colour, in a true-colour window.
Rgb ExactMarker(int i) {
  return Rgb{static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16), 0x80};
}

// What marker i is drawn in: its index, or in true colour its exact colour.
uint32_t MarkerInk(int i) {
  if (!true_colour) return static_cast<uint32_t>(i);
  const Rgb c = ExactMarker(i);
  return RGBColour(c.r, c.g, c.b);
}

// The library's window, as the X server shows it, and the marker colours.
class WindowWatch {
 public:
  WindowWatch() = default;
  ~WindowWatch() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // Finds the window, once it has its title.
  bool Open() {
    if (display_ == nullptr) display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return false;
    window_ = FindWindowTitled(display_, DefaultRootWindow(display_), kTitle);
    XWindowAttributes attributes;
    if (window_ == 0 || !XGetWindowAttributes(display_, window_, &attributes)) return false;
    width_ = attributes.width;
    height_ = attributes.height;
    colour_map_ = attributes.colormap;
    visual_ = *attributes.visual;
    const SurfaceView view = GetSurfaceView();
    for (int i = 1; i <= kMarkers; ++i)
      markers_[i] = true_colour ? ExactMarker(i) : view.palette[i];
    return true;
  }

  // The marker colour on show (1 to kMarkers), or 0 when the corner has none of them.
  int MarkerShown() {
    const Rgb corner = Corner();
    for (int i = 1; i <= kMarkers; ++i)
      if (markers_[i] == corner) return i;
    return 0;
  }

  // The colour of the window's bottom-right pixel.
  Rgb Corner() {
    XImage* image = XGetImage(display_, window_, width_ - 1, height_ - 1, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return Rgb{};
    XColor colour{};
    colour.pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if (visual_.c_class == TrueColor) {
      return Rgb{Channel(colour.pixel, visual_.red_mask), Channel(colour.pixel, visual_.green_mask),
                 Channel(colour.pixel, visual_.blue_mask)};
    }
    XQueryColor(display_, colour_map_, &colour);
    return Rgb{static_cast<uint8_t>(colour.red >> 8), static_cast<uint8_t>(colour.green >> 8),
               static_cast<uint8_t>(colour.blue >> 8)};
  }

  // The whole window's pixels.
  std::vector<char> Pixels() {
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width_),
                              static_cast<unsigned>(height_), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<char> pixels(image->data,
                             image->data + static_cast<size_t>(image->bytes_per_line) * height_);
    XDestroyImage(image);
    return pixels;
  }

 private:
  // A channel of a true-colour pixel, as 8 bits.
  static uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  int width_ = 0, height_ = 0;
  Colormap colour_map_ = 0;
  Visual visual_{};
  Rgb markers_[kMarkers + 1] = {};
};

// Waits until the screen shows frame `n`, for two seconds at the most.
bool AwaitShown(WindowWatch& screen, int n) {
  const auto start = Clock::now();
  while (screen.MarkerShown() != MarkerOf(n)) {
    if (Clock::now() - start > std::chrono::seconds(2)) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

// Frame `n` on the active page: the page cleared, then 36 shapes that move,
// then its marker.
void DrawFrame(int n) {
  const int w = GetMaxX() + 1, h = GetMaxY() + 1;
  ClearDevice();
  for (int i = 0; i < 12; ++i) {
    const int x = (n * (3 + i) + i * 137) % w, y = (n * (2 + i % 5) + i * 89) % h;
    SetFillStyle(i % 2 == 0 ? SolidFill : HatchFill, 1 + i);
    Bar(x, y, x + 80, y + 50);
    SetColor(2 + i);
    SetFillStyle(SolidFill, 3 + i);
    FillEllipse((x + w / 2) % w, (y + h / 3) % h, 40, 30);
    Line(x, (y + h / 2) % h, (x + w / 3) % w, y);
  }
  SetFillStyle(SolidFill, MarkerInk(MarkerOf(n)));
  Bar(w - kMarkerSize, h - kMarkerSize, w - 1, h - 1);
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 0;
  if (frames <= 0) return 2;
  true_colour = argc > 3 && std::strcmp(argv[3], "truecolour") == 0;
  int16_t driver = Detect, mode = 0;
  if (true_colour) {
    driver = DesktopDriver;
    mode = WindowMode(0, 0, TrueColours);
  }
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  SetWindowTitle(kTitle);
  std::printf("size %d %d\n", GetMaxX() + 1, GetMaxY() + 1);

  uint16_t hidden = 1;
  auto frame = [&](int n) {
    SetActivePage(hidden);
    DrawFrame(n);
    SetVisualPage(hidden);
    hidden ^= 1;
  };
  int n = 0;
  for (; n < 10; ++n) frame(n);  // warm-up
  WindowWatch screen;
  // The title reaches the window through its thread: it is looked for until found.
  for (int tries = 0; !screen.Open(); ++tries) {
    if (tries == 100) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  AwaitShown(screen, n - 1);

  // Paced: the next frame is drawn while the window paints the last, and
  // flipped once the screen shows it.
  const int first = n;
  int shown = 0;
  const char* server = argc > 2 ? argv[2] : nullptr;
  const std::clock_t cpu = std::clock();
  const double server_cpu = ProcessCpuSeconds(server);
  auto start = Clock::now();
  for (; n < first + frames; ++n) {
    SetActivePage(hidden);
    DrawFrame(n);
    if (n > first) shown += AwaitShown(screen, n - 1);
    SetVisualPage(hidden);
    hidden ^= 1;
  }
  shown += AwaitShown(screen, n - 1);
  const double paced = Seconds(start);
  std::printf("paced %.6f %d %.6f %.6f\n", paced, shown,
              static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC,
              ProcessCpuSeconds(server) - server_cpu);

  // Unpaced: as many frames as can be drawn in as long, the window showing
  // what it can; another thread counts the frames the screen is seen to show.
  std::atomic<bool> drawing = true;
  int seen = 0;
  std::thread watcher([&] {
    for (int last = screen.MarkerShown(); drawing.load(); std::this_thread::sleep_for(kPoll)) {
      const int now = screen.MarkerShown();
      if (now != 0 && now != last) ++seen;
      if (now != 0) last = now;
    }
  });
  start = Clock::now();
  const int unpaced_first = n;
  while (Seconds(start) < paced) frame(n++);
  const double seconds = Seconds(start);
  drawing.store(false);
  watcher.join();
  std::printf("unpaced %.6f %d %d\n", seconds, n - unpaced_first, seen);
  AwaitShown(screen, n - 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  // A frame on the hidden page leaves the window as it was.
  const std::vector<char> before = screen.Pixels();
  SetActivePage(hidden);
  DrawFrame(n + 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::printf("hidden %d\n", screen.Pixels() != before ? 1 : 0);

  // A new colour for the marker on show: its pixel changes once, to that
  // colour. (In true colour the palette changes only what is drawn later.)
  if (true_colour) {
    std::printf("palette - -\n");
    CloseGraph();
    return 0;
  }
  const int marker = MarkerOf(n - 1);
  const Rgb old = screen.Corner();
  SetRGBPalette(marker, 0x12, 0x34, 0x56);
  const Rgb wanted = GetSurfaceView().palette[marker];
  int changes = 0;
  Rgb last = old;
  for (start = Clock::now(); Seconds(start) < 0.3; std::this_thread::sleep_for(kPoll)) {
    const Rgb now = screen.Corner();
    if (!(now == last)) ++changes;
    last = now;
  }
  std::printf("palette %d %d\n", changes, last == wanted ? 1 : 0);
  CloseGraph();
  return 0;
}
