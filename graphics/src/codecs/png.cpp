// PNG: read through stb_image, after our own walk over the file's chunks;
// written as an 8-bit palette PNG by our own chunk writer around
// stb_image_write's deflate. stb's functions are compiled into this file
// alone, with internal linkage, so a program that uses stb itself does not
// meet ours.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "codecs/codecs.h"

namespace graph::stb {

// stb_image_write grows its buffers without looking at what realloc gave:
// here a failure ends the encoding as std::bad_alloc (what the deflate had
// taken so far is lost then, a rare and small leak against a crash).
inline void* GrowOrThrow(void* p, std::size_t size) {
  void* grown = std::realloc(p, size);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

}  // namespace graph::stb

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBIW_MALLOC(size) std::malloc(size)
#define STBIW_FREE(p) std::free(p)
#define STBIW_REALLOC_SIZED(p, old, size) graph::stb::GrowOrThrow(p, size)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace graph {

static_assert(STBI_MAX_DIMENSIONS == kLargestImageSide);

namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflate turns no more than 1032 bytes out of one byte in: a file whose
// data could not fill its image is cut short or corrupt, and is refused
// before its pixels take memory.
constexpr uint64_t kMostInflation = 1032;

constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

uint32_t Crc(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Big32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Channels of each colour type, 0 for one that does not exist, and whether
// the bit depth goes with it.
int Channels(int colour_type, int depth) {
  const bool small = depth == 1 || depth == 2 || depth == 4;
  switch (colour_type) {
    case 0:
      return small || depth == 8 || depth == 16 ? 1 : 0;  // grey
    case 2:
      return depth == 8 || depth == 16 ? 3 : 0;  // RGB
    case 3:
      return small || depth == 8 ? 1 : 0;  // palette
    case 4:
      return depth == 8 || depth == 16 ? 2 : 0;  // grey and alpha
    case 6:
      return depth == 8 || depth == 16 ? 4 : 0;  // RGBA
    default:
      return 0;
  }
}

// Walks the chunks: each whole, with its CRC right; the header first, of a
// size, depth and kind that exist; image data that can fill the image; the
// end chunk last.
bool ChunksHold(std::span<const uint8_t> file, int largest_side) {
  if (file.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), file.begin()))
    return false;
  std::size_t at = kSignature.size();
  uint64_t data = 0, least_data = 0;
  bool header = false;
  for (;;) {
    if (file.size() - at < 12) return false;
    const uint32_t length = Big32(&file[at]);
    if (length > 0x7FFFFFFFu || file.size() - at - 12 < length) return false;
    const std::span<const uint8_t> typed = file.subspan(at + 4, 4 + std::size_t{length});
    if (Crc(typed) != Big32(&file[at + 8 + length])) return false;
    const uint8_t* type = typed.data();
    const uint8_t* body = typed.data() + 4;
    const bool is_header = std::memcmp(type, "IHDR", 4) == 0;
    if (is_header != !header) return false;  // one header, the first chunk
    if (is_header) {
      if (length != 13) return false;
      const uint32_t width = Big32(body), height = Big32(body + 4);
      const int depth = body[8], colour_type = body[9];
      const int channels = Channels(colour_type, depth);
      if (width == 0 || height == 0 || width > static_cast<uint32_t>(largest_side) ||
          height > static_cast<uint32_t>(largest_side) || channels == 0 || body[10] != 0 ||
          body[11] != 0 || body[12] > 1)
        return false;
      least_data = uint64_t{width} * height * static_cast<uint64_t>(channels * depth) / 8;
      header = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      data += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      return data * kMostInflation >= least_data;
    }
    at += 12 + std::size_t{length};
  }
}

}  // namespace

Decoded DecodePng(std::span<const uint8_t> file, Picture& picture, int largest_side) {
  if (file.size() > INT_MAX || !ChunksHold(file, largest_side)) return Decoded::kBad;
  int width = 0, height = 0, channels = 0;
  uint8_t* rgba = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height,
                                        &channels, 4);
  if (rgba == nullptr)
    return std::strcmp(stbi_failure_reason(), "outofmem") == 0 ? Decoded::kNoMemory : Decoded::kBad;
  picture.width = width;
  picture.height = height;
  picture.rgba.reset(rgba);
  return Decoded::kOk;
}

std::vector<uint8_t> EncodePng(const IndexedImage& image) {
  // Each row after its filter byte: 0, none, which suits indices best.
  const auto width = static_cast<std::size_t>(image.width);
  std::vector<uint8_t> rows((width + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = rows.data() + static_cast<std::size_t>(y) * (width + 1);
    row[0] = 0;
    std::memcpy(row + 1, image.pixels + static_cast<std::size_t>(y) * image.stride, width);
  }
  if (rows.size() > INT_MAX) throw std::bad_alloc();
  int packed_size = 0;
  std::unique_ptr<uint8_t, Picture::Free> packed(
      stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &packed_size, 8));
  if (!packed) throw std::bad_alloc();
  rows = {};

  std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
  const auto chunk = [&out](const char* type, std::span<const uint8_t> body) {
    PutBig32(out, static_cast<uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, Crc({out.data() + start, out.size() - start}));
  };
  std::vector<uint8_t> header;
  PutBig32(header, static_cast<uint32_t>(image.width));
  PutBig32(header, static_cast<uint32_t>(image.height));
  for (uint8_t field : {8, 3, 0, 0, 0})  // 8 bits, palette, deflate, filters, no interlace
    header.push_back(field);
  chunk("IHDR", header);
  std::vector<uint8_t> palette;
  for (int i = 0; i < image.count; ++i)
    for (uint8_t component : {image.colours[i].r, image.colours[i].g, image.colours[i].b})
      palette.push_back(component);
  chunk("PLTE", palette);
  chunk("IDAT", {packed.get(), static_cast<std::size_t>(packed_size)});
  chunk("IEND", {});
  return out;
}

}  // namespace graph
