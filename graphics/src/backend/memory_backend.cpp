/*
 * Keeps one process-wide list of offscreen modes and opens back ends whose display calls do
 * nothing. A mode's number is its index in that list, so entries are only ever appended.
 * Registration has to come before opening, since Open refuses while the list is empty.
 */
#include "backend/memory_backend.h"

#include <new>
#include <vector>

#include "graph/graph.h"

namespace graph {

namespace {

class MemoryBackend final : public Backend {
 public:
  void Present(const Rect&) override {}
  void Flip() override {}
  void Recolour() override {}
  bool Resize(const Mode&) override { return true; }
  bool Watched() const override { return false; }
  // Nothing can be typed offscreen: a wait for a key ends at once.
  void Wait(InputQueue& input, Clock::time_point until, bool for_key) override {
    // A timed wait still runs its course in the queue; only a wait for a key returns immediately.
    if (!for_key) input.Wait(until, false);
  }
};

class MemoryDriverImpl final : public Driver {
 public:
  int16_t Id() const override { return MemoryDriver; }
  const char* Name() const override { return "Memory"; }
  bool Detectable() const override { return false; }
  std::vector<Mode> Modes() override { return modes_; }
  Result<std::shared_ptr<Backend>> Open(const Mode&, const Screen& screen, InputQueue&) override {
    if (modes_.empty()) return Status(Failure::kInvalidMode, "no offscreen mode is registered");
    screen.tell.store(Tell::kNever);  // nothing is shown: a call tells nobody
    return std::shared_ptr<Backend>(std::make_shared<MemoryBackend>());
  }

  Result<int16_t> Register(int16_t width, int16_t height, int colours) {
    // Registering the same size and colours twice gives the same number: 640x480x16, 320x200x256,
    // then 640x480x16 again yield 0, 1, 0.
    for (size_t i = 0; i < modes_.size(); ++i)
      if (modes_[i].width == width && modes_[i].height == height && modes_[i].colours == colours)
        return static_cast<int16_t>(i);
    // The last index handed out is 32766, so the casts to int16_t cannot overflow.
    if (modes_.size() >= 0x7FFF)
      return Status(Failure::kInvalidMode, "every offscreen mode number is taken");
    try {
      modes_.push_back(Mode{width, height, colours, false});
    } catch (const std::bad_alloc&) {
      // A failed push_back leaves the list as it was, so numbers already given stay valid.
      return Status(Failure::kNoMemory, "no memory to register one more offscreen mode");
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

Result<int16_t> RegisterMemoryMode(int16_t width, int16_t height, int colours) {
  return TheDriver().Register(width, height, colours);
}

}  // namespace graph
