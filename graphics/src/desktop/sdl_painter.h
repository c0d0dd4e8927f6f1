// How the SDL2 window system puts its copy of the surface on the window.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "desktop/surface_copy.h"

namespace graph::desktop {

class Painter {
 public:
  virtual ~Painter() = default;
  // Puts the `area` of `copy` on the window, whose top-left shows the copy's
  // top-left, in the copy's palette (a new palette repaints what it must).
  // When `area` is the whole copy, whatever of the window lies beyond it is
  // made black too. Where the window stops taking pixels, one line on
  // standard error says so.
  virtual void Paint(const SurfaceCopy& copy, const Rect& area) = 0;
  // Makes the whole window black, once it has been shown.
  virtual void Clear() = 0;
};

// For as long as it lives (the SDL window system's life): the display
// server's reports of failed requests do not end the process. A request can
// race with the user closing the window it names, and a window that is gone
// needs no further drawing. The handler that was there before is put back at
// the end.
class DisplayErrorsIgnored {
 public:
  DisplayErrorsIgnored();
  ~DisplayErrorsIgnored();
  DisplayErrorsIgnored(const DisplayErrorsIgnored&) = delete;
  DisplayErrorsIgnored& operator=(const DisplayErrorsIgnored&) = delete;
};

// The painter for `window`: straight to the display server on X11
// (x11_painter.h), which needs no window-sized buffer in between; through
// SDL's window surface elsewhere. Null, with the reason in `why`, when the
// window cannot be painted at all.
std::unique_ptr<Painter> PainterFor(SDL_Window* window, std::string& why);

// Sets SDL up to make the next windows in the visual the desktop is shown in,
// where the window system has visuals; `window` is one on the same display.
void PreferDesktopVisual(SDL_Window* window);

}  // namespace graph::desktop
