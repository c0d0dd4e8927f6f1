// The page around a WebAssembly program: the few things the browser back end
// asks of it, each a small piece of JavaScript (page.cpp). The canvas is the
// page's element with id "canvas" (Module.canvas), made at the end of the
// body when the page has none. The area it may cover is the element
// Module.graphArea, or the whole viewport.
#pragma once

#include <cstdint>

#include "surface/surface.h"

namespace graph::browser {

// The area the canvas may cover, in device pixels. Zero when the page is
// not laid out (no document).
void MeasureArea(int& width, int& height);

// Shows the canvas `width` x `height` pixels large, each pixel a block of
// `scale` x `scale` device pixels, sharp (no smoothing), black until painted.
void ShowCanvas(int width, int height, int scale);
void HideCanvas();

// Puts `box` of `rgba` (a `width` x `height` image, 4 bytes a pixel in the
// order red, green, blue, alpha) on the canvas.
void PutImage(const uint32_t* rgba, int width, int height, const Rect& box);

// The page's title.
void SetTitle(const char* utf8);

}  // namespace graph::browser
