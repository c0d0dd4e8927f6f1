// The built-in 8x8 font's data.
#include "text/builtin_font.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(BuiltinFont, EveryPrintableGlyphIsDistinctAndNonEmpty) {
  std::map<graph::GlyphRows, char> seen;
  for (int c = 33; c <= 126; ++c) {
    const auto& g = graph::BuiltinGlyph(static_cast<unsigned char>(c));
    EXPECT_NE(g, graph::GlyphRows{}) << static_cast<char>(c) << " is empty";
    const auto [it, inserted] = seen.emplace(g, static_cast<char>(c));
    EXPECT_TRUE(inserted) << static_cast<char>(c) << " looks like " << it->second;
  }
  EXPECT_EQ(graph::BuiltinGlyph(' '), graph::GlyphRows{});
}

TEST(BuiltinFont, CharactersOutsidePrintableAsciiAreEmpty) {
  for (int c : {0, 9, 31, 127, 128, 200, 255})
    EXPECT_EQ(graph::BuiltinGlyph(static_cast<unsigned char>(c)), graph::GlyphRows{}) << c;
}

TEST(BuiltinFont, CapitalsSitOnRowSixAndOnlyDescendersUseRowSeven) {
  for (int c = 'A'; c <= 'Z'; ++c) {
    const auto& g = graph::BuiltinGlyph(static_cast<unsigned char>(c));
    EXPECT_NE(g[0], 0) << static_cast<char>(c);
    EXPECT_NE(g[6], 0) << static_cast<char>(c);
    EXPECT_EQ(g[7], 0) << static_cast<char>(c);
  }
  for (char c : std::string("gjpqy,;_")) EXPECT_NE(graph::BuiltinGlyph(c)[7], 0) << c;
  for (char c : std::string("abcdefhiklmnorstuvwxz")) EXPECT_EQ(graph::BuiltinGlyph(c)[7], 0) << c;
}

}  // namespace
