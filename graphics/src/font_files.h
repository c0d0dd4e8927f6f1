// The stroked fonts read from files, one slot per font number 1-10.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace graph {

class StrokedFont;

class FontFiles {
 public:
  static constexpr int kFonts = 10;

  // The font numbered `font` (1-10), reading "<prefix><NAME>.CHR" the first time.
  // A font that loaded stays loaded; one that failed is read again next time.
  // Returns null and sets `error` to GrFontNotFound (no such regular file, or
  // it cannot be opened for reading) or GrInvalidFont (anything that is not a
  // valid stroked font, an empty or short file included) on failure; any
  // other font number gives GrInvalidFontNum.
  const StrokedFont* Get(int font, std::string_view prefix, int16_t& error);

  // The four-letter file name of font `font` (1-10), e.g. "TRIP".
  static std::string_view FileName(int font);

  // How many times Get has gone to the file system for a font so far.
  int Reads() const { return reads_; }

 private:
  std::array<std::shared_ptr<const StrokedFont>, kFonts> loaded_;
  int reads_ = 0;
};

}  // namespace graph
