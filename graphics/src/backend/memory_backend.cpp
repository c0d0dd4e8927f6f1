// The offscreen back end: the pages live in memory and are shown nowhere.
// Its modes are the sizes and colour counts registered through MemoryMode(),
// kept here, by mode number, for the life of the process.
#include <new>
#include <vector>

#include "backend/backend.h"
#include "graph/graph.h"
#include "graph/offscreen.h"

namespace graph {

namespace {

class MemoryBackend final : public Backend {
 public:
  void Present(const Rect&) override {}
  void Flip() override {}
  void Recolour() override {}
  bool Resize(const Mode&, int16_t) override { return true; }
  // Nothing can be typed offscreen: a wait for a key ends at once.
  void Wait(InputQueue& input, Clock::time_point until, bool for_key) override {
    if (!for_key) input.Wait(until, false);
  }
};

class MemoryDriverImpl final : public Driver {
 public:
  int16_t Id() const override { return MemoryDriver; }
  const char* Name() const override { return "Memory"; }
  bool Detectable() const override { return false; }
  std::vector<Mode> Modes() override { return modes_; }
  std::shared_ptr<Backend> Open(int16_t mode, const Screen&, InputQueue&, int16_t& error) override {
    if (mode < 0 || mode >= static_cast<int>(modes_.size())) {
      error = GrInvalidMode;
      return nullptr;
    }
    return std::make_shared<MemoryBackend>();
  }

  // The number of the mode of that size and colours, registered as needed.
  int16_t Register(int16_t width, int16_t height, int16_t colours) {
    for (size_t i = 0; i < modes_.size(); ++i)
      if (modes_[i].width == width && modes_[i].height == height && modes_[i].colours == colours)
        return static_cast<int16_t>(i);
    if (modes_.size() >= 0x7FFF) return GrInvalidMode;
    try {
      modes_.push_back(Mode{width, height, colours, false});
    } catch (const std::bad_alloc&) {
      return GrNoLoadMem;  // no exception leaves the library
    }
    return static_cast<int16_t>(modes_.size() - 1);
  }

 private:
  std::vector<Mode> modes_;
};

MemoryDriverImpl& TheDriver() {
  static MemoryDriverImpl driver;
  return driver;
}

}  // namespace

Driver& MemorySurfaceDriver() {
  return TheDriver();
}

}  // namespace graph

int16_t MemoryMode(int16_t width, int16_t height, int16_t colours) {
  if (width < 1 || height < 1 || (colours != 16 && colours != 256)) return GrInvalidMode;
  return graph::TheDriver().Register(width, height, colours);
}
