// How the readers say why a file was not read: a few English words
// ("truncated", "bad checksum in IDAT", "too large: 40000x300") kept in a
// buffer of the call's own while it reads, so that saying why takes no
// memory, and handed over as the Status of the call's failure.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdio>

#include "base/status.h"

namespace graph {

class Reason {
 public:
  // Says why, printf-style; false, so that a failing check can return it.
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  bool
  Refuse(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text_.data(), text_.size(), format, args);
    va_end(args);
    return false;
  }

  // The failure of kind `failure`, for the reason said last.
  Status Failed(Failure failure) const {
    return Status(failure, text_.data());
  }

 private:
  std::array<char, 96> text_{};
};

}  // namespace graph
