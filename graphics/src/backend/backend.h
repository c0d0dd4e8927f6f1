// Back ends: where a surface is shown. A Driver lists the modes it offers and
// opens one of them as a Backend, which shows the library's Screen. The
// library brackets every drawing operation with Lock()/Unlock() and says,
// under the lock, what it changed on show: Changed(), Flipped(), Recoloured().
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "surface/palette.h"
#include "surface/surface.h"

namespace graph {

struct Mode {
  int width = 0;
  int height = 0;
  int colours = 256;       // 16 or 256
  bool maximized = false;  // desktop: the window opens maximized
};

// What is on show: the mode's two pages, which of them is shown, and the
// colours its indices are shown in. The library owns it and changes it only
// under the back end's lock; a back end reads it only under that lock.
inline constexpr int kPages = 2;

struct Screen {
  std::array<Surface, kPages> pages;
  int visual = 0;
  Palette colours = DefaultPalette();

  const Surface& Visual() const { return pages[visual]; }
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Around every drawing operation and every change of the Screen: a desktop
  // back end's window thread copies what it shows under the same lock.
  virtual void Lock() {}
  virtual void Unlock() {}

  // Under the lock, as a drawing call ends: it changed `area` of the visual
  // page (page coordinates, inside the page). Drawing on the other page and
  // reading pixels are not reported.
  virtual void Changed(const Rect& area) { (void)area; }
  // Under the lock: another page is on show now (or the pages are new).
  virtual void Flipped() {}
  // Under the lock: the colours changed.
  virtual void Recoloured() {}

  // Not under the lock. The Screen holds pages of `mode` now, cleared: show
  // them at the new size. False when that could not be done (a desktop
  // window that could not be made again); drawing then goes on unseen.
  virtual bool SwitchMode(const Mode& mode, int16_t number) {
    (void)mode;
    (void)number;
    return true;
  }
  // Not under the lock: hides what shows the Screen until SwitchMode.
  virtual void Hide() {}

  // How many times the back end has put drawn changes on show so far (a
  // window's repaints, not counting those the desktop asks for): for the
  // benchmark and the tests. 0 where nothing is shown.
  virtual uint64_t Repaints() const { return 0; }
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
  // Opens `mode` showing `screen` (its pages already sized and cleared). On
  // failure returns null and sets `error` (GrInvalidMode or GrError).
  virtual std::unique_ptr<Backend> Open(int16_t mode, const Screen& screen, int16_t& error) = 0;
};

// The drivers this build has, in DetectGraph's order of preference for ties.
std::vector<Driver*> Drivers();

}  // namespace graph
