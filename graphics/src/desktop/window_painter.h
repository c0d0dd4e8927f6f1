// How a window system puts its copy of the surface on the window: the seam
// between the window systems and the code that paints for them.
#pragma once

#include "desktop/surface_copy.h"

namespace graph::desktop {

class WindowPainter {
 public:
  virtual ~WindowPainter() = default;
  // Puts the `area` of `copy` (page pixels) on the window, each page pixel a
  // block of the painter's scale, the copy's top-left at the window's
  // top-left, in the copy's palette (a new palette repaints what it must).
  // When `area` is the whole copy, whatever of the window lies beyond it is
  // made black too. Where the window stops taking pixels, one line on
  // standard error says so.
  virtual void Paint(const SurfaceCopy& copy, const Rect& area) = 0;
  // Makes the whole window black, once it has been shown.
  virtual void Clear() = 0;
};

}  // namespace graph::desktop
