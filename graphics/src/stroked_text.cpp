// Stroked text: placeholder until the stroked-font renderer lands.
#include "text.h"

namespace graph {

int StrokedTextWidth(const StrokedFont&, double, std::string_view) { return 0; }
int StrokedTextHeight(const StrokedFont&, double) { return 0; }
void DrawStrokedText(Surface&, const StrokedFont&, double, std::string_view, const TextPlacement&) {}

}  // namespace graph
