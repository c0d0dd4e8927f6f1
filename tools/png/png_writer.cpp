// The library's own PNG writer and whole-file write, as SaveImageFile uses
// them, with the reason of a failure kept for the tools to print.
#include "png_writer.h"

#include <new>
#include <vector>

#include "codecs/codecs.h"
#include "files/whole_file.h"

std::string WritePalettePng(const SurfaceView& view, const std::string& path) {
  const graph::IndexedImage image{view.width,   view.height,
                                  view.pixels,  static_cast<std::size_t>(view.width),
                                  view.palette, 256};
  std::string reason;
  try {
    // A device or a pipe named (/dev/stdout, say) is written into, as a command's output is.
    reason = graph::WriteWholeFile(path, graph::EncodePng(image), graph::NotRegular::kWrittenInto);
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
  }
  return reason.empty() ? reason : "cannot write " + path + ": " + reason;
}
