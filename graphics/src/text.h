// Text placement and drawing, for the built-in 8x8 font and the stroked fonts.
#pragma once

#include <cstdint>
#include <string_view>

#include "target.h"

namespace graph {

class StrokedFont;

// Where and how a text is placed: the anchor and the text settings in force.
struct TextPlacement {
  int x = 0, y = 0;         // the anchor, relative to the target's origin
  uint16_t direction = 0;   // 0 horizontal, 1 vertical
  uint16_t horizontal = 0;  // 0 LeftText, 1 CenterText, 2 RightText
  uint16_t vertical = 2;    // 0 BottomText, 1 CenterText, 2 TopText
  uint8_t colour = 15;
};

// Built-in font, magnified `size` times (each glyph pixel an size x size block).
int BitmapTextWidth(std::string_view text, int size);
void DrawBitmapText(Target& target, std::string_view text, int size, const TextPlacement& at);

// Stroked font at `scale` (font units to pixels).
int StrokedTextWidth(const StrokedFont& font, double scale, std::string_view text);
int StrokedTextHeight(const StrokedFont& font, double scale);
void DrawStrokedText(Target& target, const StrokedFont& font, double scale, std::string_view text,
                     const TextPlacement& at);

}  // namespace graph
