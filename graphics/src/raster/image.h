// Images as GetImage stores them and PutImage draws them: a 4-byte header,
// the width - 1 and then the height - 1 as 16-bit little-endian numbers, and
// the pixels row by row with no padding: one palette index a pixel on a
// palette page, 4 bytes a pixel (0x00RRGGBB, little-endian) on a true-colour
// one. The width's top bit says which: set for a true-colour image, so the
// width is at most 32767. And pictures in true colour, as image files hold
// them, drawn in the palette's colours or exactly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "surface/palette.h"
#include "surface/surface.h"
#include "surface/target.h"

namespace graph {

inline constexpr std::size_t kImageHeader = 4;
// The width's bit that marks a true-colour image, and the widest image.
inline constexpr uint16_t kTrueColourBit = 0x8000;
inline constexpr int kWidestImage = 0x7FFF;

// The bytes of each pixel of an image taken from `page`.
inline int PixelBytes(const Surface& page) {
  return page.true_colour ? 4 : 1;
}

// The bytes an image of `width` (1 to 32767) x `height` (1 to 65536) pixels
// of `pixel_bytes` each takes.
inline uint64_t ImageBytes(int width, int height, int pixel_bytes) {
  return kImageHeader + static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                            static_cast<uint64_t>(pixel_bytes);
}

// Whether `image` was taken on a true-colour page.
inline bool TakenInTrueColour(const uint8_t* image) {
  return (image[1] << 8 & kTrueColourBit) != 0;
}

// Stores the pixels of `area` (page coordinates, non-empty, at most
// kWidestImage wide) into `out`, which holds ImageBytes of it for the page's
// pixels. The rectangle may lie partly or wholly outside the page: what lies
// outside is stored as 0, black on a true-colour page and the background on a
// palette one.
void StoreImage(const Surface& page, const Rect& area, uint8_t* out);

// Draws `image`, of the target page's kind (checked by the caller), with its
// top-left corner at (x, y), the caller's coordinates, clipped to the target's
// clip and combined with the page by `op` (a PutOperations value, checked by
// the caller). On a palette page each index is first reduced to the mode's
// colours by `max_colour` (15 or 255) and NotPut draws the complement within
// them; on a true-colour page the operations act on the 24 colour bits. Of
// `image`, no byte past the pixels its header counts is read.
void DrawImage(Target& target, int x, int y, const uint8_t* image, uint16_t op, uint8_t max_colour);

// A picture in true colour: `width` x `height` pixels of 4 bytes (red, green,
// blue, alpha; alpha 0 is a pixel not there), row by row from the top.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  const uint8_t* rgba = nullptr;
};

// Draws `image` with its top-left corner at (x, y), the caller's coordinates,
// clipped to the target's clip, in copy mode, each pixel that is there (alpha
// not 0) opaque: on a true-colour page its colour exactly, on a palette page
// the index, among the first `count` of `colours`, whose colour is nearest.
void DrawTrueColour(Target& target, int x, int y, const RgbaPicture& image, const Palette& colours,
                    int count);

}  // namespace graph
