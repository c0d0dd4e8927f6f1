// The public API: text settings, text drawing and text measures.
#include <algorithm>

#include "api.h"
#include "builtin_font.h"
#include "graph/graph.h"
#include "text.h"

namespace graph {

namespace {

// Scale factors of the stroked fonts for character sizes 1-10.
constexpr double kStrokedScale[11] = {0, 0.55, 0.65, 0.75, 1.0, 1.3, 1.65, 2.0, 2.5, 3.0, 4.0};
constexpr int kStrokedFonts = 10;

// The character size is the one value text is sized by; a stroked font's scale follows from it.
double StrokedScale(const TextSettings& text) {
  return kStrokedScale[text.size];
}

TextPlacement PlacementNow(const GraphState& s) {
  return TextPlacement{s.position.x,      s.position.y,    s.text.direction,
                       s.text.horizontal, s.text.vertical, s.Ink(s.colour)};
}

}  // namespace

}  // namespace graph

using graph::State;

void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size) {
  auto& s = State();
  if (font > graph::kStrokedFonts) return graph::Fail(GrInvalidFontNum);
  s.text.direction = direction == VertDir ? VertDir : HorizDir;
  s.text.size = std::clamp<int>(size, 1, 10);  // 0 counts as 1, anything above 10 as 10
  s.text.font = font;
  s.stroked = nullptr;
  if (font == DefaultFont) return;

  int16_t error = GrOk;
  if (const int16_t failed =
          graph::Guarded(GrNoFontMem, [&] { s.stroked = s.fonts.Get(font, s.font_path, error); }))
    error = failed;
  if (s.stroked == nullptr) {
    s.text.font = DefaultFont;  // the requested direction and size stay
    graph::Fail(error);
  }
}

void SetTextJustify(uint16_t horizontal, uint16_t vertical) {
  if (horizontal > RightText || vertical > TopText) return graph::Fail(GrError);
  State().text.horizontal = horizontal;
  State().text.vertical = vertical;
}

void OutText(std::string_view text) {
  auto& s = State();
  if (!s.open) return;
  {
    graph::DrawScope scope;
    graph::Target target = graph::DrawingTarget();
    const graph::TextPlacement at = graph::PlacementNow(s);
    if (s.stroked != nullptr)
      graph::DrawStrokedText(target, *s.stroked, graph::StrokedScale(s.text), text, at);
    else
      graph::DrawBitmapText(target, text, s.text.size, at);
  }
  // Widths stop at 32767 and so does the position: it never wraps past the edge of int16.
  if (s.text.direction == HorizDir && s.text.horizontal == LeftText)
    s.position.x = std::min(s.position.x + TextWidth(text), INT16_MAX);
}

int16_t TextWidth(std::string_view text) {
  const auto& s = State();
  const int w = s.stroked ? graph::StrokedTextWidth(*s.stroked, graph::StrokedScale(s.text), text)
                          : graph::BitmapTextWidth(text, s.text.size);
  return static_cast<int16_t>(std::min(w, INT16_MAX));  // a longer text is as wide as can be said
}

int16_t TextHeight(std::string_view) {
  const auto& s = State();
  const int h = s.stroked ? graph::StrokedTextHeight(*s.stroked, graph::StrokedScale(s.text))
                          : graph::kBuiltinCell * s.text.size;
  return static_cast<int16_t>(h);
}
