#include "backend/screen_gate.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace graph {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

long Membarrier(int command) {
  return syscall(__NR_membarrier, command, 0, 0);
}

}  // namespace

bool HasStoreBarrier() {
  // The expedited barrier of this process's own threads, which it must ask
  // for once; the answer holds for the process's life.
  static const bool has = [] {
    const long commands = Membarrier(MEMBARRIER_CMD_QUERY);
    return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
           Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
  }();
  return has;
}

bool StoreBarrierOnOthers() {
  return HasStoreBarrier() && Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0;
}

#else

bool HasStoreBarrier() {
  return false;
}
bool StoreBarrierOnOthers() {
  return false;
}

#endif

}  // namespace graph
