// The stroked fonts read from files, one slot per font number 1-10.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace graph {

class StrokedFont;

class FontFiles {
 public:
  // The font numbered `font` (1-10), reading "<prefix><NAME>.CHR" the first time.
  // A font that loaded stays loaded; one that failed is read again next time.
  // Returns null and sets `error` to GrFontNotFound or GrInvalidFont on failure.
  const StrokedFont* Get(int font, std::string_view prefix, int16_t& error);
};

}  // namespace graph
