// The span pipeline: every pixel a drawing call writes goes through here.
//
// A shape hands its pixels to a Painter as runs of a row (Span), single
// pixels (Dot) or 8-pixel glyph rows (Bits), in page coordinates. The
// painter is chosen once per call, as a template:
// - its writer says how the pixels are stored: one colour (SolidWriter), an
//   8x8 pattern (PatternWriter), marks for XOR (xor_marks.h) or an image's
//   rows (image.cpp); the first two are templates on the page's pixel type,
//   picked once per call by the Paint functions below;
// - it clips each run to the view's clip, unless the whole shape lies
//   inside the clip: then it takes the runs as they are.
// It keeps the box of what it wrote in its own members, which live in
// registers while a shape's loop runs, and adds that box to the call's once,
// as it finishes (Paint below).
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "surface/byte_mask.h"
#include "surface/surface.h"
#include "surface/target.h"

namespace graph {

static_assert(std::endian::native == std::endian::little, "stores put byte i of a word at +i");

// For the few small functions of a shape's inner loop: they must be part of
// the loop for its painter to stay in registers.
#if defined(__GNUC__)
#define GRAPH_INLINE [[gnu::always_inline]] inline
#define GRAPH_INLINE_LAMBDA __attribute__((always_inline))
#else
#define GRAPH_INLINE inline
#define GRAPH_INLINE_LAMBDA
#endif

// The eight-pixel period `v` (byte i is the pixel at offset i mod 8) seen from offset `k`.
GRAPH_INLINE uint64_t Turned(uint64_t v, size_t k) {
  return std::rotr(v, static_cast<int>(8 * (k & 7)));
}

// Sixteen pixels of a period, stored in one instruction where the machine has one.
#ifdef __SSE2__
using Block = __m128i;
GRAPH_INLINE Block Twice(uint64_t v) {
  return _mm_set1_epi64x(static_cast<long long>(v));
}
GRAPH_INLINE void Store(uint8_t* out, Block b) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), b);
}
#else
struct Block {
  uint64_t half[2];
};
GRAPH_INLINE Block Twice(uint64_t v) {
  return {{v, v}};
}
GRAPH_INLINE void Store(uint8_t* out, Block b) {
  std::memcpy(out, b.half, 16);
}
#endif

// Stores the period v[r] over out[r][0, n) for each of kRows rows, n >= 1:
// byte i gets byte i mod 8 of v[r]. Sixteen bytes a store, the last store
// overlapping the one before it in phase; short runs in two overlapping
// stores. The rows share one length, so the choices are made once for all
// of them. kOneColour: all of v's bytes are alike, so no phase need be kept.
template <bool kOneColour = false, int kRows = 1>
GRAPH_INLINE void StorePeriods(uint8_t* const (&out)[kRows], const uint64_t (&v)[kRows], size_t n) {
  const auto turned = [&v](int r, size_t k) { return kOneColour ? v[r] : Turned(v[r], k); };
  if (n >= 16) {
    Block pair[kRows];
    for (int r = 0; r < kRows; ++r) pair[r] = Twice(v[r]);
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
      for (int r = 0; r < kRows; ++r) {
        Store(out[r] + i, pair[r]);
        Store(out[r] + i + 16, pair[r]);
      }
    }
    if (i + 16 <= n) {
      for (int r = 0; r < kRows; ++r) Store(out[r] + i, pair[r]);
      i += 16;
    }
    if (i < n) {
      for (int r = 0; r < kRows; ++r) Store(out[r] + n - 16, Twice(turned(r, n - 16)));
    }
    return;
  }
  if (n >= 8) {
    for (int r = 0; r < kRows; ++r) {
      const uint64_t t = turned(r, n - 8);
      std::memcpy(out[r], &v[r], 8);
      std::memcpy(out[r] + n - 8, &t, 8);
    }
    return;
  }
  if (n >= 4) {
    for (int r = 0; r < kRows; ++r) {
      const auto head = static_cast<uint32_t>(v[r]), tail = static_cast<uint32_t>(turned(r, n - 4));
      std::memcpy(out[r], &head, 4);
      std::memcpy(out[r] + n - 4, &tail, 4);
    }
    return;
  }
  // One to three bytes: the first, the middle and the last, without a
  // branch on the length (the outline's runs change it from row to row).
  const size_t mid = n / 2, last = n - 1;
  for (int r = 0; r < kRows; ++r) {
    out[r][0] = static_cast<uint8_t>(v[r]);
    out[r][mid] = static_cast<uint8_t>(v[r] >> (8 * mid));
    out[r][last] = static_cast<uint8_t>(v[r] >> (8 * last));
  }
}

template <bool kOneColour = false>
GRAPH_INLINE void StorePeriod(uint8_t* __restrict out, size_t n, uint64_t v) {
  uint8_t* const rows[1] = {out};
  const uint64_t values[1] = {v};
  StorePeriods<kOneColour>(rows, values, n);
}

// Writers. Each stores runs x0..x1 (x0 <= x1) of row y, and single pixels,
// inside the page; the painter has clipped them. Each is a template on the
// page's pixel type: uint8_t (indices) or uint32_t (0x00RRGGBB). A colour
// is given as the page holds it; a palette page's writer takes its low byte.
template <typename T>
struct SolidWriter;
template <typename T>
struct PatternPeriods;
template <typename T>
struct PatternWriter;

// One colour.
template <>
struct SolidWriter<uint8_t> {
  uint8_t* pixels;
  ptrdiff_t stride;
  uint8_t colour;

  // Runs at least this long go to memset, which stores wider than we may;
  // shorter ones cost less in our own stores.
  static constexpr size_t kMemsetFrom = 256;

  SolidWriter(Surface& page, uint32_t c)
      : pixels(page.pixels.data()), stride(page.width), colour(static_cast<uint8_t>(c)) {}

  GRAPH_INLINE void Span(int y, int x0, int x1) const {
    uint8_t* __restrict out = pixels + y * stride + x0;
    const auto n = static_cast<size_t>(x1 - x0 + 1);
    if (n >= kMemsetFrom) {
      std::memset(out, colour, n);
      return;
    }
    StorePeriod<true>(out, n, Repeat(colour));
  }
  // The same columns of two rows.
  GRAPH_INLINE void Span2(int y0, int y1, int x0, int x1) const {
    const auto n = static_cast<size_t>(x1 - x0 + 1);
    uint8_t* const out[2] = {pixels + y0 * stride + x0, pixels + y1 * stride + x0};
    if (n >= kMemsetFrom) {
      std::memset(out[0], colour, n);
      std::memset(out[1], colour, n);
      return;
    }
    const uint64_t v = Repeat(colour);
    const uint64_t values[2] = {v, v};
    StorePeriods<true>(out, values, n);
  }
  GRAPH_INLINE void Dot(int x, int y) const { pixels[y * stride + x] = colour; }
  // The set bits of an 8-pixel row at x..x+7, all inside the page: read, blended, written back.
  GRAPH_INLINE void Bits(int x, int y, uint8_t bits) const {
    uint8_t* __restrict out = pixels + y * stride + x;
    const uint64_t mask = ByteMask(bits);
    uint64_t old;
    std::memcpy(&old, out, 8);
    old = (old & ~mask) | (Repeat(colour) & mask);
    std::memcpy(out, &old, 8);
  }
};

// Four 32-bit pixels in one store where the machine has one.
#ifdef __SSE2__
GRAPH_INLINE Block Four(uint32_t c) {
  return _mm_set1_epi32(static_cast<int>(c));
}
GRAPH_INLINE Block Load4(const uint32_t* in) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
}
#else
GRAPH_INLINE Block Four(uint32_t c) {
  const uint64_t v = uint64_t{c} << 32 | c;
  return {{v, v}};
}
GRAPH_INLINE Block Load4(const uint32_t* in) {
  Block b;
  std::memcpy(b.half, in, 16);
  return b;
}
#endif
GRAPH_INLINE void Store4(uint32_t* out, Block b) {
  Store(reinterpret_cast<uint8_t*>(out), b);
}

// Stores c over out[0, n), n >= 1: eight pixels a step, the last four-pixel
// store overlapping the one before it; one to three in three stores.
GRAPH_INLINE void StoreWords(uint32_t* __restrict out, size_t n, uint32_t c) {
  if (n >= 4) {
    const Block b = Four(c);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      Store4(out + i, b);
      Store4(out + i + 4, b);
    }
    if (i + 4 <= n) {
      Store4(out + i, b);
      i += 4;
    }
    if (i < n) Store4(out + n - 4, b);
    return;
  }
  out[0] = c;
  out[n / 2] = c;
  out[n - 1] = c;
}

template <>
struct SolidWriter<uint32_t> {
  uint32_t* pixels;
  ptrdiff_t stride;
  uint32_t colour;

  SolidWriter(Surface& page, uint32_t c) : pixels(page.rgb.data()), stride(page.width), colour(c) {}

  GRAPH_INLINE void Span(int y, int x0, int x1) const {
    StoreWords(pixels + y * stride + x0, static_cast<size_t>(x1 - x0 + 1), colour);
  }
  GRAPH_INLINE void Span2(int y0, int y1, int x0, int x1) const {
    Span(y0, x0, x1);
    Span(y1, x0, x1);
  }
  GRAPH_INLINE void Dot(int x, int y) const { pixels[y * stride + x] = colour; }
  GRAPH_INLINE void Bits(int x, int y, uint8_t bits) const {
    uint32_t* __restrict out = pixels + y * stride + x;
    for (int i = 0; i < 8; ++i) out[i] = (bits & (0x80 >> i)) ? colour : out[i];
  }
};

// An 8x8 pattern's rows as eight-pixel periods: bits set in the ink, clear
// in the paper. Made once per call, for its PatternWriter to read.
template <>
struct PatternPeriods<uint8_t> {
  uint64_t row[8];  // row y mod 8: the pixels of x = 0..7 mod 8

  explicit PatternPeriods(const Brush& brush) {
    const uint64_t ink = Repeat(static_cast<uint8_t>(brush.ink));
    const uint64_t paper = Repeat(static_cast<uint8_t>(brush.paper));
    for (int r = 0; r < 8; ++r) {
      const uint64_t mask = ByteMask(brush.pattern[r]);
      row[r] = (ink & mask) | (paper & ~mask);
    }
  }
};

// The same in 32-bit pixels, each row's period twice over: the eight pixels
// from any phase k lie at k..k+7.
template <>
struct PatternPeriods<uint32_t> {
  uint32_t row[8][16];

  explicit PatternPeriods(const Brush& brush) {
    for (int r = 0; r < 8; ++r)
      for (int i = 0; i < 16; ++i)
        row[r][i] = (brush.pattern[r] & (0x80 >> (i & 7))) ? brush.ink : brush.paper;
  }
};

// An 8x8 pattern, in phase with the page. It points to its periods rather
// than holding them, so that a painter made of it is a few scalars the
// compiler keeps in registers (an array indexed by the row would put the
// whole painter, its box too, in memory).
template <>
struct PatternWriter<uint8_t> {
  uint8_t* pixels;
  ptrdiff_t stride;
  const uint64_t* period;

  PatternWriter(Surface& page, const PatternPeriods<uint8_t>& periods)
      : pixels(page.pixels.data()), stride(page.width), period(periods.row) {}

  GRAPH_INLINE void Span(int y, int x0, int x1) const {
    StorePeriod(pixels + y * stride + x0, static_cast<size_t>(x1 - x0 + 1),
                Turned(period[y & 7], static_cast<size_t>(x0)));
  }
  GRAPH_INLINE void Span2(int y0, int y1, int x0, int x1) const {
    uint8_t* const out[2] = {pixels + y0 * stride + x0, pixels + y1 * stride + x0};
    const uint64_t values[2] = {Turned(period[y0 & 7], static_cast<size_t>(x0)),
                                Turned(period[y1 & 7], static_cast<size_t>(x0))};
    StorePeriods(out, values, static_cast<size_t>(x1 - x0 + 1));
  }
  GRAPH_INLINE void Dot(int x, int y) const {
    pixels[y * stride + x] = static_cast<uint8_t>(period[y & 7] >> (8 * (x & 7)));
  }
};

template <>
struct PatternWriter<uint32_t> {
  uint32_t* pixels;
  ptrdiff_t stride;
  const uint32_t (*period)[16];

  PatternWriter(Surface& page, const PatternPeriods<uint32_t>& periods)
      : pixels(page.rgb.data()), stride(page.width), period(periods.row) {}

  // Eight pixels a step, in two four-pixel stores; the last eight overlap
  // the step before in phase; a run under eight pixel by pixel.
  GRAPH_INLINE void Span(int y, int x0, int x1) const {
    uint32_t* __restrict out = pixels + y * stride + x0;
    const uint32_t* p = period[y & 7];
    const auto n = static_cast<size_t>(x1 - x0 + 1);
    const auto k = static_cast<size_t>(x0 & 7);
    if (n < 8) {
      for (size_t i = 0; i < n; ++i) out[i] = p[k + i];
      return;
    }
    const Block a = Load4(p + k), b = Load4(p + k + 4);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      Store4(out + i, a);
      Store4(out + i + 4, b);
    }
    if (i < n) {
      const size_t last = (k + n - 8) & 7;
      Store4(out + n - 8, Load4(p + last));
      Store4(out + n - 4, Load4(p + last + 4));
    }
  }
  GRAPH_INLINE void Span2(int y0, int y1, int x0, int x1) const {
    Span(y0, x0, x1);
    Span(y1, x0, x1);
  }
  GRAPH_INLINE void Dot(int x, int y) const { pixels[y * stride + x] = period[y & 7][x & 7]; }
};

// A brush of one colour: a pattern with no bit set or every bit set, or ink
// and paper alike; none for any other.
inline std::optional<uint32_t> PlainColour(const Brush& brush) {
  if (brush.ink == brush.paper) return brush.ink;
  bool all = true, none = true;
  for (int r = 0; r < 8; ++r) {
    all &= brush.pattern[r] == 0xFF;
    none &= brush.pattern[r] == 0;
  }
  if (all) return brush.ink;
  if (none) return brush.paper;
  return std::nullopt;
}

// A writer of one colour for the page of either kind: Paint and PaintPrecut
// make it the SolidWriter of the page's pixel type, once per call.
struct Solid {
  uint32_t colour;
};

template <typename Writer, bool kClipped>
class Painter {
 public:
  static constexpr bool kClips = kClipped;

  Painter(const Writer& writer, const Rect& clip) : writer_(writer), clip_(clip) {}

  // Pixels x0..x1 of row y; nothing when x1 < x0.
  GRAPH_INLINE void Span(int y, int x0, int x1) {
    if constexpr (kClipped) {
      if (y < clip_.top || y > clip_.bottom) return;
      x0 = std::max(x0, clip_.left);
      x1 = std::min(x1, clip_.right);
    }
    if (x0 > x1) return;
    Inside(x0, y, x1);
    writer_.Span(y, x0, x1);
  }

  GRAPH_INLINE void Dot(int x, int y) {
    if constexpr (kClipped) {
      if (!clip_.Contains(x, y)) return;
    }
    Inside(x, y, x);
    writer_.Dot(x, y);
  }

  // The pixels of an 8-pixel row at x..x+7 whose bits are set (bit 7 leftmost).
  void Bits(int x, int y, uint8_t bits) {
    if constexpr (kClipped) {
      if (y < clip_.top || y > clip_.bottom) return;
      if (x < clip_.left || x + 7 > clip_.right) {
        // Cut at the clip's sides: what is left, run by run.
        for (int c = 0; c < 8; ++c) {
          if (!(bits & (0x80 >> c))) continue;
          int run = 1;
          while (c + run < 8 && (bits & (0x80 >> (c + run)))) ++run;
          Span(y, x + c, x + c + run - 1);
          c += run;
        }
        return;
      }
    }
    if (bits == 0) return;
    Inside(x + std::countl_zero(bits), y, x + 7 - std::countr_zero(bits));
    if constexpr (requires { writer_.Bits(x, y, bits); }) {
      writer_.Bits(x, y, bits);
    }
  }

  // For shapes that know the box of what they are about to give: the box
  // (inside the clip), then its pixels by Mark, which does not touch the box.
  void Include(int x0, int y0, int x1, int y1) {
    Inside(x0, y0, x1);
    Inside(x0, y1, x1);
  }
  GRAPH_INLINE void Mark(int x, int y) {
    assert(clip_.Contains(x, y));
    writer_.Dot(x, y);
  }
  // Likewise runs x0..x1 (x0 <= x1) of row y, and of rows y and y2.
  GRAPH_INLINE void MarkRun(int y, int x0, int x1) {
    assert(x0 <= x1 && clip_.Contains(x0, y) && clip_.Contains(x1, y));
    writer_.Span(y, x0, x1);
  }
  GRAPH_INLINE void MarkRuns(int y, int y2, int x0, int x1) {
    assert(x0 <= x1 && clip_.Contains(x0, y) && clip_.Contains(x1, y2));
    writer_.Span2(y, y2, x0, x1);
  }

  // The box of every pixel written so far; empty when none was.
  Rect Box() const { return {left_, top_, right_, bottom_}; }
  const Rect& Clip() const { return clip_; }

 private:
  GRAPH_INLINE void Inside(int x0, int y, int x1) {
    assert(clip_.Contains(x0, y) && clip_.Contains(x1, y));
    left_ = std::min(left_, x0);
    right_ = std::max(right_, x1);
    top_ = std::min(top_, y);
    bottom_ = std::max(bottom_, y);
  }

  Writer writer_;
  Rect clip_;
  int left_ = INT_MAX, top_ = INT_MAX, right_ = INT_MIN, bottom_ = INT_MIN;
};

// A painter's working copy, for the loop of a shape: a local, so that the
// compiler keeps its members in registers (no store through a pixel pointer
// can reach it) instead of reloading them after every store. Its box goes
// back to the painter as it ends, however the loop ended.
template <typename P>
class Working {
 public:
  explicit Working(P& painter) : p(painter), to_(painter) {}
  ~Working() { to_ = p; }
  Working(const Working&) = delete;
  Working& operator=(const Working&) = delete;

  P p;

 private:
  P& to_;
};

// Whether `outer` holds all of `inner` (non-empty).
inline bool Holds(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Adds a painter's box to the call's as it goes, however the drawing ended
// (a flood fill that ran out of memory keeps what it filled).
template <typename P>
struct Reported {
  Target& target;
  P& painter;
  ~Reported() { target.Changed(painter.Box()); }
};

// Runs draw(painter) with a painter of `writer` on the target: one that
// takes runs as they are when `bounds` (page coordinates, holding every
// pixel the drawing may give it) lies inside the clip, one that clips them
// when it does not, and none when they do not meet. The painter's box then
// joins the call's. A Solid writer is made the page's kind here.
template <typename Writer, typename Draw>
void Paint(Target& t, const Rect& bounds, const Writer& writer, Draw&& draw) {
  if constexpr (std::is_same_v<Writer, Solid>) {
    Surface& page = *t.view().page;
    WithPixel(page, [&](auto pixel) {
      Paint(t, bounds, SolidWriter<decltype(pixel)>(page, writer.colour), draw);
    });
  } else {
    const Rect& clip = t.Clip();
    if (bounds.Empty() || bounds.Intersect(clip).Empty()) return;
    if (Holds(clip, bounds)) {
      Painter<Writer, false> painter(writer, clip);
      const Reported<decltype(painter)> report{t, painter};
      draw(painter);
    } else {
      Painter<Writer, true> painter(writer, clip);
      const Reported<decltype(painter)> report{t, painter};
      draw(painter);
    }
  }
}

// For shapes that cut their pixels to the clip themselves (lines): a
// painter that takes them as they are, then its box joins the call's.
template <typename Writer, typename Draw>
void PaintPrecut(Target& t, const Writer& writer, Draw&& draw) {
  if constexpr (std::is_same_v<Writer, Solid>) {
    Surface& page = *t.view().page;
    WithPixel(page, [&](auto pixel) {
      PaintPrecut(t, SolidWriter<decltype(pixel)>(page, writer.colour), draw);
    });
  } else {
    Painter<Writer, false> painter(writer, t.Clip());
    const Reported<decltype(painter)> report{t, painter};
    draw(painter);
  }
}

// The same with the brush's writer: one colour, or the pattern, on a page
// of pixels T (for a call that has picked its kind already)...
template <typename T, typename Draw>
void PaintBrushOf(Target& t, const Rect& bounds, const Brush& brush, Draw&& draw) {
  Surface& page = *t.view().page;
  if (const std::optional<uint32_t> colour = PlainColour(brush))
    Paint(t, bounds, SolidWriter<T>(page, *colour), draw);
  else
    Paint(t, bounds, PatternWriter<T>(page, PatternPeriods<T>(brush)), draw);
}
// ... or of the page's kind.
template <typename Draw>
void PaintBrush(Target& t, const Rect& bounds, const Brush& brush, Draw&& draw) {
  WithPixel(*t.view().page,
            [&](auto pixel) { PaintBrushOf<decltype(pixel)>(t, bounds, brush, draw); });
}

// Two painters clipped alike, for shapes that give each row its outline in
// the pen's colour and its inside in the brush: draw(pen, fill).
template <typename Draw>
void PaintOutlined(Target& t, const Rect& bounds, uint32_t pen, const Brush& brush, Draw&& draw) {
  Surface& page = *t.view().page;
  WithPixel(page, [&](auto pixel) {
    using T = decltype(pixel);
    const SolidWriter<T> outline(page, pen);
    const auto both = [&](auto fill_writer) {
      const Rect& clip = t.Clip();
      if (bounds.Empty() || bounds.Intersect(clip).Empty()) return;
      using Fill = decltype(fill_writer);
      if (Holds(clip, bounds)) {
        Painter<SolidWriter<T>, false> p(outline, clip);
        Painter<Fill, false> f(fill_writer, clip);
        const Reported<decltype(p)> pen_report{t, p};
        const Reported<decltype(f)> fill_report{t, f};
        draw(p, f);
      } else {
        Painter<SolidWriter<T>, true> p(outline, clip);
        Painter<Fill, true> f(fill_writer, clip);
        const Reported<decltype(p)> pen_report{t, p};
        const Reported<decltype(f)> fill_report{t, f};
        draw(p, f);
      }
    };
    if (const std::optional<uint32_t> colour = PlainColour(brush))
      both(SolidWriter<T>(page, *colour));
    else
      both(PatternWriter<T>(page, PatternPeriods<T>(brush)));
  });
}

}  // namespace graph
