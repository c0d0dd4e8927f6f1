// Images as GetImage stores them and PutImage draws them: a 4-byte header,
// the width - 1 and then the height - 1 as 16-bit little-endian numbers, and
// one palette index per pixel, row by row, with no padding. And pictures in
// true colour, as image files hold them, drawn in the palette's colours.
#pragma once

#include <cstddef>
#include <cstdint>

#include "surface/palette.h"
#include "surface/surface.h"
#include "surface/target.h"

namespace graph {

inline constexpr std::size_t kImageHeader = 4;

// The bytes an image of `width` x `height` pixels (each 1 to 65536) takes.
inline uint64_t ImageBytes(int width, int height) {
  return kImageHeader + static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

// Stores the pixels of `area` (page coordinates, non-empty) into `out`, which
// holds ImageBytes of it. The rectangle may lie partly or wholly outside the
// page: what lies outside is stored as 0, the background.
void StoreImage(const Surface& page, const Rect& area, uint8_t* out);

// Draws `image` with its top-left corner at (x, y), the caller's coordinates,
// clipped to the target's clip and combined with the page by `op` (a
// PutOperations value, checked by the caller). Each index is first reduced to
// the mode's colours by `max_colour` (15 or 255); NotPut draws the complement
// within them. Of `image`, no byte past the pixels its header counts is read.
void DrawImage(Target& target, int x, int y, const uint8_t* image, uint16_t op, uint8_t max_colour);

// A picture in true colour: `width` x `height` pixels of 4 bytes (red, green,
// blue, alpha; alpha 0 is a pixel not there), row by row from the top.
struct TrueColourImage {
  int width = 0;
  int height = 0;
  const uint8_t* rgba = nullptr;
};

// Draws `image` with its top-left corner at (x, y), the caller's coordinates,
// clipped to the target's clip, in copy mode: each pixel that is there in the
// index, among the first `count` of `colours`, whose colour is nearest.
void DrawTrueColour(Target& target, int x, int y, const TrueColourImage& image,
                    const Palette& colours, int count);

}  // namespace graph
