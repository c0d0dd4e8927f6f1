// The public API: the drawing settings, and the queries that read them back.
#include <algorithm>

#include "api/result_codes.h"
#include "api/state.h"
#include "graph/graph.h"
#include "surface/styles.h"

using graph::State;

void MoveTo(int16_t x, int16_t y) {
  if (!graph::Open(graph::Call::kSetting)) return;
  State().position = {x, y};
}

void MoveRel(int16_t dx, int16_t dy) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& p = State().position;
  p = {static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy)};
}

void SetColor(uint32_t colour) {
  if (!graph::Open(graph::Call::kSetting)) return;
  State().colour = colour;
}

void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  if (!graph::Open(graph::Call::kSetting)) return;
  if (style > UserBitLn)
    return graph::Fail(GrError, "SetLineStyle: line style %u is none of 0 to %d", style, UserBitLn);
  if (thickness != NormWidth && thickness != ThickWidth)
    return graph::Fail(GrError, "SetLineStyle: thickness %u is neither 1 nor 3", thickness);
  State().line = {style, style == UserBitLn ? pattern : graph::kLineMasks[style], thickness};
}

void SetFillStyle(uint16_t pattern, uint32_t colour) {
  if (!graph::Open(graph::Call::kSetting)) return;
  if (pattern > UserFill)
    return graph::Fail(GrError, "SetFillStyle: fill pattern %u is none of 0 to %d", pattern,
                       UserFill);
  if (!State().TakesColour(colour))
    return graph::Fail(GrError, "SetFillStyle: colour %u is above the mode's %u", colour,
                       State().MaxColour());
  State().fill = {pattern, colour};
}

void SetFillPattern(const uint8_t (&rows)[8], uint32_t colour) {
  if (!graph::Open(graph::Call::kSetting)) return;
  if (!State().TakesColour(colour))
    return graph::Fail(GrError, "SetFillPattern: colour %u is above the mode's %u", colour,
                       State().MaxColour());
  std::copy(std::begin(rows), std::end(rows), State().user_fill);
  State().fill = {UserFill, colour};
}

void SetWriteMode(uint16_t mode) {
  if (!graph::Open(graph::Call::kSetting)) return;
  if (mode != CopyPut && mode != XORPut)
    return graph::Fail(GrError, "SetWriteMode: write mode %u is neither CopyPut nor XORPut", mode);
  State().write_mode = mode;
}

std::string GraphErrorMsg(int16_t code) {
  std::string message;  // empty when even the message cannot be had
  (void)graph::Guarded([&] { message = graph::ResultMessage(code); });
  return message;
}

int16_t GetX() {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  return static_cast<int16_t>(State().position.x);
}
int16_t GetY() {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  return static_cast<int16_t>(State().position.y);
}
int16_t GetMaxX() {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  return static_cast<int16_t>(State().ActivePage().width - 1);
}
int16_t GetMaxY() {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  return static_cast<int16_t>(State().ActivePage().height - 1);
}
uint32_t GetMaxColor() {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  return State().MaxColourValue();
}
// As set: an exact colour stays one, to be matched against the palette as
// it is when something is drawn in it. In true colour the colour it draws
// in now, an index's entry as the palette is.
uint32_t GetColor() {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  const auto& s = State();
  if (s.TrueColour()) return graph::kExactColour | s.TrueInk(s.colour);
  return s.colour;
}

// The pattern is the mask lines are drawn with: the style's own for the
// predefined styles, the caller's for UserBitLn.
void GetLineSettings(LineSettingsType& settings) {
  settings = LineSettingsType{};
  if (!graph::Open(graph::Call::kQuery)) return;
  const auto& s = State();
  settings = {s.line.style, s.line.mask, s.line.thickness};
}

void GetFillSettings(FillSettingsType& settings) {
  settings = FillSettingsType{};
  if (!graph::Open(graph::Call::kQuery)) return;
  settings = {State().fill.pattern, State().fill.colour};
}

// The rows of the user pattern, as SetFillPattern last set them.
void GetFillPattern(uint8_t (&rows)[8]) {
  const bool open = graph::Open(graph::Call::kQuery);
  for (int i = 0; i < 8; ++i) rows[i] = open ? State().user_fill[i] : 0;
}
