// The palette in a window's own pixel format: the arithmetic of the X11
// painter (x11_painter.cpp) without the display server, so that every format
// can be tested offscreen. A new palette costs one pass over 256 entries
// (Map); a row of indices then becomes a row of image bytes by table look-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "surface/palette.h"

namespace graph::desktop {

// A channel of 8 bits as one of the 2^bits levels of a narrower or wider
// channel: the level nearest to it (255 is always the top level).
uint32_t ChannelLevel(uint8_t value, int bits);

// Where a direct-colour pixel (true colour, or direct colour whose colour
// map is a linear ramp per channel) holds red, green and blue.
struct ChannelMasks {
  uint32_t red = 0, green = 0, blue = 0;
};

// The pixel value of a colour in a direct-colour visual: each channel at its
// nearest level, in its mask's place.
uint32_t DirectPixel(const Rgb& colour, const ChannelMasks& masks);

// The 256 palette indices as image bytes: `bytes_per_pixel` (1 to 4) bytes
// each, most significant first or last as the display server orders them.
class PixelBytes {
 public:
  PixelBytes(int bytes_per_pixel, bool msb_first)
      : bytes_per_pixel_(bytes_per_pixel), msb_first_(msb_first) {}

  int BytesPerPixel() const { return bytes_per_pixel_; }

  // Index i becomes pixel value `pixels[i]` from now on.
  void Map(const std::array<uint32_t, 256>& pixels);

  // `count` indices as `count` pixels of an image row.
  void Pack(const uint8_t* indices, int count, uint8_t* out) const;

 private:
  int bytes_per_pixel_;
  bool msb_first_;
  std::array<std::array<uint8_t, 4>, 256> bytes_{};
};

}  // namespace graph::desktop
