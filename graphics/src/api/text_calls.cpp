// The public API: text settings, text drawing and text measures. Whatever
// font is in use, it is measured and drawn through the Font interface
// (font.h): the built-in font in builtin_text.cpp, stroked ones in
// stroked_text.cpp.
#include <algorithm>

#include "api/state.h"
#include "graph/graph.h"
#include "text/font.h"
#include "text/stroked_font.h"

namespace graph {

namespace {

static_assert(static_cast<uint16_t>(Direction::kVertical) == VertDir);
static_assert(static_cast<uint16_t>(HorizontalJustify::kCentre) == CenterText &&
              static_cast<uint16_t>(HorizontalJustify::kRight) == RightText);
static_assert(static_cast<uint16_t>(VerticalJustify::kBottom) == BottomText &&
              static_cast<uint16_t>(VerticalJustify::kTop) == TopText);

// A length as the API's 16-bit values can hold it: at most 32767.
int16_t Saturated(long long length) {
  return static_cast<int16_t>(std::clamp<long long>(length, INT16_MIN, INT16_MAX));
}

// Writes `text` with its anchor at (x, y) in the settings in force.
void Write(Target& target, int x, int y, std::string_view text) {
  const GraphState& s = State();
  const TextSettings& t = s.text;
  t.face->Draw(target, text, t.size,
               {x, y, t.direction, t.horizontal, t.vertical, s.Ink(s.colour)});
}

// Text is drawn only while graphics are open.
constexpr Drawing kText{.call = Call::kText};

}  // namespace

}  // namespace graph

using graph::State;

void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  if (font > s.fonts.Last())
    return graph::Fail(GrInvalidFontNum, "SetTextStyle: font %u is none of 0 to %d", font,
                       s.fonts.Last());
  // Any direction but VertDir is horizontal.
  s.text.direction =
      direction == VertDir ? graph::Direction::kVertical : graph::Direction::kHorizontal;
  s.text.size = graph::CharSize::Standard(size);
  s.text.font = DefaultFont;
  s.text.face = &graph::BuiltinFont();
  if (font == DefaultFont) return;

  // Without the font, the built-in one stays, in the direction and size just asked for.
  const graph::Result<const graph::StrokedFont*> stroked = s.fonts.Get(font, s.font_path);
  if (!stroked.Ok()) return graph::Fail(stroked.Error(), graph::kFontCodes);
  s.text.font = font;
  s.text.face = stroked.Value();
}

void SetTextJustify(uint16_t horizontal, uint16_t vertical) {
  if (!graph::Open(graph::Call::kSetting)) return;
  if (horizontal > RightText || vertical > TopText)
    return graph::Fail(GrError, "SetTextJustify: %u, %u is not within 0 to 2, 0 to 2", horizontal,
                       vertical);
  State().text.horizontal = static_cast<graph::HorizontalJustify>(horizontal);
  State().text.vertical = static_cast<graph::VerticalJustify>(vertical);
}

void SetUserCharSize(uint16_t multx, uint16_t divx, uint16_t multy, uint16_t divy) {
  if (!graph::Open(graph::Call::kSetting)) return;
  if (divx == 0 || divy == 0)
    return graph::Fail(GrError, "SetUserCharSize: a divisor of 0 (%u, %u)", divx, divy);
  State().text.size = graph::CharSize::User({multx, divx}, {multy, divy});
}

// The font's number, or the result code of its failure.
int16_t InstallUserFont(std::string_view file_name) {
  const graph::Result<int> font = State().fonts.Install(file_name);
  if (font.Ok()) return static_cast<int16_t>(font.Value());
  const graph::CallCodes codes{GrNoFontMem};
  graph::Fail(font.Error(), codes);
  return graph::ResultCode(font.Error(), codes);
}

void OutText(std::string_view text) {
  graph::DrawingCall(graph::kText, [&](graph::Target& t) {
    auto& s = State();
    graph::Write(t, s.position.x, s.position.y, text);
    if (s.text.direction == graph::Direction::kHorizontal &&
        s.text.horizontal == graph::HorizontalJustify::kLeft)
      s.position.x = graph::Saturated(s.position.x + TextWidth(text));
  });
}

void OutTextXY(int16_t x, int16_t y, std::string_view text) {
  graph::DrawingCall(graph::kText, [&](graph::Target& t) { graph::Write(t, x, y, text); });
}

int16_t TextWidth(std::string_view text) {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  const auto& s = State();
  return graph::Saturated(s.text.face->Width(text, s.text.size));
}

int16_t TextHeight(std::string_view) {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  const auto& s = State();
  return graph::Saturated(s.text.face->Height(s.text.size));
}

void GetTextSettings(TextSettingsType& settings) {
  settings = {};
  if (!graph::Open(graph::Call::kQuery)) return;
  const graph::TextSettings& t = State().text;
  settings = {t.font, static_cast<uint16_t>(t.direction), t.size.size,
              static_cast<uint16_t>(t.horizontal), static_cast<uint16_t>(t.vertical)};
}
