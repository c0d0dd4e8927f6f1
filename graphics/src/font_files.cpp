#include "font_files.h"

#include "graph/graph.h"

namespace graph {

const StrokedFont* FontFiles::Get(int, std::string_view, int16_t& error) {
  // No stroked-font loader yet: every font file counts as one that cannot be opened.
  error = GrFontNotFound;
  return nullptr;
}

}  // namespace graph
