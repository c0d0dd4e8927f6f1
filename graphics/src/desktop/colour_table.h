// The palette in a window's own pixel format: the arithmetic of the X11
// painter (x11_painter.cpp) without the display server, so that every format
// can be tested offscreen. A new palette costs one pass over 256 entries
// (Map); a row of indices then becomes a row of image bytes by table look-up.
// True colours become image bytes the same way, a table per channel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

// The fixed colour cube true colours are shown through on a colour-mapped
// screen: `levels` levels a channel (as many as `entries` cells hold, at most
// 6), evenly spread from 0 to 255; entry r * levels^2 + g * levels + b.
int CubeLevels(int entries);
std::vector<Rgb> CubeColours(int levels);

// True colours (0x00RRGGBB) as a window's pixels, the way picked once as the
// painter is set up: on a direct-colour visual each channel at its nearest
// level in its mask's place (exact at 8 bits a channel or more, to their
// precision at fewer); on a colour-mapped one the nearest colour of the cube,
// entry i being pixel value `cells[i]`. Rows become image bytes as
// PixelBytes makes them (`bytes_per_pixel` 1 to 4, in the server's order).
class ColourBytes {
 public:
  ColourBytes(const ChannelMasks& masks, int bytes_per_pixel, bool msb_first);
  ColourBytes(int levels, std::span<const uint32_t> cells, int bytes_per_pixel, bool msb_first);

  int BytesPerPixel() const { return bytes_per_pixel_; }

  uint32_t Pixel(uint32_t colour) const {
    const uint32_t v = red_[colour >> 16 & 255] + green_[colour >> 8 & 255] + blue_[colour & 255];
    return cells_.empty() ? v : cells_[v];
  }

  // `count` colours as `count` pixels of an image row.
  void Pack(const uint32_t* colours, int count, uint8_t* out) const {
    pack_(*this, colours, count, out);
  }

 private:
  using PackFunction = void (*)(const ColourBytes&, const uint32_t*, int, uint8_t*);
  template <int N, bool kMsbFirst, bool kCube>
  static void PackAs(const ColourBytes& t, const uint32_t* colours, int count, uint8_t* out);
  static void Copy(const ColourBytes& t, const uint32_t* colours, int count, uint8_t* out);
  void Choose(bool cube, bool msb_first);

  int bytes_per_pixel_;
  // Each channel's part of the pixel (direct) or of the cube's entry number.
  std::array<uint32_t, 256> red_{}, green_{}, blue_{};
  std::vector<uint32_t> cells_;  // the cube's pixel values; empty on a direct visual
  PackFunction pack_ = nullptr;
};

}  // namespace graph::desktop
