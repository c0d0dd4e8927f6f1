// The platform's floor for a whole run: map a window of the given size, put
// one black image into it, and exit at the end of standard input.
//   xlib_floor WIDTH HEIGHT
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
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
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  char* pixels = static_cast<char*>(std::calloc(static_cast<size_t>(width) * height, 4));
  XImage* image = XCreateImage(display, visual, depth, ZPixmap, 0, pixels, width, height, 32, 0);
  XPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height);
  XSync(display, False);

  char line[256];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
  }
  XDestroyImage(image);  // frees the pixels too
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
