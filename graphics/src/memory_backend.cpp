// The offscreen back end: the surface lives in memory and is shown nowhere.
// Its modes are the sizes registered through MemoryMode().
#include <vector>

#include "backend.h"
#include "graph/graph.h"
#include "graph/offscreen.h"

namespace graph {

namespace {

class MemoryBackend final : public Backend {};

class MemoryDriverImpl final : public Driver {
 public:
  int16_t Id() const override { return MemoryDriver; }
  bool Detectable() const override { return false; }
  std::vector<Mode> Modes() override { return modes_; }
  std::unique_ptr<Backend> Open(int16_t mode, Surface&, int16_t& error) override {
    // Only indexes that Register() has handed out can be opened; `error` is left untouched on
    // success.
    if (mode < 0 || mode >= static_cast<int>(modes_.size())) {
      error = GrInvalidMode;
      return nullptr;
    }
    return std::make_unique<MemoryBackend>();
  }

  // Reuses the index of an equal size, else appends. Modes are never removed or reordered, so an
  // index stays valid: 640x480 registered first gives 0, then 800x600 gives 1, and 640x480 again
  // gives 0.
  int16_t Register(int width, int height) {
    for (size_t i = 0; i < modes_.size(); ++i)
      if (modes_[i].width == width && modes_[i].height == height) return static_cast<int16_t>(i);
    // Keeps the highest index, 32766, within int16_t.
    if (modes_.size() >= 0x7FFF) return GrInvalidMode;
    modes_.push_back(Mode{width, height, 256, false});
    return static_cast<int16_t>(modes_.size() - 1);
  }

 private:
  std::vector<Mode> modes_;
};

// Built on first use and shared, so sizes added by MemoryMode() appear in the driver that
// MemorySurfaceDriver() returns.
MemoryDriverImpl& Instance() {
  static MemoryDriverImpl driver;
  return driver;
}

}  // namespace

Driver& MemorySurfaceDriver() {
  return Instance();
}

}  // namespace graph

int16_t MemoryMode(int16_t width, int16_t height) {
  if (width < 1 || height < 1) return GrInvalidMode;
  return graph::Instance().Register(width, height);
}
