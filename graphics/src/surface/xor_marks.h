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
#include <memory>

#include "surface/surface.h"

namespace graph {

class XorMarks {
 public:
  // Marks for the pixels of `area` (inside the page, not empty). Throws
  // std::bad_alloc when the bitmap cannot be had.
  XorMarks(Surface& page, const Rect& area, uint8_t colour);

  // The painter's writer: it marks, and changes no pixel.
  struct Writer {
    uint64_t* bits;
    size_t words;  // a row's
    int left, top;

    void Span(int y, int x0, int x1) const {
      uint64_t* row = bits + static_cast<size_t>(y - top) * words;
      const auto first = static_cast<size_t>(x0 - left), last = static_cast<size_t>(x1 - left);
      const uint64_t head = ~uint64_t{0} << (first % 64), tail = ~uint64_t{0} >> (63 - last % 64);
      if (first / 64 == last / 64) {
        row[first / 64] |= head & tail;
        return;
      }
      row[first / 64] |= head;
      for (size_t w = first / 64 + 1; w < last / 64; ++w) row[w] = ~uint64_t{0};
      row[last / 64] |= tail;
    }
    void Dot(int x, int y) const {
      const auto i = static_cast<size_t>(x - left);
      bits[static_cast<size_t>(y - top) * words + i / 64] |= uint64_t{1} << (i % 64);
    }
  };
  Writer writer() const { return {bits_.get(), words_, area_.left, area_.top}; }

  // XORs every marked pixel with the colour, once.
  void Apply() const;

 private:
  struct Free {
    void operator()(uint64_t* p) const;
  };
  Surface& page_;
  Rect area_;
  uint8_t colour_;
  size_t words_;
  std::unique_ptr<uint64_t, Free> bits_;  // zeroed pages cost nothing until marked
};

}  // namespace graph
