// The span pipeline: every pixel a drawing call writes goes through here.
//
// A shape hands its pixels to a Painter as runs of a row (Span), single
// pixels (Dot) or 8-pixel glyph rows (Bits), in page coordinates. The
// painter is chosen once per call, as a template:
// - its writer says how the pixels are stored: one colour (SolidWriter), an
//   8x8 pattern (PatternWriter), marks for XOR (xor_marks.h) or an image's
//   rows (image.cpp);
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
// inside the page; the painter has clipped them.

// One colour.
struct SolidWriter {
  uint8_t* pixels;
  ptrdiff_t stride;
  uint8_t colour;

  // Runs at least this long go to memset, which stores wider than we may;
  // shorter ones cost less in our own stores.
  static constexpr size_t kMemsetFrom = 256;

  SolidWriter(Surface& page, uint8_t c)
      : pixels(page.pixels.data()), stride(page.width), colour(c) {}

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

// An 8x8 pattern's rows as eight-pixel periods: bits set in the ink, clear
// in the paper. Made once per call, for its PatternWriter to read.
struct PatternPeriods {
  uint64_t row[8];  // row y mod 8: the pixels of x = 0..7 mod 8

  explicit PatternPeriods(const Brush& brush) {
    for (int r = 0; r < 8; ++r) {
      const uint64_t mask = ByteMask(brush.pattern[r]);
      row[r] = (Repeat(brush.ink) & mask) | (Repeat(brush.paper) & ~mask);
    }
  }
};

// An 8x8 pattern, in phase with the page. It points to its periods rather
// than holding them, so that a painter made of it is a few scalars the
// compiler keeps in registers (an array indexed by the row would put the
// whole painter, its box too, in memory).
struct PatternWriter {
  uint8_t* pixels;
  ptrdiff_t stride;
  const uint64_t* period;

  PatternWriter(Surface& page, const PatternPeriods& periods)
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

// A brush of one colour: a pattern with no bit set or every bit set, or ink
// and paper alike. -1 for any other.
inline int PlainColour(const Brush& brush) {
  if (brush.ink == brush.paper) return brush.ink;
  bool all = true, none = true;
  for (int r = 0; r < 8; ++r) {
    all &= brush.pattern[r] == 0xFF;
    none &= brush.pattern[r] == 0;
  }
  return all ? brush.ink : none ? brush.paper : -1;
}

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
// joins the call's.
template <typename Writer, typename Draw>
void Paint(Target& t, const Rect& bounds, const Writer& writer, Draw&& draw) {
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

// For shapes that cut their pixels to the clip themselves (lines): a
// painter that takes them as they are, then its box joins the call's.
template <typename Writer, typename Draw>
void PaintPrecut(Target& t, const Writer& writer, Draw&& draw) {
  Painter<Writer, false> painter(writer, t.Clip());
  const Reported<decltype(painter)> report{t, painter};
  draw(painter);
}

// The same with the brush's writer: one colour, or the pattern.
template <typename Draw>
void PaintBrush(Target& t, const Rect& bounds, const Brush& brush, Draw&& draw) {
  Surface& page = *t.view().page;
  if (const int colour = PlainColour(brush); colour >= 0)
    Paint(t, bounds, SolidWriter(page, static_cast<uint8_t>(colour)), draw);
  else
    Paint(t, bounds, PatternWriter(page, PatternPeriods(brush)), draw);
}

// Two painters clipped alike, for shapes that give each row its outline in
// the pen's colour and its inside in the brush: draw(pen, fill).
template <typename Draw>
void PaintOutlined(Target& t, const Rect& bounds, uint8_t pen, const Brush& brush, Draw&& draw) {
  Surface& page = *t.view().page;
  const SolidWriter outline(page, pen);
  const auto both = [&](auto fill_writer) {
    const Rect& clip = t.Clip();
    if (bounds.Empty() || bounds.Intersect(clip).Empty()) return;
    using Fill = decltype(fill_writer);
    if (Holds(clip, bounds)) {
      Painter<SolidWriter, false> p(outline, clip);
      Painter<Fill, false> f(fill_writer, clip);
      const Reported<decltype(p)> pen_report{t, p};
      const Reported<decltype(f)> fill_report{t, f};
      draw(p, f);
    } else {
      Painter<SolidWriter, true> p(outline, clip);
      Painter<Fill, true> f(fill_writer, clip);
      const Reported<decltype(p)> pen_report{t, p};
      const Reported<decltype(f)> fill_report{t, f};
      draw(p, f);
    }
  };
  if (const int colour = PlainColour(brush); colour >= 0)
    both(SolidWriter(page, static_cast<uint8_t>(colour)));
  else
    both(PatternWriter(page, PatternPeriods(brush)));
}

}  // namespace graph
