// The public API: the drawing settings, and the queries that read them back.
#include <algorithm>

#include "api/api.h"
#include "api/result_codes.h"
#include "graph/graph.h"
#include "surface/styles.h"

using graph::State;

void MoveTo(int16_t x, int16_t y) {
  State().position = {x, y};
}

void MoveRel(int16_t dx, int16_t dy) {
  auto& p = State().position;
  p = {static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy)};
}

void SetColor(uint16_t colour) {
  State().colour = colour;
}

void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  if (style > UserBitLn || (thickness != NormWidth && thickness != ThickWidth))
    return graph::Fail(GrError);
  State().line = {style, style == UserBitLn ? pattern : graph::kLineMasks[style], thickness};
}

void SetFillStyle(uint16_t pattern, uint16_t colour) {
  if (pattern > UserFill || colour > State().MaxColour()) return graph::Fail(GrError);
  State().fill = {pattern, colour};
}

void SetFillPattern(const uint8_t (&rows)[8], uint16_t colour) {
  if (colour > State().MaxColour()) return graph::Fail(GrError);
  std::copy(std::begin(rows), std::end(rows), State().user_fill);
  State().fill = {UserFill, colour};
}

void SetWriteMode(uint16_t mode) {
  if (mode != CopyPut && mode != XORPut) return graph::Fail(GrError);
  State().write_mode = mode;
}

std::string GraphErrorMsg(int16_t code) {
  std::string message;  // empty when even the message cannot be had
  graph::Guarded(GrNoLoadMem, [&] { message = graph::ResultMessage(code); });
  return message;
}

// Queries without graphics say zero.
int16_t GetX() {
  return State().open ? static_cast<int16_t>(State().position.x) : 0;
}
int16_t GetY() {
  return State().open ? static_cast<int16_t>(State().position.y) : 0;
}
int16_t GetMaxX() {
  const auto& s = State();
  return s.open ? static_cast<int16_t>(s.ActivePage().width - 1) : int16_t{0};
}
int16_t GetMaxY() {
  const auto& s = State();
  return s.open ? static_cast<int16_t>(s.ActivePage().height - 1) : int16_t{0};
}
uint16_t GetMaxColor() {
  return State().open ? State().MaxColour() : 0;
}
uint16_t GetColor() {
  return State().open ? State().colour : 0;
}

// The pattern is the mask lines are drawn with: the style's own for the
// predefined styles, the caller's for UserBitLn.
void GetLineSettings(LineSettingsType& settings) {
  const auto& s = State();
  settings =
      s.open ? LineSettingsType{s.line.style, s.line.mask, s.line.thickness} : LineSettingsType{};
}

void GetFillSettings(FillSettingsType& settings) {
  const auto& s = State();
  settings = s.open ? FillSettingsType{s.fill.pattern, s.fill.colour} : FillSettingsType{};
}

// The rows of the user pattern, as SetFillPattern last set them.
void GetFillPattern(uint8_t (&rows)[8]) {
  const auto& s = State();
  for (int i = 0; i < 8; ++i) rows[i] = s.open ? s.user_fill[i] : 0;
}
