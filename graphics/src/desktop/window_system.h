// The window system under the desktop back end: the small part that differs
// between platforms (Xlib in x11_window.cpp, SDL2 in sdl_window.cpp, Win32 in
// win32_window.cpp). The
// platform-neutral window thread (window_thread.h) owns one and makes every
// call on it, on its own thread, except Wake(), which the drawing thread
// makes. Nothing of a platform's own types appears here. A call that needs
// memory it cannot have may throw std::bad_alloc: the window thread catches
// it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "backend/backend.h"
#include "backend/input_queue.h"
#include "desktop/surface_copy.h"
#include "desktop/window_painter.h"

namespace graph::desktop {

inline constexpr char kWindowTitle[] = "Graph window application";

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;  // closes the window and stops the system

  // The client size of a maximized window on this desktop. Leaves no window
  // on the screen. False when there is no desktop to show a window on.
  virtual bool MeasureMaximized(int& width, int& height) = 0;

  // Creates the window for `mode` (maximized, or at the mode's size times
  // ScaleFor of the maximized window's client area, screen_modes.h), black,
  // and shows it; from then on it shows `copy`, which outlives the window
  // and is read only in Paint(). False, with the reason in `why`, when it
  // cannot be made.
  virtual bool Open(const Mode& mode, const SurfaceCopy& copy, std::string& why) = 0;

  // Where the window's keys, mouse events and pointer moves go from now on
  // (in page pixels), and its loss of the focus; set before Open.
  void SetInput(InputQueue& input) { input_ = &input; }
  // The title of the window there is and of those to come (UTF-8).
  virtual void SetTitle(const std::string& title) = 0;
  // Whether the pointer shows over the window there is and those to come.
  virtual void ShowPointer(bool shown) = 0;

  // Tells the user that the window could not be made, and why: a message box
  // of the library's own, which goes when the process goes, or standard error
  // where no box can be shown. Returns once the user has dismissed the box.
  virtual void ReportNoWindow(const char* why) noexcept = 0;

  // Puts `area` of the copy (pixels and palette) on the window now; with
  // new colours, all that they change.
  virtual void Paint(const Rect& area) = 0;

  // Hides the window and shows it again, as it was.
  virtual void Hide() = 0;
  virtual void Show() = 0;

  // Handles the window's events until the window thread has something to do:
  // after a Wake(), once the desktop uncovered part of the window (added to
  // `exposed`, which the thread then paints), after `timeout_ms` (-1: no
  // limit), or after a bounded wait where the system cannot be woken. Keys
  // and the mouse go to the input queue. False once the user has closed the
  // window, which is then gone.
  virtual bool Wait(Rect& exposed, int timeout_ms) = 0;

  // From the drawing thread, while the window is open: the surface changed,
  // so the Wait() in progress, or the next one, returns soon.
  virtual void Wake() = 0;

  // Destroys the window, if there still is one.
  virtual void Close() = 0;

 protected:
  InputQueue* input_ = nullptr;
};

// A window coordinate (left of or above the window too) in page pixels at
// `scale`: the page pixel whose block holds it, within what a mouse event
// carries.
inline int16_t PageCoordinate(int window, int scale) {
  const int page = window >= 0 ? window / scale : -((-window + scale - 1) / scale);
  return static_cast<int16_t>(std::clamp(page, -32768, 32767));
}

// The page pixels whose blocks at `scale` a part of the window touches, from
// (left, top) to (right, bottom) excluded, in window pixels.
inline Rect PageArea(int left, int top, int right, int bottom, int scale) {
  return Rect{left / scale, top / scale, (right + scale - 1) / scale - 1,
              (bottom + scale - 1) / scale - 1};
}

// Starts this build's window system on the calling thread, which becomes the
// window thread. Null when it cannot start (no display to connect to), and
// `why` then says so ("cannot open the display: DISPLAY is not set").
std::unique_ptr<WindowSystem> StartWindowSystem(std::string& why);

}  // namespace graph::desktop
