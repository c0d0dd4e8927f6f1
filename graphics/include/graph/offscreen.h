// Offscreen drawing: a memory surface of any size, with no window.
//
//   int16_t driver = MemoryDriver, mode = MemoryMode(1280, 559);
//   InitGraph(driver, mode, "");
//   ... draw ...
//   SurfaceView view = GetSurfaceView();   // the page on show
#pragma once

#if !defined(__cplusplus) || \
    (__cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#error "graph/offscreen.h needs C++17 or later: compile with -std=c++17 (or /std:c++17)"
#endif

#include <cstdint>

// Returns the MemoryDriver mode number for a surface of this size with 16 or
// 256 colours or TrueColours, or GrInvalidMode when the size is not between
// 1x1 and 32767x32767 or the colours are none of those. In a 16-colour mode
// colour indices are reduced to 0-15 (GetMaxColor), as the desktop's
// 16-colour modes do.
int16_t MemoryMode(int16_t width, int16_t height, int32_t colours = 256);

struct Rgb {
  uint8_t r, g, b;
  friend bool operator==(const Rgb& one, const Rgb& other) {
    return one.r == other.r && one.g == other.g && one.b == other.b;
  }
  friend bool operator!=(const Rgb& one, const Rgb& other) { return !(one == other); }
};

// The visual page as palette indices, row by row, and the colours they are
// shown in (the palette, with index 0 in the background colour's); in a
// true-colour mode as its colours, `rgb`, with `pixels` and `palette` null.
// The pointers stay valid until CloseGraph or SetGraphMode; after
// SetVisualPage ask again for the page now on show. All fields are
// null/zero when graphics are not open.
struct SurfaceView {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;  // width * height indices, no padding; null in true colour
  const Rgb* palette = nullptr;     // 256 entries; null in true colour
  const uint32_t* rgb = nullptr;    // true colour: width * height 0x00RRGGBB, no padding
};

SurfaceView GetSurfaceView();

struct MouseEvent;

// Offscreen input, for programs and their tests: a key as ReadKey returns it
// (an ordinary character, or '\0' and a code as two pushes: the '\0' waits
// for its code, and the two are queued as one key), and a mouse event, which
// also moves the mouse state to where it happened, its button held after a
// MousePress and let go after a MouseRelease. Queued like the window's (with
// a window too); dropped when the queue is full. A MouseMove only moves the
// mouse state, the buttons held as they are (its `button` is not looked
// at), and is not queued: so a test scripts a drag as a press, moves and a
// release. Without graphics GrNoInitGraph; an event of another kind GrError.
void PushKey(char key);
void PushMouse(const MouseEvent& event);
