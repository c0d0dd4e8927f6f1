// Fuzz target: any bytes as a stroked-font file. Whatever loads is drawn on a
// small offscreen surface at several sizes, in both directions and every
// justification, and must write back and read again as the same font.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "surface/surface.h"
#include "text/stroked_font.h"

namespace {

struct Placement {
  graph::CharSize size;
  graph::Direction direction;
  int justify;  // 0, 1, 2
};

// Drawing costs strokes times their length. A font whose glyphs share one
// long stroke list holds near a million strokes in a few kilobytes; beyond
// this many strokes the glyphs are drawn in runs, each run once, at one
// placement after another, up to kHeavyBudget strokes in all.
constexpr size_t kEverywhere = 8192, kRun = 4096, kHeavyBudget = 65536;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = graph::ParseStrokedFont({data, size});
  if (!parsed.Ok()) return 0;
  const graph::StrokedFont& font = *parsed.Value();

  std::vector<Placement> placements;
  // Sizes 1, 4 and 10, and a user size whose two factors differ.
  for (graph::CharSize size :
       {graph::CharSize::Standard(1), graph::CharSize::Standard(4), graph::CharSize::Standard(10),
        graph::CharSize::User({3, 7}, {5, 2})})
    for (graph::Direction direction : {graph::Direction::kHorizontal, graph::Direction::kVertical})
      for (int justify : {0, 1, 2}) placements.push_back({size, direction, justify});

  graph::Surface surface(96, 64);
  graph::Target target(surface);
  auto draw = [&](const std::string& text, const Placement& p) {
    (void)font.Width(text, p.size);
    (void)font.Height(p.size);
    font.Draw(target, text, p.size,
              {48, 32, p.direction, static_cast<graph::HorizontalJustify>(p.justify),
               static_cast<graph::VerticalJustify>(2 - p.justify), 15});
  };

  size_t strokes = 0;
  for (const graph::Glyph& g : font.Glyphs()) strokes += g.strokes.size();
  std::string run;
  size_t run_strokes = 0, drawn = 0, next = 0;
  for (size_t i = 0; i < font.Glyphs().size() && drawn < kHeavyBudget; ++i) {
    run.push_back(static_cast<char>(font.First() + i));
    run_strokes += font.Glyphs()[i].strokes.size();
    if (strokes > kEverywhere && (run_strokes >= kRun || i + 1 == font.Glyphs().size())) {
      draw(run, placements[next++ % placements.size()]);
      drawn += run_strokes;
      run.clear();
      run_strokes = 0;
    }
  }
  if (strokes <= kEverywhere)
    for (const Placement& p : placements) draw(run, p);

  try {
    const std::vector<uint8_t> bytes = graph::WriteStrokedFont(font, "fuzz");
    const auto again = graph::ParseStrokedFont(bytes);
    if (!again.Ok() || !(*again.Value() == font)) __builtin_trap();
  } catch (const std::invalid_argument&) {
    // More stroke data than one file can hold (glyphs that shared theirs).
  }
  return 0;
}
