// The public API: the drawing settings, and the queries that read them back.
#include <algorithm>

#include "api.h"
#include "graph/graph.h"
#include "styles.h"

using graph::State;

void MoveTo(int16_t x, int16_t y) {
  State().position = {x, y};
}

void SetColor(uint16_t colour) {
  State().colour = colour;
}

void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness) {
  // This check keeps kLineMasks[style] below within the named styles. A refused call changes none
  // of the three values.
  if (style > UserBitLn || (thickness != NormWidth && thickness != ThickWidth))
    return graph::Fail(GrError);
  // The caller's pattern counts for UserBitLn alone; other styles take their mask from the table.
  State().line = {style, style == UserBitLn ? pattern : graph::kLineMasks[style], thickness};
}

void SetFillStyle(uint16_t pattern, uint16_t colour) {
  // MaxColour itself is accepted. Bar later indexes its table with this pattern, so nothing above
  // UserFill may be stored.
  if (pattern > UserFill || colour > State().MaxColour()) return graph::Fail(GrError);
  State().fill = {pattern, colour};
}

void SetFillPattern(const uint8_t (&rows)[8], uint16_t colour) {
  if (colour > State().MaxColour()) return graph::Fail(GrError);
  // The rows are copied, so the caller may reuse its array. Storing UserFill as the pattern makes
  // Bar pick them.
  std::copy(std::begin(rows), std::end(rows), State().user_fill);
  State().fill = {UserFill, colour};
}

int16_t GetX() {
  return static_cast<int16_t>(State().position.x);
}
int16_t GetY() {
  return static_cast<int16_t>(State().position.y);
}
// The last column, not the width: 639 for 640.
int16_t GetMaxX() {
  return static_cast<int16_t>(State().surface.width - 1);
}
int16_t GetMaxY() {
  return static_cast<int16_t>(State().surface.height - 1);
}
uint16_t GetMaxColor() {
  return State().MaxColour();
}
uint16_t GetColor() {
  return State().colour;
}
