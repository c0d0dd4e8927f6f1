// The file names of the stroked fonts the library comes with, font 1
// (TriplexFont) first: font n is read from "<font path><name>.CHR".
//
// This list is the one place these names are written. The font registry
// (font_files.cpp) starts with them, the font compiler's build reads them
// from this file (tools/fontc/CMakeLists.txt), and the tests take them from
// here. Keep the list on its own between the braces: the build reads it as
// text.
#pragma once

#include <array>
#include <string_view>

namespace graph {

// clang-format off
inline constexpr std::array<std::string_view, 10> kBuiltinFontNames = {
    "TRIP", "LITT", "SANS", "GOTH", "SCRI", "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};
// clang-format on

}  // namespace graph
