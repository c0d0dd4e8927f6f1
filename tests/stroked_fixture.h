// A tiny stroked font whose pixels are easy to reason about, and file helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text/stroked_font.h"

namespace testing_support {

// Height 14: capitals reach 10 above the baseline, descenders 4 below it.
//   'A': a stroke up the glyph's origin column, from the baseline to 10; advance 10.
//   'B': a stroke at x = 3 from the descenders (-4) to 10; advance 7.
// Every other character is missing. Glyphs end, as standard ones do, with a
// move to the next glyph's origin.
inline graph::StrokedFont TinyFont() {
  std::vector<graph::Glyph> glyphs = {
      {{{0, 0, false}, {0, 10, true}, {10, 0, false}}, 10},
      {{{3, -4, false}, {3, 10, true}, {7, 0, false}}, 7},
  };
  return graph::StrokedFont("TRIP", 'A', std::move(glyphs), {10, 0, -4});
}

inline std::vector<uint8_t> TinyFontFile() {
  return graph::WriteStrokedFont(TinyFont(), "tiny test font");
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The folder of the running test program: the build puts our fonts there.
inline std::filesystem::path ProgramFolder() {
#ifdef _WIN32
  return std::filesystem::path(_pgmptr).parent_path();  // the program's full path
#else
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

}  // namespace testing_support
