// The registry of stroked-font files: which font number reads which file,
// and the fonts read so far.
//
// Fonts 1-10 are the library's own, "<font path>/<name>.CHR" with the names
// of font_names.h (the font path may end in a separator or not; "" is the
// current folder). InstallUserFont adds up to 20 more, numbered 11, 12, ...,
// each a file name taken as given. A font's file is read the first time the
// font is selected; a font that loaded stays loaded, one that failed is read
// again when it is selected again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

class StrokedFont;

class FontFiles {
 public:
  static constexpr int kBuiltin = 10;   // fonts 1-10
  static constexpr int kMostUser = 20;  // fonts 11-30

  FontFiles();

  // Registers `file_name` as a user font and returns its number; a name
  // already registered keeps its number. Returns 0 when the name cannot be a
  // file's (empty, or holding a NUL) or 20 user fonts are registered.
  int Install(std::string_view file_name);

  // The highest font number registered: 10 plus the user fonts.
  int Last() const { return static_cast<int>(entries_.size()); }

  // The font numbered `font` (1 to Last()), reading its file the first time.
  // Fonts 1-10 are looked for under `prefix` (the font path); user fonts
  // are opened by their name as given.
  // Returns null and sets `error` to GrFontNotFound (no such regular file, or
  // it cannot be opened for reading) or GrInvalidFont (anything that is not a
  // valid stroked font, an empty or short file included) on failure; any
  // other font number gives GrInvalidFontNum.
  const StrokedFont* Get(int font, std::string_view prefix, int16_t& error);

  // Drops the loaded fonts 1-10, whose files depend on the font path; the
  // user fonts and every registration stay.
  void ForgetBuiltins();

  // How many times Get has gone to the file system for a font so far.
  int Reads() const { return reads_; }

 private:
  struct Entry {
    std::string file;  // fonts 1-10: the name after the font path; user fonts: the whole name
    std::shared_ptr<const StrokedFont> loaded;
  };
  std::vector<Entry> entries_;  // font n is entries_[n - 1]
  int reads_ = 0;
};

}  // namespace graph
