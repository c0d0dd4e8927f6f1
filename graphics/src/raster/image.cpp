#include "raster/image.h"

#include <algorithm>
#include <cstring>

#include "graph/graph.h"
#include "surface/painter.h"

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

// One row's pixels `in` combined into the page's `out` by `kOp`, each index
// first reduced to the mode's colours by `max`.
template <uint16_t kOp>
void CombineRow(uint8_t* __restrict out, const uint8_t* __restrict in, std::size_t n, uint8_t max) {
  if constexpr (kOp == CopyPut) {
    if (max == 0xFF) {
      std::memcpy(out, in, n);
      return;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t v = in[i] & max;
    if constexpr (kOp == CopyPut) out[i] = v;
    if constexpr (kOp == XORPut) out[i] ^= v;
    if constexpr (kOp == OrPut) out[i] |= v;
    if constexpr (kOp == AndPut) out[i] &= v;
    if constexpr (kOp == NotPut) out[i] = static_cast<uint8_t>(~in[i]) & max;
  }
}

// The painter's writer for an image placed with its top-left corner at
// (left, top) on the page: each run takes the image's pixels under it.
template <uint16_t kOp>
struct ImageWriter {
  uint8_t* pixels;
  ptrdiff_t stride;
  const uint8_t* image;  // its pixels, row by row
  int width, left, top;
  uint8_t max;

  void Span(int y, int x0, int x1) const {
    const uint8_t* in = image +
                        static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x0 - left);
    CombineRow<kOp>(pixels + y * stride + x0, in, static_cast<std::size_t>(x1 - x0 + 1), max);
  }
};

template <uint16_t kOp>
void PutRows(Target& t, const Rect& area, const uint8_t* pixels, int width, uint8_t max) {
  Surface& page = *t.view().page;
  const ImageWriter<kOp> writer{page.pixels.data(), page.width, pixels, width,
                                area.left,          area.top,   max};
  const Rect shown = area.Intersect(t.Clip());
  Paint(t, shown, writer, [&](auto& painter) {
    Working work(painter);
    for (int y = shown.top; y <= shown.bottom; ++y) work.p.Span(y, shown.left, shown.right);
  });
}

// The painter's writer for a true-colour picture placed with its top-left
// corner at (left, top) on the page: each run takes the nearest indices of
// the picture's pixels under it.
struct TrueColourWriter {
  uint8_t* pixels;
  ptrdiff_t stride;
  const TrueColourImage* image;
  int left, top;
  NearestColours* nearest;

  void Span(int y, int x0, int x1) const {
    const uint8_t* in = Rgba(x0, y);
    uint8_t* out = pixels + y * stride + x0;
    for (int x = x0; x <= x1; ++x, in += 4) *out++ = (*nearest)(in[0], in[1], in[2]);
  }
  // The picture's pixel under page pixel (x, y).
  const uint8_t* Rgba(int x, int y) const {
    const auto row = static_cast<std::size_t>(y - top), column = static_cast<std::size_t>(x - left);
    return image->rgba + (row * static_cast<std::size_t>(image->width) + column) * 4;
  }
};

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
  const Rect area{left, top, left + width - 1, top + height - 1};
  const uint8_t* pixels = image + kImageHeader;
  // The operation is chosen once: each has a writer of its own.
  switch (op) {
    case CopyPut:
      return PutRows<CopyPut>(target, area, pixels, width, max_colour);
    case XORPut:
      return PutRows<XORPut>(target, area, pixels, width, max_colour);
    case OrPut:
      return PutRows<OrPut>(target, area, pixels, width, max_colour);
    case AndPut:
      return PutRows<AndPut>(target, area, pixels, width, max_colour);
    case NotPut:
      return PutRows<NotPut>(target, area, pixels, width, max_colour);
    default:
      return;
  }
}

void DrawTrueColour(Target& target, int x, int y, const TrueColourImage& image,
                    const Palette& colours, int count) {
  const int left = target.X(x), top = target.Y(y);
  const Rect shown =
      Rect{left, top, left + image.width - 1, top + image.height - 1}.Intersect(target.Clip());
  NearestColours nearest(colours, count);
  Surface& page = *target.view().page;
  const TrueColourWriter writer{page.pixels.data(), page.width, &image, left, top, &nearest};
  // Each run of the pixels that are there, row by row.
  Paint(target, shown, writer, [&](auto& painter) {
    Working work(painter);
    for (int py = shown.top; py <= shown.bottom; ++py) {
      const uint8_t* in = writer.Rgba(shown.left, py);
      for (int px = shown.left; px <= shown.right;) {
        const int start = px;
        for (; px <= shown.right && in[3] != 0; ++px) in += 4;
        if (px > start) {
          work.p.Span(py, start, px - 1);
        } else {  // a pixel not there
          ++px;
          in += 4;
        }
      }
    }
  });
}

}  // namespace graph
