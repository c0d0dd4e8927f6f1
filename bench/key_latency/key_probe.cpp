// Times key to screen as a second X client sees it: sends a key through
// XTEST, as a keyboard would, to the window with the focus, then reads the
// pixel at (0, 0) of the window titled TITLE until it changes. Keys a and b
// in turn, so that each changes the colour.
//   key_probe TITLE COUNT       prints each latency in microseconds, one a line
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../x11_find_window.h"

namespace {

unsigned long Pixel(Display* display, Window window) {
  XImage* image = XGetImage(display, window, 0, 0, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0UL;
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const Window window = FindWindowTitled(display, DefaultRootWindow(display), argv[1]);
  if (window == 0) return 1;
  const KeyCode keys[2] = {XKeysymToKeycode(display, XK_a), XKeysymToKeycode(display, XK_b)};
  for (int i = 0, count = std::atoi(argv[2]); i < count; ++i) {
    const unsigned long before = Pixel(display, window);
    const auto start = std::chrono::steady_clock::now();
    XTestFakeKeyEvent(display, keys[i % 2], True, CurrentTime);
    XTestFakeKeyEvent(display, keys[i % 2], False, CurrentTime);
    XFlush(display);
    for (;;) {
      const unsigned long now = Pixel(display, window);
      const auto took = std::chrono::steady_clock::now() - start;
      if (now != before) {
        std::printf(
            "%ld\n",
            static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
        break;
      }
      if (took > std::chrono::seconds(5)) return 3;
    }
  }
  return 0;
}
