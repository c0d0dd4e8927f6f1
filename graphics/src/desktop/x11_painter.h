// The X11 painter: puts the copy of the surface on an X11 window straight
// through the display connection, in whatever visual the window has.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "desktop/sdl_painter.h"

namespace graph::desktop {

// The painter for `window` on `display`, its colours set up for the window's
// visual: true colour of any channel widths, direct colour and pseudo-colour
// through a colour map of the painter's own, fixed colour maps through their
// nearest colours. Null, with the reason in `why`, when it cannot paint there.
std::unique_ptr<Painter> MakeX11Painter(Display* display, Window window, std::string& why);

// The visual the library's windows ask for on `display`: the screen's default
// one, the visual the desktop itself is shown in.
VisualID PreferredVisual(Display* display);

}  // namespace graph::desktop
