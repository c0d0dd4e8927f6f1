// Image file formats, bytes to pixels and back: PNG and BMP. Nothing here
// touches a file or the library's state: the callers read and write the
// files (files/) and draw the pixels (api/image_files.cpp).
#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "graph/offscreen.h"

namespace graph {

// No side of an image read may be longer.
inline constexpr int kLargestImageSide = 16384;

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

enum class Decoded {
  kOk,
  kBad,       // not a file of a format read here, or one that is corrupt, truncated,
              // of a kind not read, or larger than the largest side
  kNoMemory,  // a valid file whose pixels do not fit in memory
};

// Why a file was not read, in a few English words ("truncated", "bad
// checksum in IDAT", "too large: 40000x300"); empty when it was. Each call
// has its own: nothing is left over from an earlier one, and saying why
// takes no memory.
class Reason {
 public:
  // Says why, printf-style; false, so that a failing check can return it.
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  bool
  Refuse(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text_.data(), text_.size(), format, args);
    va_end(args);
    return false;
  }
  void Clear() {
    text_[0] = '\0';
  }
  const char* Text() const {
    return text_.data();
  }

 private:
  std::array<char, 96> text_{};
};

// PNG or BMP, told apart by their first bytes. Every size and offset in the
// file is checked against the file and `largest_side` before memory is
// taken for it; nothing is thrown. `why`, when given, says why a file was
// not read.
Decoded DecodeImage(std::span<const uint8_t> file, Picture& picture,
                    int largest_side = kLargestImageSide, Reason* why = nullptr);
Decoded DecodePng(std::span<const uint8_t> file, Picture& picture,
                  int largest_side = kLargestImageSide, Reason* why = nullptr);
Decoded DecodeBmp(std::span<const uint8_t> file, Picture& picture,
                  int largest_side = kLargestImageSide, Reason* why = nullptr);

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

// The whole file's bytes: an 8-bit palette PNG, or an 8-bit BMP with a colour
// table. Throw std::bad_alloc when memory runs out.
std::vector<uint8_t> EncodePng(const IndexedImage& image);
std::vector<uint8_t> EncodeBmp(const IndexedImage& image);

}  // namespace graph
