/*
 * Provides the store barrier through FlushProcessWriteBuffers, which reports no failure, hence the
 * constant true.
 */
#include "backend/screen_gate.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace graph {

bool HasStoreBarrier() {
  return true;
}

bool StoreBarrierOnOthers() {
  FlushProcessWriteBuffers();
  return true;
}

}  // namespace graph
