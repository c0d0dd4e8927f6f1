// The floor of the key-to-screen benchmark on X11: a window of the given
// size whose every key press puts a 16x16 image at (0, 0), in a colour of
// the key's own, straight from XNextEvent; Escape ends it.
//   xlib_keys WIDTH HEIGHT
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                      BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, "Key floor");
  XSelectInput(display, window, KeyPressMask);
  XMapWindow(display, window);
  constexpr int kSide = 16;
  char* pixels = static_cast<char*>(std::malloc(kSide * kSide * 4));
  XImage* image =
      XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                   0, pixels, kSide, kSide, 32, 0);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type != KeyPress) continue;
    if (XLookupKeysym(&event.xkey, 0) == XK_Escape) break;
    std::memset(pixels, static_cast<int>(event.xkey.keycode * 37), kSide * kSide * 4);
    XPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0, kSide, kSide);
    XFlush(display);
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
