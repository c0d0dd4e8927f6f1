// How the SDL2 window system puts its copy of the surface on the window, and
// shows the window.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "desktop/surface_copy.h"
#include "desktop/window_painter.h"

namespace graph::desktop {

// The painter for `window`, each page pixel a `scale` x `scale` block, of palette copies or with
// `true_colour` of true-colour ones: straight to the display server on X11 (x11_painter.h), which
// needs no window-sized buffer in between; through SDL's window surface elsewhere. Null, with the
// reason in `why`, when the window cannot be painted at all.
std::unique_ptr<WindowPainter> PainterFor(SDL_Window* window, int scale, bool true_colour,
                                          std::string& why);

// Shows `window`, with a bound on the wait for the desktop. False when the
// desktop has not shown it yet: it shows should the desktop map it later,
// and SDL hears of that among its events.
bool ShowWithin(SDL_Window* window);

// Sets SDL up to make the next windows in the visual the desktop is shown in,
// where the window system has visuals; `window` is one on the same display.
void PreferDesktopVisual(SDL_Window* window);

}  // namespace graph::desktop
