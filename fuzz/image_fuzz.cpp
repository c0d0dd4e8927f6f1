// Fuzz target: any bytes as an image file, through one reader (PNG or BMP,
// chosen at build time). What decodes must be of a size the reader allows,
// and every pixel of it is read. A PNG that our reader reads must be read by
// the reference decoder too (png_reference.h), as the same pixels. The
// header reader (ImageFileSize) runs on the file's first bytes, as the
// public call reads them: what it sizes is at most the largest side it
// allows, and a file the reader decodes it sizes too, as the same size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "codecs/codecs.h"
#ifdef GRAPH_FUZZ_PNG
#include "png_reference.h"
#endif

namespace {

// Smaller than the library's limit, so that one input cannot take a GiB;
// the checks are the same.
constexpr int kLargestSide = 2048;

#ifdef GRAPH_FUZZ_PNG
// A mutation almost never keeps a chunk's CRC right, and the reader refuses
// a chunk whose CRC is wrong before it decodes anything. So the CRCs are
// made right here, and the fuzzer reaches the decoding behind them (the unit
// tests cover the refusal).
void FixCrcs(std::vector<uint8_t>& png) {
  const auto big32 = [&](size_t at) {
    return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 |
           png[at + 3];
  };
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = big32(at);
    if (length > png.size() - at - 12) return;
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = at + 4; i < at + 8 + length; ++i) {
      c ^= png[i];
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c = ~c;
    for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<uint8_t>(c >> (24 - 8 * i));
    at += 12 + length;
  }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
#ifdef GRAPH_FUZZ_PNG
  FixCrcs(bytes);
#endif
  const std::span<const uint8_t> head(bytes.data(), std::min(bytes.size(), graph::kImageHeadBytes));
  int width = -1, height = -1;
  const bool sized = graph::ImageFileSize(head, width, height, kLargestSide).Ok();
  if (sized ? width < 1 || height < 1 || width > kLargestSide || height > kLargestSide
            : width != -1 || height != -1)
    __builtin_trap();
  graph::Picture picture;
  if (!GRAPH_FUZZ_DECODE(bytes, picture, kLargestSide).Ok()) return 0;
  if (!sized || width != picture.width || height != picture.height) __builtin_trap();
  if (picture.width < 1 || picture.height < 1 || picture.width > kLargestSide ||
      picture.height > kLargestSide || !picture.rgba)
    __builtin_trap();
  unsigned sum = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) sum += picture.Pixel(x, y)[3];
#ifdef GRAPH_FUZZ_PNG
  // The reference refuses for memory alone, or reads the same pixels.
  const png_reference::Decoded reference = png_reference::Decode(bytes);
  if (!reference.ok && !reference.out_of_memory) __builtin_trap();
  if (reference.ok &&
      (reference.width != picture.width || reference.height != picture.height ||
       std::memcmp(reference.rgba.data(), picture.rgba.get(), reference.rgba.size()) != 0))
    __builtin_trap();
#endif
  return sum == 0xFFFFFFFFu ? 1 : 0;  // keeps the reads
}
