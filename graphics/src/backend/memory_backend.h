// The offscreen driver: the pages live in memory and are shown nowhere. Its
// modes are the sizes and colour counts registered for the program, kept by
// mode number for the life of the process.
#pragma once

#include <cstdint>

#include "backend/backend.h"
#include "base/status.h"

namespace graph {

Driver& MemorySurfaceDriver();

// The number of the offscreen mode `width` x `height` (1 to 32767 each) with
// `colours` (16 or 256), registered as needed. Fails with kInvalidMode once
// every number a mode can have is taken, kNoMemory without the memory for one
// more.
Result<int16_t> RegisterMemoryMode(int16_t width, int16_t height, int colours);

}  // namespace graph
