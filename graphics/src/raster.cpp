#include "raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace graph {

namespace {

bool MaskBit(uint16_t mask, int c) {
  return (mask >> (15 - (c & 15))) & 1;
}

}  // namespace

void DrawLine(Surface& surface, int x0, int y0, int x1, int y1, uint16_t mask, int thickness,
              uint8_t colour) {
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  const bool x_major = dx >= dy;
  const int half = thickness >= 3 ? 1 : 0;  // widening on each side of the centre

  auto plot = [&](int x, int y) {
    if (!MaskBit(mask, x_major ? x : y)) return;
    for (int d = -half; d <= half; ++d) {
      if (x_major)
        surface.Put(x, y + d, colour);
      else
        surface.Put(x + d, y, colour);
    }
  };

  // Bresenham: step along the major axis, carry the error on the minor one.
  int x = x0, y = y0;
  if (x_major) {
    int err = 2 * dy - dx;
    for (int i = 0; i <= dx; ++i) {
      plot(x, y);
      if (err > 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int err = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i) {
      plot(x, y);
      if (err > 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

void FillBar(Surface& surface, int x1, int y1, int x2, int y2, const uint8_t (&pattern)[8],
             uint8_t ink, uint8_t paper) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, surface.width - 1);
  y2 = std::min(y2, surface.height - 1);
  if (x1 > x2 || y1 > y2) return;

  // One ready-made span per pattern row, already in phase with the surface
  // origin at x1; each surface row is then a single copy.
  const int width = x2 - x1 + 1;
  uint8_t spans[8][8 + 1];  // the 8-pixel period of each row, starting at x1
  for (int r = 0; r < 8; ++r)
    for (int i = 0; i < 8; ++i)
      spans[r][i] = (pattern[r] >> (7 - ((x1 + i) & 7))) & 1 ? ink : paper;

  for (int y = y1; y <= y2; ++y) {
    uint8_t* out = surface.Row(y) + x1;
    const uint8_t* period = spans[y & 7];
    const int first = std::min(width, 8);
    std::memcpy(out, period, first);
    // Doubling copy: the row repeats with period 8.
    for (int done = first; done < width;) {
      const int n = std::min(done, width - done);
      std::memcpy(out + done, out, n);
      done += n;
    }
  }
}

}  // namespace graph
