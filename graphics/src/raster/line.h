// Straight lines into a painter, cut to the clip once.
//
// Bresenham from (x0, y0) to (x1, y1), both ends included: step i along the
// major axis (0 <= i <= M, M the major extent, m the minor one) puts the
// pixel k(i) = floor((2 m i + M - 1) / (2 M)) steps along the minor axis.
// That closed form gives, once per line, the steps whose pixel lies inside
// the clip, and the error term to start walking from there; the walk then
// needs no test but the style mask's. Thickness 3 is the line repeated one
// pixel to each side across its minor axis, each copy cut alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/arithmetic.h"
#include "surface/painter.h"
#include "surface/surface.h"

namespace graph {

namespace line_detail {

inline bool MaskBit(uint16_t mask, int c) {
  return (mask >> (15 - (c & 15))) & 1;
}

// `steps` steps of a line along major axis a, minor axis b (x and y, or y
// and x), from the pixel (a, b) with error term err; the last step's minor
// coordinate is b_end. Unmasked, the walk's box is that of its ends.
template <bool kXMajor, bool kMasked, typename P>
void Walk(P& painter, int a, int b, int sa, int sb, int steps, int err, int major2, int minor2,
          uint16_t mask, int b_end) {
  Working<P> work(painter);
  P& p = work.p;
  if constexpr (!kMasked) {
    const int a_end = a + sa * (steps - 1);
    if constexpr (kXMajor)
      p.Include(std::min(a, a_end), std::min(b, b_end), std::max(a, a_end), std::max(b, b_end));
    else
      p.Include(std::min(b, b_end), std::min(a, a_end), std::max(b, b_end), std::max(a, a_end));
  }
  for (int i = 0; i < steps; ++i) {
    if constexpr (!kMasked) {
      if constexpr (kXMajor)
        p.Mark(a, b);
      else
        p.Mark(b, a);
    } else if (MaskBit(mask, a)) {
      if constexpr (kXMajor)
        p.Dot(a, b);
      else
        p.Dot(b, a);
    }
    if (err > 0) {
      b += sb;
      err -= major2;
    }
    err += minor2;
    a += sa;
  }
}

}  // namespace line_detail

// The line from (x0, y0) to (x1, y1), page coordinates, the pixels of the
// mask's set bits (bit 15 - c mod 16 at major coordinate c), `half` (0 or 1)
// pixels wider on each side; only its pixels inside `clip` reach the painter.
template <typename P>
void LineInto(P& p, const Rect& clip, int x0, int y0, int x1, int y1, uint16_t mask, int half) {
  const bool masked = mask != 0xFFFF;
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  if (dy == 0) {  // along a row (or a single pixel): runs, unless masked
    const int left = std::max(std::min(x0, x1), clip.left);
    const int right = std::min(std::max(x0, x1), clip.right);
    if (left > right) return;
    for (int y = std::max(y0 - half, clip.top); y <= std::min(y0 + half, clip.bottom); ++y) {
      if (!masked) {
        p.Span(y, left, right);
        continue;
      }
      for (int x = left; x <= right; ++x)
        if (line_detail::MaskBit(mask, x)) p.Dot(x, y);
    }
    return;
  }
  const bool x_major = dx >= dy;
  const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  const int a0 = x_major ? x0 : y0, b0 = x_major ? y0 : x0;
  const int sa = (x_major ? x1 > x0 : y1 > y0) ? 1 : -1;
  const int sb = (x_major ? y1 > y0 : x1 > x0) ? 1 : -1;
  const int a_lo = x_major ? clip.left : clip.top, a_hi = x_major ? clip.right : clip.bottom;
  const int b_lo = x_major ? clip.top : clip.left, b_hi = x_major ? clip.bottom : clip.right;
  // The steps whose major coordinate lies inside the clip.
  int64_t first = sa > 0 ? a_lo - a0 : a0 - a_hi, last = sa > 0 ? a_hi - a0 : a0 - a_lo;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, major);
  if (first > last) return;
  const int64_t M = major, m = minor;
  // A line wholly inside the clip, its widening too, takes every step of
  // every copy: none of the divisions below.
  const int b_far = b0 + sb * minor;
  const bool whole = first == 0 && last == major && std::min(b0, b_far) - half >= b_lo &&
                     std::max(b0, b_far) + half <= b_hi;
  for (int d = -half; d <= half; ++d) {
    int64_t i0 = 0, i1 = major, k0 = 0, k1 = minor;
    if (!whole) {
      // Whose minor coordinate, b0 + d + sb k(i), lies inside: k within [k_lo, k_hi].
      const int64_t k_lo = sb > 0 ? b_lo - d - b0 : b0 + d - b_hi;
      const int64_t k_hi = sb > 0 ? b_hi - d - b0 : b0 + d - b_lo;
      i0 = first, i1 = last;
      if (m == 0) {
        if (k_lo > 0 || k_hi < 0) continue;
      } else {
        i0 = std::max(i0, CeilDiv(2 * M * k_lo - M + 1, 2 * m));
        i1 = std::min(i1, FloorDiv(2 * M * (k_hi + 1) - M, 2 * m));
      }
      if (i0 > i1) continue;
      k0 = FloorDiv(2 * m * i0 + M - 1, 2 * M);
      k1 = FloorDiv(2 * m * i1 + M - 1, 2 * M);
    }
    const auto err = static_cast<int>(2 * m * (i0 + 1) - M - 2 * M * k0);
    const int a = a0 + sa * static_cast<int>(i0), b = b0 + d + sb * static_cast<int>(k0);
    const int steps = static_cast<int>(i1 - i0 + 1);
    const int b_end = b0 + d + sb * static_cast<int>(k1);
    const int major2 = 2 * major, minor2 = 2 * minor;
    if (x_major) {
      if (masked)
        line_detail::Walk<true, true>(p, a, b, sa, sb, steps, err, major2, minor2, mask, b_end);
      else
        line_detail::Walk<true, false>(p, a, b, sa, sb, steps, err, major2, minor2, mask, b_end);
    } else {
      if (masked)
        line_detail::Walk<false, true>(p, a, b, sa, sb, steps, err, major2, minor2, mask, b_end);
      else
        line_detail::Walk<false, false>(p, a, b, sa, sb, steps, err, major2, minor2, mask, b_end);
    }
  }
}

}  // namespace graph
