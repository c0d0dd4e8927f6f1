// Writes the image fuzzers' seed corpus: every kind of file the readers
// take, made byte by byte (tests/image_samples.h), and a small drawing saved
// by the library itself, as PNG and BMP.
//   image_seeds PNG_FOLDER BMP_FOLDER
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "image_samples.h"

namespace {

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: image_seeds PNG_FOLDER BMP_FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path png = argv[1], bmp = argv[2];
  for (const auto& s : image_samples::PngSamples()) Write(png / s.name, s.bytes);
  for (const auto& s : image_samples::BmpSamples()) Write(bmp / s.name, s.bytes);

  int16_t driver = MemoryDriver, mode = MemoryMode(24, 16);
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  SetFillStyle(HatchFill, Yellow);
  FillEllipse(12, 8, 10, 6);
  SetColor(LightRed);
  Line(0, 15, 23, 0);
  SaveImageFile((png / "drawing.png").string(), 0, 0, 23, 15);
  SaveImageFile((bmp / "drawing.bmp").string(), 0, 0, 23, 15);
  const bool ok = GraphResult() == GrOk;
  CloseGraph();
  return ok ? 0 : 1;
}
