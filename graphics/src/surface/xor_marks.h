// XOR without gathering pixels. A call in XOR mode changes each of its
// pixels once, however many of its lines cross there. Its painter's writer
// only marks pixels, one bit each, in a bitmap over the part of the clip
// the call can reach; as the call ends, Apply() XORs each marked pixel once,
// row by row, eight pixels a store.
//
// The bitmap's size is bounded by the clip, never by the length of the
// path, and it is taken before any pixel changes: a call that cannot have
// it changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/status.h"
#include "surface/bitmap.h"
#include "surface/surface.h"

namespace graph {

class XorMarks {
 public:
  // Marks for the pixels of `area` (inside the page, not empty); a kNoMemory
  // failure when the bitmap cannot be had.
  static Result<XorMarks> For(Surface& page, const Rect& area, uint32_t colour);

  // The painter's writer: it marks, and changes no pixel.
  struct Writer {
    Bitmap::Bits marks;

    void Span(int y, int x0, int x1) const { marks.SetRun(y, x0, x1); }
    void Dot(int x, int y) const { marks.Set(x, y); }
  };
  Writer writer() const { return {marks_.bits()}; }

  // XORs every marked pixel with the colour, once: an index, or on a
  // true-colour page the colour's 24 bits.
  void Apply() const;

 private:
  void ApplyTrueColour() const;

  XorMarks(Surface& page, Bitmap marks, uint32_t colour)
      : page_(&page), marks_(std::move(marks)), colour_(colour) {}

  Surface* page_;
  Bitmap marks_;
  uint32_t colour_;
};

}  // namespace graph
