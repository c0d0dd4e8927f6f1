// Back ends: where a surface is shown. A Driver lists the modes it offers and
// opens one of them as a Backend; the library draws into the surface it owns
// and brackets every drawing operation with Lock()/Unlock().
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "surface.h"

namespace graph {

struct Mode {
  int width = 0;
  int height = 0;
  int colours = 256;       // 16 or 256
  bool maximized = false;  // desktop: the window opens maximized
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Around every drawing operation: the window thread of a desktop back end
  // copies the surface under the same lock. Unlock() marks the surface changed.
  virtual void Lock() {}
  virtual void Unlock() {}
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
  // Opens `mode` showing `surface` (already sized and cleared). On failure
  // returns null and sets `error` (GrInvalidMode or GrError).
  virtual std::unique_ptr<Backend> Open(int16_t mode, Surface& surface, int16_t& error) = 0;
};

// The drivers this build has, in DetectGraph's order of preference for ties.
std::vector<Driver*> Drivers();

}  // namespace graph
