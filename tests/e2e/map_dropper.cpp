// A window manager that loses the first request to map each window, as one
// still starting may: it takes the request and never maps the window. Later
// requests for the same window it carries out, and it grants every change
// of size or place asked for.
//
//   map_dropper          prints "ready" once it redirects the screen's
//                        requests, then "dropped WINDOW" for each request it
//                        drops; it runs until it is killed
//
// Exit status 1 when it cannot take the screen (no display, or another
// window manager there).
#include <X11/Xlib.h>

#include <cstdio>
#include <set>

namespace {

bool refused = false;

int NoteRefusal(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const Window root = DefaultRootWindow(display);
  XSetErrorHandler(NoteRefusal);
  XSelectInput(display, root, SubstructureRedirectMask);
  XSync(display, False);
  if (refused) return 1;
  std::printf("ready\n");
  std::fflush(stdout);

  std::set<Window> asked;  // the windows whose first request was dropped
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapRequest) {
      const Window window = event.xmaprequest.window;
      if (asked.insert(window).second) {
        std::printf("dropped %lu\n", window);
        std::fflush(stdout);
      } else {
        XMapWindow(display, window);
      }
    } else if (event.type == ConfigureRequest) {
      const XConfigureRequestEvent& request = event.xconfigurerequest;
      XWindowChanges changes{
          request.x,     request.y,     request.width, request.height, request.border_width,
          request.above, request.detail};
      XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask),
                       &changes);
    }
    XFlush(display);
  }
}
