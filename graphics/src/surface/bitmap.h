// One bit per pixel of a rectangle of a page, all clear at first: the pixels
// a flood fill has filled, or those a call in XOR mode has marked. Its memory
// is the system's zeroed pages, which cost nothing until a bit is set in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/status.h"
#include "surface/surface.h"

namespace graph {

class Bitmap {
 public:
  // The bits of the pixels of `area` (not empty), all clear; a kNoMemory
  // failure when they cannot be had.
  static Result<Bitmap> Cleared(const Rect& area);

  // The bits as a shape's loop uses them: a few scalars, which the compiler
  // keeps in registers. Coordinates are the page's, inside the area.
  struct Bits {
    uint64_t* words;
    size_t per_row;  // words a row
    int left, top;

    uint64_t* Row(int y) const { return words + static_cast<size_t>(y - top) * per_row; }
    bool Test(int x, int y) const {
      const auto i = static_cast<size_t>(x - left);
      return (Row(y)[i / 64] >> (i % 64)) & 1;
    }
    void Set(int x, int y) const {
      const auto i = static_cast<size_t>(x - left);
      Row(y)[i / 64] |= uint64_t{1} << (i % 64);
    }
    // Pixels x0..x1 (x0 <= x1) of row y.
    void SetRun(int y, int x0, int x1) const {
      uint64_t* row = Row(y);
      const auto first = static_cast<size_t>(x0 - left), last = static_cast<size_t>(x1 - left);
      if (first == last) {  // a corridor's pixel
        row[first / 64] |= uint64_t{1} << (first % 64);
        return;
      }
      const uint64_t head = ~uint64_t{0} << (first % 64), tail = ~uint64_t{0} >> (63 - last % 64);
      if (first / 64 == last / 64) {
        row[first / 64] |= head & tail;
        return;
      }
      row[first / 64] |= head;
      for (size_t w = first / 64 + 1; w < last / 64; ++w) row[w] = ~uint64_t{0};
      row[last / 64] |= tail;
    }
  };
  Bits bits() const { return {words_.get(), per_row_, area_.left, area_.top}; }

  const Rect& Area() const { return area_; }

 private:
  struct Free {
    void operator()(uint64_t* p) const;
  };
  Bitmap(const Rect& area, size_t per_row, uint64_t* words)
      : area_(area), per_row_(per_row), words_(words) {}

  Rect area_;
  size_t per_row_;
  std::unique_ptr<uint64_t, Free> words_;
};

}  // namespace graph
