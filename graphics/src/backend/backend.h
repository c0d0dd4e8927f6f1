// The platform contract: what the library asks of whatever shows its pages
// (a window on a desktop, a canvas in a browser page, nothing offscreen),
// and how it waits for what the user does there. A Driver lists the modes it
// offers and opens one of them as a Backend. Each driver has a header of its
// own (memory_backend.h here, desktop/desktop_driver.h,
// browser/browser_driver.h); the public calls list the drivers the build has.
//
// Every call is made on the drawing thread (the program's), between two
// drawing calls. A back end that shows the pages from a thread of its own
// reads them there, in the windows the Screen's gate gives it
// (screen_gate.h), and takes what changed from the Screen's tile marks:
// drawing takes no lock, and tells such a back end of a change on the
// visual page once between two of its frames at most.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/input_queue.h"
#include "backend/screen_gate.h"
#include "base/status.h"
#include "surface/palette.h"
#include "surface/surface.h"
#include "surface/tile_marks.h"

namespace graph {

struct Mode {
  int width = 0;
  int height = 0;
  int colours = 256;       // 16, 256 or TrueColours (a true-colour page)
  bool maximized = false;  // desktop: the window opens maximized
};

// What is on show: the mode's two pages, which of them is shown, and the
// colours its indices are shown in. The library owns it.
inline constexpr int kPages = 2;

// When drawing on the visual page calls Backend::Present.
enum class Tell : uint8_t {
  kEachCall,  // as every drawing call ends
  kNextCall,  // as the next one ends; then kNever until the back end asks again
  kNever,
};

struct Screen {
  std::array<Surface, kPages> pages;
  int visual = 0;
  Palette colours = DefaultPalette();
  // Shared with a back end's own thread, which may take the marks and set
  // `tell` inside the gate's windows: the tiles drawing changed on each page
  // since the back end last took them.
  mutable std::array<TileMarks, kPages> marks;
  mutable ScreenGate gate;
  mutable std::atomic<Tell> tell{Tell::kEachCall};

  const Surface& Visual() const { return pages[visual]; }
  // Marks for the pages there are now, none set.
  void MarkAnew() {
    for (int p = 0; p < kPages; ++p) marks[p] = TileMarks(pages[p].width, pages[p].height);
  }
};

class Backend {
 public:
  virtual ~Backend() = default;

  // As a drawing call ends, as the Screen's `tell` says: it changed `box`
  // of the visual page (page coordinates, inside the page). Drawing on the
  // other page and reading pixels are not reported.
  virtual void Present(const Rect& box) = 0;
  // Another page is on show, or the pages are new: show it whole.
  virtual void Flip() = 0;
  // The Screen's colours changed.
  virtual void Recolour() = 0;
  // The Screen holds cleared pages of `mode` (one of the driver's modes)
  // now: show them at that size, whole, in their colours. False when that
  // could not be done (a window that could not be made again); drawing then
  // goes on unseen.
  virtual bool Resize(const Mode& mode) = 0;
  // Hides the pages until the next Resize.
  virtual void Hide() {}
  // Whether anything but the drawing thread reads the pages (a window's
  // thread, a page shown as calls end): asked as the back end takes over.
  // A back end that shows nothing says no, and is told of no call.
  virtual bool Watched() const { return true; }

  // The window's title (UTF-8), and whether the pointer shows over it.
  virtual void SetTitle(std::string_view title) { (void)title; }
  virtual void ShowPointer(bool shown) { (void)shown; }

  // The program wrote the file `name` (UTF-8), which holds `bytes` now. A
  // page offers it to its user as a download as well.
  virtual void Saved(std::string_view name, std::span<const uint8_t> bytes) {
    (void)name;
    (void)bytes;
  }

  // The one place the library waits (ReadKey, Delay, and KeyPressed's look,
  // whose `until` has passed already): as InputQueue::Wait. A back end whose
  // thread must not block (a browser page) yields to its event loop here
  // instead, now and then when `until` has passed.
  virtual void Wait(InputQueue& input, Clock::time_point until, bool for_key) {
    input.Wait(until, for_key);
  }
};

class Driver {
 public:
  virtual ~Driver() = default;
  virtual int16_t Id() const = 0;
  // What GetDriverName says, e.g. "Desktop".
  virtual const char* Name() const = 0;
  // Whether DetectGraph considers this driver.
  virtual bool Detectable() const = 0;
  // The modes this driver offers now; index = mode number. Empty when it has none.
  virtual std::vector<Mode> Modes() = 0;
  // Why it has none, when Modes() is empty and it knows ("cannot open the
  // display: DISPLAY is not set"); empty otherwise.
  virtual std::string Unavailable() { return {}; }
  // Whether it also opens windows of the program's own size (WindowModeOn,
  // screen_modes.h), besides its modes.
  virtual bool AnySize() const { return false; }
  // Opens `mode` (one of its modes, or of a size of the program's own where
  // it takes those) showing `screen` (its pages already sized and cleared),
  // and queues what the user does there in `input`. Fails with kInvalidMode
  // when it has no modes now, kSystem when it cannot show it.
  virtual Result<std::shared_ptr<Backend>> Open(const Mode& mode, const Screen& screen,
                                                InputQueue& input) = 0;
};

}  // namespace graph
