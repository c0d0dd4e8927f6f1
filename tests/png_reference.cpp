/*
 * Decodes PNG bytes to RGBA through a private, memory-only copy of stb_image. Decode first has
 * WithoutEmptyData rebuild the file, then hands that copy to stb and turns the outcome into a
 * Decoded. Malformed input is passed on, so that stb is the one to judge it.
 */
#include "png_reference.h"

#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace png_reference {

namespace {

// The file without its empty IDAT chunks, as far as its chunks can be walked.
std::vector<uint8_t> WithoutEmptyData(std::span<const uint8_t> png) {
  std::vector<uint8_t> out(png.begin(),
                           png.begin() + static_cast<long>(std::min<size_t>(8, png.size())));
  size_t at = 8;
  // Twelve bytes are the least a chunk takes: length, type and checksum, 4 each.
  while (at + 12 <= png.size()) {
    const uint32_t length = uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 |
                            uint32_t{png[at + 2]} << 8 | png[at + 3];
    // Subtracting cannot wrap here, as the loop has checked at + 12 <= size.
    if (length > png.size() - at - 12) break;
    if (length != 0 || std::memcmp(&png[at + 4], "IDAT", 4) != 0)
      out.insert(out.end(), png.begin() + static_cast<long>(at),
                 png.begin() + static_cast<long>(at + 12 + length));
    at += 12 + length;
  }
  // Whatever the walk did not reach is kept as it stands. Input under 8 bytes leaves at beyond the
  // end, hence the min.
  out.insert(out.end(), png.begin() + static_cast<long>(std::min(at, png.size())), png.end());
  return out;
}

}  // namespace

Decoded Decode(std::span<const uint8_t> png) {
  const std::vector<uint8_t> file = WithoutEmptyData(png);
  Decoded d;
  int channels = 0;
  stbi__g_failure_reason = nullptr;  // a failure that gives none is not taken for an earlier one
  stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &d.width,
                                          &d.height, &channels, 4);
  if (pixels == nullptr) {
    const char* reason = stbi_failure_reason();
    d.reason = reason != nullptr ? reason : "";
    d.out_of_memory = reason == nullptr || d.reason == "outofmem";
    return d;
  }
  d.ok = true;
  d.rgba.assign(pixels, pixels + static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 4);
  stbi_image_free(pixels);
  return d;
}

}  // namespace png_reference
