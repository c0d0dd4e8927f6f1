// The offscreen back end: the surface lives in memory and is shown nowhere.
// Its modes are the sizes and colour counts registered through MemoryMode().
#include <new>
#include <vector>

#include "api/state.h"
#include "backend/backend.h"
#include "graph/graph.h"
#include "graph/offscreen.h"

namespace graph {

namespace {

class MemoryBackend final : public Backend {};

class MemoryDriverImpl final : public Driver {
 public:
  int16_t Id() const override { return MemoryDriver; }
  const char* Name() const override { return "Memory"; }
  bool Detectable() const override { return false; }
  std::vector<Mode> Modes() override { return State().memory_modes; }
  std::unique_ptr<Backend> Open(int16_t mode, const Screen&, int16_t& error) override {
    if (mode < 0 || mode >= static_cast<int>(State().memory_modes.size())) {
      error = GrInvalidMode;
      return nullptr;
    }
    return std::make_unique<MemoryBackend>();
  }
};

}  // namespace

Driver& MemorySurfaceDriver() {
  static MemoryDriverImpl driver;
  return driver;
}

}  // namespace graph

int16_t MemoryMode(int16_t width, int16_t height, int16_t colours) {
  if (width < 1 || height < 1 || (colours != 16 && colours != 256)) return GrInvalidMode;
  auto& modes = graph::State().memory_modes;
  for (size_t i = 0; i < modes.size(); ++i)
    if (modes[i].width == width && modes[i].height == height && modes[i].colours == colours)
      return static_cast<int16_t>(i);
  if (modes.size() >= 0x7FFF) return GrInvalidMode;
  try {
    modes.push_back(graph::Mode{width, height, colours, false});
  } catch (const std::bad_alloc&) {
    return GrNoLoadMem;  // no exception leaves the library
  }
  return static_cast<int16_t>(modes.size() - 1);
}
