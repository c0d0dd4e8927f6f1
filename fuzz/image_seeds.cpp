// Writes the image fuzzers' seed corpus: every kind of file the readers
// take, made byte by byte (tests/image_samples.h); PNG chunk layouts that
// readers have tripped on (empty IDAT chunks, many small ones, ancillary
// chunks between, a palette shorter than its indices); random PNGs with
// codes of their own; and a small drawing saved by the library itself, as
// PNG and BMP, from a palette page and from a true-colour one.
//   image_seeds PNG_FOLDER BMP_FOLDER
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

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
  for (const auto& s : image_samples::PngLayouts()) Write(png / s.name, s.bytes);
  // Faulty layouts: the image data with a chunk between, a short palette.
  std::vector<image_samples::PngChunk> chunks = image_samples::PngChunks(
      image_samples::PngSamples()[0].bytes);  // IHDR tEXt PLTE IDAT IDAT IEND
  chunks[2].body.resize(4 * 3);
  Write(png / "png-short-palette.png", image_samples::PngFrom(chunks));
  chunks.insert(chunks.begin() + 4, {"tEXt", {'a', 0, 'b'}});
  Write(png / "png-data-apart.png", image_samples::PngFrom(chunks));
  std::mt19937 random(1);
  for (int written = 0; written < 40;) {
    const image_samples::Sample s = image_samples::RandomPng(random, false);
    if (s.bytes.size() > 16384) continue;  // longer than the fuzzers' inputs
    Write(png / ("png-random-" + std::to_string(written++) + ".png"), s.bytes);
  }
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
  bool ok = GraphResult() == GrOk;

  // And a gradient saved from a true-colour page, as 24-bit files.
  mode = MemoryMode(24, 16, TrueColours);
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  for (int16_t y = 0; y < 16; ++y)
    for (int16_t x = 0; x < 24; ++x)
      PutPixel(x, y, RGBColour(static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 16), 99));
  SaveImageFile((png / "drawing-rgb.png").string(), 0, 0, 23, 15);
  SaveImageFile((bmp / "drawing-rgb.bmp").string(), 0, 0, 22, 15);  // rows padded
  ok = ok && GraphResult() == GrOk;
  CloseGraph();
  return ok ? 0 : 1;
}
