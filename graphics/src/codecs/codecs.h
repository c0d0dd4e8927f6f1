// Image file formats, bytes to pixels and back: PNG and BMP. Nothing here
// touches a file or the library's state: the callers read and write the
// files (files/) and draw the pixels (api/image_files.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "base/status.h"
#include "graph/offscreen.h"

namespace graph {

// No side of an image read may be longer.
inline constexpr int kLargestImageSide = 16384;

// The largest side ImageFileSize gives: what a page's coordinates can hold.
inline constexpr int kLargestSizedSide = 32767;

// The bytes of a file's start that hold its size, in either format: a PNG's
// signature and header chunk (33 bytes), a BMP's file header and its longest
// info header (138 bytes).
inline constexpr std::size_t kImageHeadBytes = 14 + 124;

enum class ImageFormat : uint8_t { kNone, kPng, kBmp };
// By the first bytes.
ImageFormat ImageKind(std::span<const uint8_t> file);

// A decoded image: `width` x `height` pixels, 4 bytes each (red, green,
// blue, alpha; alpha 0 is a pixel not there), row by row from the top.
struct Picture {
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  int width = 0;
  int height = 0;
  std::unique_ptr<uint8_t[], Free> rgba;

  const uint8_t* Pixel(int x, int y) const {
    return rgba.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                            4;
  }
};

// PNG or BMP, told apart by their first bytes. Every size and offset in the
// file is checked against the file and `largest_side` before memory is
// taken for it; nothing is thrown. A failure says why in a few English words
// ("truncated", "bad checksum in IDAT", "too large: 40000x300"), and is
//   kCorrupt   not a file of a format read here, or one that is corrupt,
//              truncated, of a kind not read, or larger than the largest side;
//   kNoMemory  a valid file whose pixels do not fit in memory.
Status DecodeImage(std::span<const uint8_t> file, Picture& picture,
                   int largest_side = kLargestImageSide);
Status DecodePng(std::span<const uint8_t> file, Picture& picture,
                 int largest_side = kLargestImageSide);
Status DecodeBmp(std::span<const uint8_t> file, Picture& picture,
                 int largest_side = kLargestImageSide);

// The picture's size, from `head`, the first bytes of the file (at most
// kImageHeadBytes are looked at): the header, checked as the readers above
// check it, so a file they read gives its size here. A kCorrupt failure for
// a file of no format read here, a header cut short or wrong, or a side of 0
// or above `largest_side`; `width` and `height` are then unchanged.
Status ImageFileSize(std::span<const uint8_t> head, int& width, int& height,
                     int largest_side = kLargestSizedSide);
Status PngSize(std::span<const uint8_t> head, int& width, int& height,
               int largest_side = kLargestSizedSide);
Status BmpSize(std::span<const uint8_t> head, int& width, int& height,
               int largest_side = kLargestSizedSide);

// An indexed image to write: `pixels` row by row, `stride` bytes apart, each
// an index into `colours`, which has `count` entries (16 or 256).
struct IndexedImage {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;
  std::size_t stride = 0;
  const Rgb* colours = nullptr;
  int count = 256;
};

// A true-colour image to write: `pixels` row by row, `stride` pixels apart,
// each 0x00RRGGBB.
struct ColourImage {
  int width = 0;
  int height = 0;
  const uint32_t* pixels = nullptr;
  std::size_t stride = 0;
};

// The whole file's bytes: an 8-bit palette PNG, or an 8-bit BMP with a colour
// table, for an indexed image; a PNG of 8-bit RGB, or a 24-bit BMP, for a
// true-colour one. A kNoMemory failure when memory runs out.
Result<std::vector<uint8_t>> EncodePng(const IndexedImage& image);
Result<std::vector<uint8_t>> EncodeBmp(const IndexedImage& image);
Result<std::vector<uint8_t>> EncodePng(const ColourImage& image);
Result<std::vector<uint8_t>> EncodeBmp(const ColourImage& image);

}  // namespace graph
