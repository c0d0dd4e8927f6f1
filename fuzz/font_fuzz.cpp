// Fuzz target: any bytes as a stroked-font file. Whatever loads is drawn,
// every glyph, at several sizes, in both directions and several
// justifications, on a small offscreen surface; and it must write back and
// read again as the same font.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "stroked_font.h"
#include "surface.h"
#include "text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const graph::ParsedFont parsed = graph::ParseStrokedFont({data, size});
  if (!parsed.font) return 0;
  const graph::StrokedFont& font = *parsed.font;

  std::string all;
  for (size_t i = 0; i < font.Glyphs().size(); ++i)
    all.push_back(static_cast<char>(font.First() + i));

  graph::Surface surface(96, 64);
  for (double scale : {0.55, 1.0, 4.0}) {
    (void)graph::StrokedTextWidth(font, scale, all);
    (void)graph::StrokedTextHeight(font, scale);
    for (uint16_t direction : {0, 1})
      for (uint16_t j : {0, 1, 2}) {
        graph::TextPlacement at{48, 32, direction, j, static_cast<uint16_t>(2 - j), 15};
        graph::DrawStrokedText(surface, font, scale, all, at);
      }
  }

  try {
    std::vector<uint8_t> bytes = graph::WriteStrokedFont(font, "fuzz");
    const graph::ParsedFont again = graph::ParseStrokedFont(bytes);
    if (!again.font || !(*again.font == font)) __builtin_trap();
  } catch (const std::invalid_argument&) {
    // More stroke data than one file can hold (glyphs that shared theirs).
  }
  return 0;
}
