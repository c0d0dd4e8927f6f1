// The library's own PNG writer and whole-file write, as SaveImageFile uses
// them, with the reason of a failure kept for the tools to print.
#include "png_writer.h"

#include <vector>

#include "codecs/codecs.h"
#include "files/whole_file.h"

std::string WritePalettePng(const SurfaceView& view, const std::string& path) {
  const graph::IndexedImage image{view.width,   view.height,
                                  view.pixels,  static_cast<std::size_t>(view.width),
                                  view.palette, 256};
  const graph::Result<std::vector<uint8_t>> png = graph::EncodePng(image);
  if (!png.Ok()) return path + ": cannot write: not enough memory";
  // A device or a pipe named (/dev/stdout, say) is written into, as a command's output is.
  const graph::Status written =
      graph::WriteWholeFile(path, png.Value(), graph::NotRegular::kWrittenInto);
  return written.Ok() ? std::string() : written.Why();
}
