// How the SDL2 window system puts its copy of the surface on the window.
#pragma once

#include <SDL.h>

#include <memory>

#include "desktop/surface_copy.h"

namespace graph::desktop {

class Painter {
 public:
  virtual ~Painter() = default;
  // Puts the `area` of `copy` on the window, whose top-left shows the copy's
  // top-left. When `area` is the whole copy, whatever of the window lies
  // beyond it is made black too.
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

// The painter for `window`: straight to the display server where the window
// system allows it, which needs no window-sized buffer in between; through
// SDL's window surface elsewhere.
std::unique_ptr<Painter> PainterFor(SDL_Window* window);

}  // namespace graph::desktop
