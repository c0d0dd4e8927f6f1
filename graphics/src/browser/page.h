// The page around a WebAssembly program: the few things the browser back end
// asks of it, each a small piece of JavaScript (page.cpp). The canvas is the
// page's element with id "canvas" (Module.canvas), made at the end of the
// body when the page has none. The area it may cover is the element
// Module.graphArea, or the whole viewport. Files the program saves are listed
// in the element Module.graphFiles, when the page has one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "surface/surface.h"

namespace graph::browser {

// The area the canvas may cover, in device pixels. Zero when the page is
// not laid out (no document).
void MeasureArea(int& width, int& height);

// Shows the canvas `width` x `height` pixels large, each pixel a block of
// `scale` x `scale` device pixels, sharp (no smoothing), opaque black until
// painted.
void ShowCanvas(int width, int height, int scale);
void HideCanvas();

// Puts `rgba` (a `width` x `height` image, 4 bytes a pixel in the order red,
// green, blue, alpha) on the canvas with its top-left corner at (left, top).
void PutImage(const uint32_t* rgba, int width, int height, int left, int top);
// A frame's images are all put (counted in the page, for its measures).
void FramePut();

// The page's title.
void SetTitle(const char* utf8);

// Whether the pointer shows over the canvas.
void ShowPointer(bool shown);

// What the user does on the page, queued in the page as it happens (the
// program reads it when it looks, between its own steps): keys anywhere on
// the page, the mouse over the canvas in canvas pixels. Listen starts the
// queue afresh; StopListening ends it.
void Listen();
void StopListening();

struct PageEvent {
  enum Kind : int { kNone, kKeyDown, kKeyUp, kMove, kPress, kRelease, kWheelUp, kWheelDown, kBlur };
  int kind = kNone;
  int x = 0, y = 0;
  int button = 0;  // 1 left, 2 right, 4 middle
  bool shift = false, ctrl = false, alt = false, meta = false;
  char code[32] = {};  // the key's KeyboardEvent code and key, UTF-8
  char key[32] = {};
};

// The oldest event queued, false when there is none.
bool NextEvent(PageEvent& event);

// The program waits in the browser's event loop, the page going on meanwhile:
// for `ms` milliseconds (none when negative), or until a key comes when
// `for_key`, whichever is first.
void WaitInPage(double ms, bool for_key);
// As short a wait as the browser has: what is queued in the event loop runs.
void YieldToPage();

// `show(self)` is called as the program starts a wait the back end does not
// see (a read of standard input, a sleep of the C library): what was drawn is
// put on the canvas then, not at the next animation frame. Null: none.
void OnWait(void (*show)(void* self), void* self);

// Offers `bytes`, a file the program saved as `name`, to the user as a
// download named `base` (the name without its folders); the page lists the
// files saved, each name once, for the user to download them again.
void OfferDownload(const char* name, const char* base, const uint8_t* bytes, size_t size);

}  // namespace graph::browser
