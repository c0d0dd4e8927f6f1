// The animation benchmark's floor: a window of the given size and FRAMES
// full-window images put into it, one after another, as plainly as Xlib
// allows (32-bit pixels, the window's own visual). Prints the seconds they
// took, to the server's answer after the last one.
//   xlib_frames WIDTH HEIGHT FRAMES
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), frames = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                      BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, "floor");
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  char* pixels = static_cast<char*>(std::calloc(static_cast<size_t>(width) * height, 4));
  XImage* image =
      XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                   0, pixels, width, height, 32, 0);
  XSync(display, False);
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < frames; ++n) {
    XPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height);
    XFlush(display);
  }
  XSync(display, False);
  std::printf("%.6f\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  XDestroyImage(image);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
