#include "raster/flood_fill.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "surface/bitmap.h"
#include "surface/byte_mask.h"
#include "surface/painter.h"

namespace graph {

namespace {

static_assert(std::endian::native == std::endian::little, "the row scans read bytes as words");

// Row scans, eight pixels at a time, after a look at the nearest pixels:
// in a corridor one pixel wide the answer is next door, and a call of
// memchr or a word's setting-up would cost more than the pixel.

// The first x in [from, to] whose pixel is `c`, or to + 1.
int FindSame(const uint8_t* row, int from, int to, uint8_t c) {
  if (from > to) return to + 1;
  if (row[from] == c) return from;
  if (from == to) return to + 1;
  if (row[from + 1] == c) return from + 1;
  const void* at = std::memchr(row + from, c, static_cast<size_t>(to - from + 1));
  return at ? static_cast<int>(static_cast<const uint8_t*>(at) - row) : to + 1;
}

// The first x in [from, to] whose pixel is not `c`, or to + 1.
int FindOther(const uint8_t* row, int from, int to, uint8_t c) {
  if (from <= to && row[from] != c) return from;
  int x = from;
#ifdef __SSE2__
  // Long runs of border (the walls between corridors), 64 pixels a step.
  const __m128i same16 = _mm_set1_epi8(static_cast<char>(c));
  const auto equal = [&](int at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), same16);
  };
  for (; x + 64 <= to + 1; x += 64) {
    const __m128i all = _mm_and_si128(_mm_and_si128(equal(x), equal(x + 16)),
                                      _mm_and_si128(equal(x + 32), equal(x + 48)));
    if (_mm_movemask_epi8(all) != 0xFFFF) break;
  }
#endif
  const uint64_t same = Repeat(c);
  for (; x + 8 <= to + 1; x += 8) {
    uint64_t v;
    std::memcpy(&v, row + x, 8);
    if (v != same) return x + std::countr_zero(v ^ same) / 8;
  }
  for (; x <= to; ++x)
    if (row[x] != c) return x;
  return to + 1;
}

// The last x in [to, from], looking left from `from`, whose pixel is `c`, or to - 1.
int FindSameLeft(const uint8_t* row, int from, int to, uint8_t c) {
  if (from < to) return to - 1;
  if (row[from] == c) return from;
  if (from == to) return to - 1;
  if (row[from - 1] == c) return from - 1;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  const uint64_t same = Repeat(c);
  int x = from;
  for (; x - 7 >= to; x -= 8) {
    uint64_t v;
    std::memcpy(&v, row + x - 7, 8);
    v ^= same;  // zero bytes where the pixel is c
    const uint64_t zeros = ~(((v & kLow7) + kLow7) | v) & kHigh;
    if (zeros != 0) return x - 7 + (63 - std::countl_zero(zeros)) / 8;
  }
  for (; x >= to; --x)
    if (row[x] == c) return x;
  return to - 1;
}

// The same on a true-colour page, pixel by pixel.
int FindSame(const uint32_t* row, int from, int to, uint32_t c) {
  for (int x = from; x <= to; ++x)
    if (row[x] == c) return x;
  return to + 1;
}
int FindOther(const uint32_t* row, int from, int to, uint32_t c) {
  for (int x = from; x <= to; ++x)
    if (row[x] != c) return x;
  return to + 1;
}
int FindSameLeft(const uint32_t* row, int from, int to, uint32_t c) {
  for (int x = from; x >= to; --x)
    if (row[x] == c) return x;
  return to - 1;
}

// A span still to fill: a whole run of row y; the part of row y its finder
// looked at (from..to), where every run was found and needs no looking for
// again; and the part of row py, the finder's row, likewise done with: the
// finder's own run and the part of its row its own finder looked at.
struct Span {
  int y, left, right;
  int from, to;
  int py, pleft, pright;
};

// Fills from (x, y), page coordinates inside the clip, whose pixel is not
// `border`, marking each span filled in `filled`, on a page of pixels T.
// Throws std::bad_alloc when the spans still to fill do not fit in memory.
template <typename T>
void Fill(Target& t, Bitmap::Bits filled, int x, int y, T border, const Brush& brush) {
  const Rect clip = t.Clip();
  const Surface& page = t.Page();
  std::vector<Span> todo;
  {
    const T* row = page.RowOf<T>(y);
    todo.push_back({y, FindSameLeft(row, x, clip.left, border) + 1,
                    FindSame(row, x, clip.right, border) - 1, 0, -1, y, 0, -1});
  }
  // Gives found() every run of row ny that meets [from, to], each extended to its ends.
  const auto scan = [&](const Span& s, int ny, int from, int to, auto&& found) GRAPH_INLINE_LAMBDA {
    if (from > to) return;
    const T* row = page.RowOf<T>(ny);
    // The runs found here need not look again at s's run, nor at what s's finder looked at.
    const bool looked = s.from <= s.to;
    const int done_left = looked ? std::min(s.left, s.from) : s.left;
    const int done_right = looked ? std::max(s.right, s.to) : s.right;
    for (int at = from; at <= to;) {
      at = FindOther(row, at, to, border);
      if (at > to) break;
      const int left = at == from ? FindSameLeft(row, at, clip.left, border) + 1 : at;
      const int right = FindSame(row, at, clip.right, border) - 1;
      // Runs never overlap, so one bit tells whether this one is done.
      if (!filled.Test(at, ny)) found({ny, left, right, from, to, s.y, done_left, done_right});
      at = right + 2;
    }
  };
  // Every span found lies inside the clip: the painter takes them as they are.
  PaintBrushOf<T>(t, clip, brush, [&](auto& into) {
    Working work(into);
    auto& painter = work.p;
    while (!todo.empty()) {
      Span s = todo.back();
      todo.pop_back();
      if (filled.Test(s.left, s.y)) continue;  // reached twice before it was filled
      // The first run each span finds is followed at once, without the
      // stack (nothing was filled since it was found to be unfilled); the
      // others wait on it. A corridor is walked in this loop.
      for (;;) {
        filled.SetRun(s.y, s.left, s.right);
        if (s.left == s.right) {
          painter.Dot(s.left, s.y);
          // A corridor one pixel wide along a column: found from the
          // pixel above (or below), whose row is done with here; when the
          // row beyond holds just this column's pixel between two of the
          // border, that pixel is the only run to follow.
          const int x = s.left, ny = 2 * s.y - s.py;
          if ((ny == s.y - 1 || ny == s.y + 1) && s.pleft <= x && s.pright >= x && ny >= clip.top &&
              ny <= clip.bottom) {
            const T* row = page.RowOf<T>(ny);
            if (row[x] != border && (x == clip.left || row[x - 1] == border) &&
                (x == clip.right || row[x + 1] == border)) {
              if (filled.Test(x, ny)) break;
              s = {ny, x, x, x, x, s.y, x, x};
              continue;
            }
          }
        } else {
          painter.Span(s.y, s.left, s.right);
        }
        Span next;
        bool have = false;
        const auto found = [&](const Span& run) GRAPH_INLINE_LAMBDA {
          if (have)
            todo.push_back(run);
          else
            next = run, have = true;
        };
        const auto side = [&](int ny) GRAPH_INLINE_LAMBDA {
          if (ny < clip.top || ny > clip.bottom) return;
          if (ny == s.py) {  // the finder's row: only beyond what is done with there
            scan(s, ny, s.left, std::min(s.right, s.pleft - 1), found);
            scan(s, ny, std::max(s.left, s.pright + 1), s.right, found);
          } else {
            scan(s, ny, s.left, s.right, found);
          }
        };
        side(s.y - 1);
        side(s.y + 1);
        if (!have) break;
        s = next;
      }
    }
  });
}

}  // namespace

Status FloodFillRegion(Target& t, int x, int y, uint32_t border, const Brush& brush) {
  x = t.X(x), y = t.Y(y);
  const Rect clip = t.Clip();
  if (!clip.Contains(x, y)) return {};
  const Surface& page = t.Page();
  if (page.Value(x, y) == border) return {};

  // One bit per pixel of the clip: set once the pixel's span is filled.
  const Result<Bitmap> bitmap = Bitmap::Cleared(clip);
  if (!bitmap.Ok()) return bitmap.Error();
  const Bitmap::Bits filled = bitmap.Value().bits();
  try {
    WithPixel(page, [&](auto pixel) {
      using T = decltype(pixel);
      Fill<T>(t, filled, x, y, static_cast<T>(border), brush);
    });
  } catch (const std::bad_alloc&) {  // what was filled by then stays
    return Status(Failure::kNoMemory, "no memory for the spans of the flood fill");
  }
  return {};
}

}  // namespace graph
