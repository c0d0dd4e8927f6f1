#include "raster/image.h"

#include <algorithm>
#include <cstring>

#include "graph/graph.h"
#include "surface/painter.h"

namespace graph {

namespace {

// The colour bits of a true-colour pixel.
constexpr uint32_t kColourBits = 0xFFFFFF;

void PutSize(uint8_t* out, int size, uint16_t kind = 0) {
  const auto n = static_cast<uint16_t>((size - 1) | kind);
  out[0] = static_cast<uint8_t>(n & 0xFF);
  out[1] = static_cast<uint8_t>(n >> 8);
}

// The size in the header's word at `in`, without the bits of `kind`.
int GetSize(const uint8_t* in, uint16_t kind = 0) {
  return ((in[0] | (in[1] << 8)) & ~kind) + 1;
}

// Pixel `i` of an image's row of pixels of type T, stored little-endian.
template <typename T>
GRAPH_INLINE T Load(const uint8_t* in, std::size_t i) {
  T v;
  std::memcpy(&v, in + i * sizeof(T), sizeof(T));
  return v;
}

// One row's pixels `in` combined into the page's `out` by `kOp`, each first
// reduced by `max` to the mode's colours (15 or 255) or to the 24 colour bits.
template <uint16_t kOp, typename T>
void CombineRow(T* __restrict out, const uint8_t* __restrict in, std::size_t n, T max) {
  if constexpr (kOp == CopyPut && sizeof(T) == 1) {
    if (max == 0xFF) {
      std::memcpy(out, in, n);
      return;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const T w = Load<T>(in, i);
    const T v = w & max;
    if constexpr (kOp == CopyPut) out[i] = v;
    if constexpr (kOp == XORPut) out[i] ^= v;
    if constexpr (kOp == OrPut) out[i] |= v;
    if constexpr (kOp == AndPut) out[i] &= v;
    if constexpr (kOp == NotPut) out[i] = static_cast<T>(static_cast<T>(~w) & max);
  }
}

// The painter's writer for an image placed with its top-left corner at
// (left, top) on the page: each run takes the image's pixels under it.
template <uint16_t kOp, typename T>
struct ImageWriter {
  T* pixels;
  ptrdiff_t stride;
  const uint8_t* image;  // its pixels, row by row
  int width, left, top;
  T max;

  void Span(int y, int x0, int x1) const {
    const uint8_t* in =
        image + (static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x0 - left)) *
                    sizeof(T);
    CombineRow<kOp, T>(pixels + y * stride + x0, in, static_cast<std::size_t>(x1 - x0 + 1), max);
  }
};

template <uint16_t kOp, typename T>
void PutRows(Target& t, const Rect& area, const uint8_t* pixels, int width, T max) {
  Surface& page = *t.view().page;
  const ImageWriter<kOp, T> writer{page.Data<T>(), page.width, pixels, width,
                                   area.left,      area.top,   max};
  const Rect shown = area.Intersect(t.Clip());
  Paint(t, shown, writer, [&](auto& painter) {
    Working work(painter);
    for (int y = shown.top; y <= shown.bottom; ++y) work.p.Span(y, shown.left, shown.right);
  });
}

template <typename T>
void StoreRows(const Surface& page, const Rect& area, uint8_t* pixels) {
  const auto width = static_cast<std::size_t>(area.right - area.left + 1);
  const Rect inside = area.Intersect(page.Whole());
  for (int y = area.top; y <= area.bottom; ++y) {
    uint8_t* row = pixels + static_cast<std::size_t>(y - area.top) * width * sizeof(T);
    if (inside.Empty() || y < inside.top || y > inside.bottom) {
      std::memset(row, 0, width * sizeof(T));
      continue;
    }
    const auto before = static_cast<std::size_t>(inside.left - area.left) * sizeof(T);
    const auto within = static_cast<std::size_t>(inside.right - inside.left + 1) * sizeof(T);
    const auto after = static_cast<std::size_t>(area.right - inside.right) * sizeof(T);
    std::memset(row, 0, before);
    std::memcpy(row + before, page.RowOf<T>(y) + inside.left, within);
    std::memset(row + before + within, 0, after);
  }
}

// The painter's writer for a picture placed with its top-left corner at
// (left, top) on the page: each run takes the picture's pixels under it, as
// colours on a true-colour page, as the nearest indices on a palette one.
template <typename T>
struct PictureWriter {
  T* pixels;
  ptrdiff_t stride;
  const RgbaPicture* image;
  int left, top;
  NearestColours* nearest;  // on a palette page

  void Span(int y, int x0, int x1) const {
    const uint8_t* in = Rgba(x0, y);
    T* out = pixels + y * stride + x0;
    for (int x = x0; x <= x1; ++x, in += 4) {
      if constexpr (sizeof(T) == 1)
        *out++ = (*nearest)(in[0], in[1], in[2]);
      else
        *out++ = PackedRgb({in[0], in[1], in[2]});
    }
  }
  // The picture's pixel under page pixel (x, y).
  const uint8_t* Rgba(int x, int y) const {
    const auto row = static_cast<std::size_t>(y - top), column = static_cast<std::size_t>(x - left);
    return image->rgba + (row * static_cast<std::size_t>(image->width) + column) * 4;
  }
};

// Each run of the picture's pixels that are there, row by row.
template <typename T>
void PaintPicture(Target& target, const Rect& shown, const PictureWriter<T>& writer) {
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

}  // namespace

void StoreImage(const Surface& page, const Rect& area, uint8_t* out) {
  PutSize(out, area.right - area.left + 1, page.true_colour ? kTrueColourBit : 0);
  PutSize(out + 2, area.bottom - area.top + 1);
  WithPixel(page, [&](auto pixel) { StoreRows<decltype(pixel)>(page, area, out + kImageHeader); });
}

void DrawImage(Target& target, int x, int y, const uint8_t* image, uint16_t op,
               uint8_t max_colour) {
  const int width = GetSize(image, kTrueColourBit);
  const int height = GetSize(image + 2);
  const int left = target.X(x), top = target.Y(y);
  const Rect area{left, top, left + width - 1, top + height - 1};
  const uint8_t* pixels = image + kImageHeader;
  // The kind of page and the operation are chosen once: each pair has a
  // writer of its own.
  WithPixel(target.Page(), [&](auto pixel) {
    using T = decltype(pixel);
    T max = max_colour;
    if constexpr (sizeof(T) == 4) max = kColourBits;
    switch (op) {
      case CopyPut:
        return PutRows<CopyPut>(target, area, pixels, width, max);
      case XORPut:
        return PutRows<XORPut>(target, area, pixels, width, max);
      case OrPut:
        return PutRows<OrPut>(target, area, pixels, width, max);
      case AndPut:
        return PutRows<AndPut>(target, area, pixels, width, max);
      case NotPut:
        return PutRows<NotPut>(target, area, pixels, width, max);
      default:
        return;
    }
  });
}

void DrawTrueColour(Target& target, int x, int y, const RgbaPicture& image, const Palette& colours,
                    int count) {
  const int left = target.X(x), top = target.Y(y);
  const Rect shown =
      Rect{left, top, left + image.width - 1, top + image.height - 1}.Intersect(target.Clip());
  Surface& page = *target.view().page;
  if (page.true_colour) {
    PaintPicture(
        target, shown,
        PictureWriter<uint32_t>{page.Data<uint32_t>(), page.width, &image, left, top, nullptr});
    return;
  }
  NearestColours nearest(colours, count);
  PaintPicture(
      target, shown,
      PictureWriter<uint8_t>{page.Data<uint8_t>(), page.width, &image, left, top, &nearest});
}

}  // namespace graph
