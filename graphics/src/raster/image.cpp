#include "raster/image.h"

#include <algorithm>
#include <cstring>

#include "graph/graph.h"

namespace graph {

namespace {

void PutSize(uint8_t* out, int size) {
  const auto n = static_cast<uint16_t>(size - 1);
  out[0] = static_cast<uint8_t>(n & 0xFF);
  out[1] = static_cast<uint8_t>(n >> 8);
}

int GetSize(const uint8_t* in) {
  return (in[0] | (in[1] << 8)) + 1;
}

// One row's pixels `in` combined into the page's `out`.
void CombineRow(uint8_t* out, const uint8_t* in, std::size_t n, uint16_t op, uint8_t max) {
  switch (op) {
    case CopyPut:
      if (max == 0xFF) {
        std::memcpy(out, in, n);
        return;
      }
      for (std::size_t i = 0; i < n; ++i) out[i] = in[i] & max;
      return;
    case XORPut:
      for (std::size_t i = 0; i < n; ++i) out[i] ^= in[i] & max;
      return;
    case OrPut:
      for (std::size_t i = 0; i < n; ++i) out[i] |= in[i] & max;
      return;
    case AndPut:
      for (std::size_t i = 0; i < n; ++i) out[i] &= in[i] & max;
      return;
    case NotPut:
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(~in[i]) & max;
      return;
    default:
      return;
  }
}

}  // namespace

void StoreImage(const Surface& page, const Rect& area, uint8_t* out) {
  const int width = area.right - area.left + 1;
  const int height = area.bottom - area.top + 1;
  PutSize(out, width);
  PutSize(out + 2, height);
  uint8_t* pixels = out + kImageHeader;
  const Rect inside = area.Intersect({0, 0, page.width - 1, page.height - 1});
  for (int y = area.top; y <= area.bottom; ++y) {
    uint8_t* row =
        pixels + static_cast<std::size_t>(y - area.top) * static_cast<std::size_t>(width);
    if (inside.Empty() || y < inside.top || y > inside.bottom) {
      std::memset(row, 0, static_cast<std::size_t>(width));
      continue;
    }
    const auto before = static_cast<std::size_t>(inside.left - area.left);
    const auto within = static_cast<std::size_t>(inside.right - inside.left + 1);
    const auto after = static_cast<std::size_t>(area.right - inside.right);
    std::memset(row, 0, before);
    std::memcpy(row + before, page.Row(y) + inside.left, within);
    std::memset(row + before + within, 0, after);
  }
}

void DrawImage(Target& target, int x, int y, const uint8_t* image, uint16_t op,
               uint8_t max_colour) {
  const int width = GetSize(image);
  const int height = GetSize(image + 2);
  const int left = target.X(x), top = target.Y(y);
  const Rect area = Rect{left, top, left + width - 1, top + height - 1}.Intersect(target.Clip());
  if (area.Empty()) return;
  const uint8_t* pixels = image + kImageHeader;
  const auto n = static_cast<std::size_t>(area.right - area.left + 1);
  Surface& page = target.PageToStore(area);
  for (int py = area.top; py <= area.bottom; ++py) {
    const uint8_t* in = pixels +
                        static_cast<std::size_t>(py - top) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(area.left - left);
    CombineRow(page.Row(py) + area.left, in, n, op, max_colour);
  }
}

}  // namespace graph
