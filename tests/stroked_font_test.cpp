// The stroked-font file format: our fonts through writer and loader, and what
// the loader accepts and rejects.
#include "text/stroked_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "stroked_fixture.h"
#include "text/font_names.h"

namespace {

using graph::ParseStrokedFont;
using graph::Stroke;
using Bytes = std::vector<uint8_t>;

TEST(StrokedFontFile, OurFontsRoundTripThroughWriterAndLoader) {
  int found = 0;
  for (std::string_view name : graph::kBuiltinFontNames) {
    const auto path = testing_support::ProgramFolder() / (std::string(name) + ".CHR");
    if (!std::filesystem::exists(path)) continue;
    SCOPED_TRACE(name);
    ++found;
    const Bytes file = testing_support::ReadFile(path);
    const auto parsed = ParseStrokedFont(file);
    ASSERT_TRUE(parsed.Ok()) << parsed.Error().Why();
    const graph::StrokedFont& font = *parsed.Value();
    EXPECT_EQ(font.Name(), name);
    EXPECT_EQ(font.First(), ' ');
    EXPECT_GE(font.Glyphs().size(), 95u);  // the printable characters at least
    EXPECT_GT(font.Metrics().top, 0);
    EXPECT_LT(font.Metrics().bottom, 0);

    // Written again, everything from the font header on is the same bytes,
    // and those read back as the same font.
    const Bytes again = graph::WriteStrokedFont(font, "again");
    EXPECT_TRUE(std::equal(file.begin() + 0x80, file.end(), again.begin() + 0x80, again.end()));
    const auto reparsed = ParseStrokedFont(again);
    ASSERT_TRUE(reparsed.Ok()) << reparsed.Error().Why();
    EXPECT_EQ(*reparsed.Value(), font);
  }
  if (found == 0) GTEST_SKIP() << "fonts not built (no Hershey data)";
  EXPECT_EQ(found, 10);
}

// A file with the writer's prologue and a font header, tables and stroke data
// of our choosing: `offsets` and `widths` per glyph, the commands as bytes.
Bytes Assemble(uint8_t first, const std::vector<uint16_t>& offsets, const Bytes& commands,
               int stroke_offset = -1) {
  Bytes b = testing_support::TinyFontFile();
  b.resize(0x80);
  const size_t n = offsets.size();
  if (stroke_offset < 0) stroke_offset = static_cast<int>(16 + 3 * n);
  auto put16 = [&b](size_t v) { b.insert(b.end(), {uint8_t(v & 0xFF), uint8_t(v >> 8 & 0xFF)}); };
  b.push_back(0x2B);
  put16(n);
  b.insert(b.end(), {0, first});
  put16(static_cast<size_t>(stroke_offset));
  b.insert(b.end(), {0, 10, 0, uint8_t(-4), 0, 0, 0, 0, 0});
  for (uint16_t o : offsets) put16(o);
  b.insert(b.end(), n, 5);  // widths
  b.insert(b.end(), commands.begin(), commands.end());
  return b;
}

// Commands: move (0,0), draw (0,10), end.
const Bytes kStroke = {0x80, 0x00, 0x80, 0x8A, 0x00, 0x00};

Bytes Repeat(const Bytes& unit, int times, const Bytes& tail) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TEST(StrokedFontFile, LoaderAcceptsEveryFileThatFollowsTheLayout) {
  struct Case {
    const char* name;
    Bytes file;
  };
  Bytes zero_before_eot = testing_support::TinyFontFile();
  zero_before_eot[4 + 13] = 0;  // the description's last letter
  const Case cases[] = {
      {"a 00 before the 1A", zero_before_eot},
      {"the last code of all", Assemble(255, {0}, kStroke)},
      {"glyphs sharing their data", Assemble('A', {0, 0, 0}, kStroke)},
      {"glyphs out of order", Assemble('A', {6, 0}, Repeat(kStroke, 2, {}))},
      {"a glyph of the most commands",
       Assemble('A', {0}, Repeat({0x80, 0x00}, graph::kMaxGlyphCommands - 1, {0, 0}))},
      {"no characters at all", Assemble('A', {}, {0, 0})},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseStrokedFont(c.file);
    EXPECT_TRUE(parsed.Ok()) << c.name << ": " << parsed.Error().Why();
  }
}

TEST(StrokedFontFile, LoaderRejectsWhatItCannotTrust) {
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"a code past 255", Assemble(255, {0, 0}, kStroke)},
      {"stroke data inside the tables", Assemble('A', {0}, kStroke, 16 + 3 - 1)},
      {"stroke data past the end", Assemble('A', {0}, {}, 16 + 3)},
      {"a glyph offset past the data", Assemble('A', {0, 6}, kStroke)},
      {"a glyph running into the next", Assemble('A', {0, 4}, kStroke)},
      {"a glyph running off the end", Assemble('A', {0}, {0x80, 0x00, 0x80, 0x8A, 0x00})},
      {"a glyph of too many commands",
       Assemble('A', {0}, Repeat({0x80, 0x00}, graph::kMaxGlyphCommands, {0, 0}))},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseStrokedFont(c.file).Error().Kind(), graph::Failure::kCorrupt) << c.name;
}

// Text is placed by the metrics, so impossible ones make the file invalid;
// a baseline away from the origin, or no descenders, are fine.
TEST(StrokedFontFile, MetricsPutTheCapitalsAboveTheBaselineAndTheDescendersNotAbove) {
  struct Case {
    int8_t top, baseline, bottom;
    bool valid;
  };
  const Case cases[] = {
      {10, 0, -4, true}, {10, 0, 0, true},    {10, 3, 1, true},   {1, 0, -64, true},
      {0, 0, -4, false}, {-10, 0, -4, false}, {10, 0, 1, false},  {5, 5, 0, false},
      {10, 3, 4, false}, {127, -1, 0, false}, {-4, 0, 10, false},
  };
  for (const Case& c : cases) {
    Bytes b = Assemble('A', {0}, kStroke);
    b[0x88] = static_cast<uint8_t>(c.top);
    b[0x89] = static_cast<uint8_t>(c.baseline);
    b[0x8A] = static_cast<uint8_t>(c.bottom);
    const auto parsed = ParseStrokedFont(b);
    EXPECT_EQ(parsed.Ok(), c.valid) << int(c.top) << ", " << int(c.baseline) << ", "
                                    << int(c.bottom) << ": " << parsed.Error().Why();
  }
}

// The description may run up to byte 255; its 1A must lie within the first 256 bytes.
TEST(StrokedFontFile, TheDescriptionEndsWithinTheFirst256Bytes) {
  const Bytes tail = [] {
    Bytes b = testing_support::TinyFontFile();
    return Bytes(b.begin() + 0x80, b.end());
  }();
  for (size_t eot : {255u, 256u}) {
    Bytes b = {0x50, 0x4B, 0x08, 0x08};
    b.resize(eot, 'x');
    b.insert(b.end(), {0x1A, 0x20, 0x01, 'T', 'R', 'I', 'P', 0, 0, 1, 0, 1, 0});
    b.resize(0x120, 0);  // the font header at 0x120
    b.insert(b.end(), tail.begin(), tail.end());
    const auto parsed = ParseStrokedFont(b);
    EXPECT_EQ(parsed.Ok(), eot == 255) << eot;
    if (parsed.Ok()) {
      EXPECT_EQ(*parsed.Value(), testing_support::TinyFont());
    }
  }
}

TEST(StrokedFontFile, CommandsDecode) {
  // A scan command (skipped), then a line to (-64, 63) and to (63, -64): seven-bit values.
  const Bytes file =
      Assemble('A', {0}, {0x80, 0x00, 0x00, 0x85, 0xC0, 0xBF, 0xBF, 0xC0, 0x00, 0x00});
  const auto parsed = ParseStrokedFont(file);
  ASSERT_TRUE(parsed.Ok()) << parsed.Error().Why();
  const graph::Glyph* g = parsed.Value()->Find('A');
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->strokes, (std::vector<Stroke>{{0, 0, false}, {-64, 63, true}, {63, -64, true}}));
  EXPECT_EQ(g->width, 5);
  EXPECT_EQ(parsed.Value()->Find('B'), nullptr);
  EXPECT_EQ(parsed.Value()->Find('@'), nullptr);
  EXPECT_EQ(parsed.Value()->Height(), 14);
}

TEST(StrokedFontFile, WriterRefusesWhatTheFormatCannotHold) {
  auto font_with = [](int8_t x, std::string name) {
    graph::Glyph glyph{{Stroke{x, 0, true}}, 1};
    return graph::StrokedFont(std::move(name), 'A', {glyph}, {10, 0, -4});
  };
  EXPECT_NO_THROW(graph::WriteStrokedFont(font_with(63, "TRIP"), ""));
  EXPECT_THROW(graph::WriteStrokedFont(font_with(64, "TRIP"), ""), std::invalid_argument);
  EXPECT_THROW(graph::WriteStrokedFont(font_with(-65, "TRIP"), ""), std::invalid_argument);
  EXPECT_THROW(graph::WriteStrokedFont(font_with(0, "TRI"), ""), std::invalid_argument);

  // A description with the end mark in it, and one far too long: both cut to
  // something that still reads, with the font header at 0x80.
  for (std::string text : {std::string("a\x1A"
                                       "b"),
                           std::string(300, 'x')}) {
    const Bytes b = graph::WriteStrokedFont(testing_support::TinyFont(), text);
    EXPECT_EQ(b[0x80], 0x2B);
    const auto parsed = ParseStrokedFont(b);
    ASSERT_TRUE(parsed.Ok()) << parsed.Error().Why();
    EXPECT_EQ(*parsed.Value(), testing_support::TinyFont());
  }
}

}  // namespace
