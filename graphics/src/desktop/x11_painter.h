// The X11 painter: puts the copy of the surface on an X11 window straight
// through the display connection, in whatever visual the window has.
#pragma once

#include <memory>
#include <string>

#include "desktop/window_painter.h"
#include "desktop/xlib.h"

namespace graph::desktop {

// The painter for `window` on `display`, each page pixel a `scale` x `scale`
// block (1 to kMaxScale), its colours set up for the window's visual: true
// colour of any channel widths, direct colour and pseudo-colour through a
// colour map of the painter's own, fixed colour maps through their nearest
// colours. With `true_colour` it paints true-colour copies: each channel at
// the visual's precision, or on a colour-mapped visual through a fixed colour
// cube. Null, with the reason in `why`, when it cannot paint there.
std::unique_ptr<WindowPainter> MakeX11Painter(Display* display, Window window, int scale,
                                              bool true_colour, std::string& why);

// The visual the library's windows ask for on `display`: the screen's default
// one, the visual the desktop itself is shown in.
VisualID PreferredVisual(Display* display);

// For as long as it lives (the window system's life): the display server's
// reports of failed requests do not end the process. A request can race with
// the user closing the window it names, and a window that is gone needs no
// further drawing. The handler that was there before is put back at the end.
class DisplayErrorsIgnored {
 public:
  DisplayErrorsIgnored();
  ~DisplayErrorsIgnored();
  DisplayErrorsIgnored(const DisplayErrorsIgnored&) = delete;
  DisplayErrorsIgnored& operator=(const DisplayErrorsIgnored&) = delete;
};

}  // namespace graph::desktop
