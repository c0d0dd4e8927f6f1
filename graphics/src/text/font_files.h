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

#include "base/status.h"

namespace graph {

class StrokedFont;

class FontFiles {
 public:
  static constexpr int kBuiltin = 10;   // fonts 1-10
  static constexpr int kMostUser = 20;  // fonts 11-30

  FontFiles();

  // Registers `file_name` as a user font and returns its number; a name
  // already registered keeps its number. A kInvalid failure when the name
  // cannot be a file's (empty, or holding a NUL) or 20 user fonts are
  // registered; kNoMemory when there is none for the name.
  Result<int> Install(std::string_view file_name);

  // The highest font number registered: 10 plus the user fonts.
  int Last() const { return static_cast<int>(entries_.size()); }

  // The font numbered `font` (1 to Last()), reading its file the first time.
  // Fonts 1-10 are looked for under `prefix` (the font path); user fonts
  // are opened by their name as given. Its failures, each a sentence that
  // names the file:
  //   kNotFound    no file of that name;
  //   kUnreadable  no regular file, or one that cannot be opened for reading;
  //   kCorrupt     anything that is not a valid stroked font, an empty or
  //                short file included;
  //   kNoMemory    no memory for the font;
  //   kInvalid     any other font number.
  Result<const StrokedFont*> Get(int font, std::string_view prefix);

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
