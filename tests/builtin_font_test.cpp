// The built-in 8x8 font's data.
#include "text/builtin_font.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>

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

// The control characters, 127 and 255 (a no-break space) have no pixels.
TEST(BuiltinFont, ControlCharactersAndSpacesAreEmpty) {
  for (int c : {0, 9, 31, 127, 255})
    EXPECT_EQ(graph::BuiltinGlyph(static_cast<unsigned char>(c)), graph::GlyphRows{}) << c;
}

// The upper half, 128-254: each glyph has pixels and looks like no other
// glyph of the font.
TEST(BuiltinFont, EveryUpperHalfGlyphIsDistinctAndNonEmpty) {
  std::map<graph::GlyphRows, int> seen;
  for (int c = 33; c <= 254; ++c) {
    if (c == 127) continue;
    const auto& g = graph::BuiltinGlyph(static_cast<unsigned char>(c));
    EXPECT_NE(g, graph::GlyphRows{}) << c << " is empty";
    const auto [it, inserted] = seen.emplace(g, c);
    EXPECT_TRUE(inserted) << c << " looks like " << it->second;
  }
}

bool Lit(unsigned char c, int x, int y) {
  return (graph::BuiltinGlyph(c)[static_cast<size_t>(y)] & (0x80 >> x)) != 0;
}

// Box drawing in the 437 layout: where each character's lines leave the cell
// (none, a single line at column or row 3, a double one at 2 and 4), so that
// neighbouring cells join. Up, down, left, right.
TEST(BuiltinFont, BoxDrawingLinesMeetTheCellsEdgesWhereTheirNeighboursDo) {
  struct Box {
    int c, up, down, left, right;
  };
  const Box boxes[] = {
      {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
      {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
      {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
      {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
      {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
      {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
      {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
      {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
  };
  // The edge's pixels at 2, 3 and 4 for no line, a single one and a double one.
  const auto edge = [](int line) {
    return line == 0   ? std::array<bool, 3>{false, false, false}
           : line == 1 ? std::array<bool, 3>{false, true, false}
                       : std::array<bool, 3>{true, false, true};
  };
  for (const Box& b : boxes) {
    const auto c = static_cast<unsigned char>(b.c);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Lit(c, 2 + i, 0), edge(b.up)[i]) << b.c << " top, column " << 2 + i;
      EXPECT_EQ(Lit(c, 2 + i, 7), edge(b.down)[i]) << b.c << " bottom, column " << 2 + i;
      EXPECT_EQ(Lit(c, 0, 2 + i), edge(b.left)[i]) << b.c << " left, row " << 2 + i;
      EXPECT_EQ(Lit(c, 7, 2 + i), edge(b.right)[i]) << b.c << " right, row " << 2 + i;
    }
    for (int i : {0, 1, 5, 6, 7}) {  // nothing else reaches an edge
      EXPECT_FALSE(Lit(c, i, 0) || Lit(c, i, 7) || Lit(c, 0, i) || Lit(c, 7, i)) << b.c << " " << i;
    }
  }
}

// Blocks fill their part of the cell exactly; shades fill a quarter, a half
// and three quarters of it, evenly (the same count in every row).
TEST(BuiltinFont, BlocksAndShades) {
  struct Block {
    int c;
    int x0, y0, x1, y1;
  };
  for (const Block& b : {Block{219, 0, 0, 7, 7}, Block{220, 0, 4, 7, 7}, Block{221, 0, 0, 3, 7},
                         Block{222, 4, 0, 7, 7}, Block{223, 0, 0, 7, 3}, Block{254, 2, 2, 5, 5}})
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Lit(static_cast<unsigned char>(b.c), x, y),
                  x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1)
            << b.c << " at " << x << "," << y;
  for (const auto& [c, per_row] : {std::pair<int, int>{176, 2}, {177, 4}, {178, 6}})
    for (int y = 0; y < 8; ++y) {
      int lit = 0;
      for (int x = 0; x < 8; ++x) lit += Lit(static_cast<unsigned char>(c), x, y);
      EXPECT_EQ(lit, per_row) << c << " row " << y;
    }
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
