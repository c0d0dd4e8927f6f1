#include "raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "byte_mask.h"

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

  if (dy == 0) {  // horizontal: straight along the rows, clipped once
    const int left = std::max(std::min(x0, x1), 0);
    const int right = std::min(std::max(x0, x1), surface.width - 1);
    for (int y = std::max(y0 - half, 0); y <= std::min(y0 + half, surface.height - 1); ++y) {
      uint8_t* row = surface.Row(y);
      if (mask == 0xFFFF) {
        if (left <= right) std::memset(row + left, colour, right - left + 1);
        continue;
      }
      for (int x = left; x <= right; ++x)
        if (MaskBit(mask, x)) row[x] = colour;
    }
    return;
  }

  // A line whose box, widening included, lies inside needs no per-pixel clipping.
  const bool inside = surface.Contains(std::min(x0, x1) - half, std::min(y0, y1) - half) &&
                      surface.Contains(std::max(x0, x1) + half, std::max(y0, y1) + half);
  auto plot = [&](int x, int y) {
    if (!MaskBit(mask, x_major ? x : y)) return;
    if (inside && half == 0) {
      surface.Row(y)[x] = colour;
      return;
    }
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

  // Each pattern row repeats every 8 pixels, so a surface row is its 8-pixel
  // period, rotated into phase with x1, stored over and over.
  const int width = x2 - x1 + 1;
  const uint64_t inks = Repeat(ink), papers = Repeat(paper);
  const int phase = x1 & 7;
  for (int y = y1; y <= y2; ++y) {
    const unsigned row = pattern[y & 7];
    const auto rotated = static_cast<uint8_t>((row << phase) | (row >> (8 - phase)));
    const uint64_t mask = ByteMask(rotated);
    const uint64_t period = (inks & mask) | (papers & ~mask);
    uint8_t* out = surface.Row(y) + x1;
    int x = 0;
    for (; x + 8 <= width; x += 8) std::memcpy(out + x, &period, 8);
    std::memcpy(out + x, &period, width - x);
  }
}

}  // namespace graph
