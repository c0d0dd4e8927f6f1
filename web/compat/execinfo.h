// The C library of a WebAssembly build has no backtrace(): a program's own
// frames cannot be walked from inside it. This one finds none, so a runtime
// error report names the failing call alone.
#pragma once

static inline int backtrace(void** frames, int size) {
  (void)frames;
  (void)size;
  return 0;
}
