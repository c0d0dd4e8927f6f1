// The loss of a display connection: the X server gone (ended or crashed) or
// the connection cut. Xlib's answer is to end the process from whichever
// thread met it, with the others in the middle of whatever they were doing;
// for the library's own connections the window goes instead, as if the user
// had closed it, and the program goes on.
#pragma once

#include "desktop/xlib.h"

namespace graph::desktop {

struct WatchedConnection;

// For as long as it lives, the loss of `display` does not end the process:
// the Xlib call that met it returns, and Lost() is true from then on. The
// connection is then past use: Xlib leaves what it had to send in its
// buffer, so any further request may overrun it. Once Lost(), nothing but
// client-side frees may be made on the display, not even XCloseDisplay.
class ConnectionWatch {
 public:
  explicit ConnectionWatch(Display* display);
  ~ConnectionWatch();
  ConnectionWatch(const ConnectionWatch&) = delete;
  ConnectionWatch& operator=(const ConnectionWatch&) = delete;

  bool Lost() const;

 private:
  WatchedConnection* slot_ = nullptr;  // null when too many connections are watched
};

// Whether `display` is watched and its connection lost.
bool ConnectionLost(Display* display);

}  // namespace graph::desktop
