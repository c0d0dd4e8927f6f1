// Which parts of a page drawing has changed, as tiles of kTileWidth x
// kTileHeight pixels: a bit a tile, a row of tiles in whole words. A call
// marks the box of each painter as it finishes (a few word stores, never
// one a pixel); a line, a polyline's lines and a large curve mark the tiles
// along them, not the rectangle they span.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "surface/surface.h"

namespace graph {

class TileMarks {
 public:
  static constexpr int kTileWidth = 64;
  static constexpr int kTileHeight = 16;

  TileMarks() = default;
  // Marks for a `width` x `height` page, none set.
  TileMarks(int width, int height)
      : columns_((width + kTileWidth - 1) / kTileWidth),
        rows_((height + kTileHeight - 1) / kTileHeight),
        words_((columns_ + 63) / 64),
        bits_(static_cast<size_t>(words_) * rows_, 0) {}

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // Marks the tiles `box` (page coordinates, inside the page) touches.
  void Mark(const Rect& box) {
    if (box.Empty()) return;
    any_ = true;
    const int c0 = box.left / kTileWidth, c1 = box.right / kTileWidth;
    const int r0 = box.top / kTileHeight, r1 = box.bottom / kTileHeight;
    if (c0 / 64 == c1 / 64) {  // one word a row, the usual case
      const uint64_t bits = Run(c0 % 64, c1 % 64);
      uint64_t* word = bits_.data() + static_cast<size_t>(r0) * words_ + c0 / 64;
      for (int r = r0; r <= r1; ++r, word += words_) *word |= bits;
      return;
    }
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) Set(c, r);
  }

  // Marks the tile of the pixel (x, y) (page coordinates, inside the page):
  // one word, for the calls made a pixel at a time.
  void MarkPixel(int x, int y) {
    any_ = true;
    const unsigned column = static_cast<unsigned>(x) / kTileWidth;
    const unsigned row = static_cast<unsigned>(y) / kTileHeight;
    bits_[static_cast<size_t>(row) * words_ + column / 64] |= uint64_t{1} << (column % 64);
  }

  // Marks the tiles of a line from (ax, ay) to (bx, by) that lie in `box`
  // (the line's pixels, page coordinates), each of its pixels at most
  // `reach` from the straight line between the two: piece by piece along it.
  void MarkAlong(int ax, int ay, int bx, int by, int reach, const Rect& box) {
    if (box.Empty()) return;
    const int dx = bx - ax, dy = by - ay;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Pieces as long as a tile is high, so that a steep piece marks no more
    // than a few tiles and a flat one a row of them.
    constexpr int kPiece = kTileHeight;
    if (steps <= kPiece) return Mark(box);
    const int pieces = (steps + kPiece - 1) / kPiece;
    const int r = reach + 1;  // a pixel is within half a step of the straight line
    int px = ax, py = ay;
    for (int i = 1; i <= pieces; ++i) {
      const int qx = ax + static_cast<int>(static_cast<int64_t>(dx) * i / pieces);
      const int qy = ay + static_cast<int>(static_cast<int64_t>(dy) * i / pieces);
      Mark(Rect{std::min(px, qx) - r, std::min(py, qy) - r, std::max(px, qx) + r,
                std::max(py, qy) + r}
               .Intersect(box));
      px = qx;
      py = qy;
    }
  }

  bool Marked(int column, int row) const {
    return (bits_[Index(column, row)] >> (column % 64)) & 1;
  }

  // Adds `other`'s marks (of a page of the same size) to these.
  void Add(const TileMarks& other) {
    if (!other.any_) return;
    for (size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
    any_ = true;
  }
  void Clear() {
    if (!any_) return;
    std::fill(bits_.begin(), bits_.end(), 0);
    any_ = false;
  }

  // Calls each(rect) for rectangles (page coordinates, cut to a `width` x
  // `height` page) that together cover the marked tiles: runs of marked tiles
  // in a row of tiles, joined with the same run of the rows below.
  template <typename Each>
  void ForEachArea(int width, int height, Each&& each) const {
    if (!any_) return;
    std::vector<uint8_t> done(static_cast<size_t>(columns_) * rows_, 0);
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < columns_; ++c) {
        if (!Marked(c, r) || done[static_cast<size_t>(r) * columns_ + c]) continue;
        int end = c;
        while (end + 1 < columns_ && Marked(end + 1, r)) ++end;
        int below = r;
        while (below + 1 < rows_ && SameRun(c, end, below + 1)) ++below;
        for (int rr = r; rr <= below; ++rr)
          std::fill_n(done.begin() + static_cast<ptrdiff_t>(rr) * columns_ + c, end - c + 1, 1);
        each(Rect{c * kTileWidth, r * kTileHeight, std::min((end + 1) * kTileWidth, width) - 1,
                  std::min((below + 1) * kTileHeight, height) - 1});
        c = end;
      }
    }
  }

 private:
  static uint64_t Run(int from, int to) {
    const uint64_t upto = to == 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
    return upto & ~((uint64_t{1} << from) - 1);
  }
  size_t Index(int column, int row) const {
    return static_cast<size_t>(row) * words_ + column / 64;
  }
  void Set(int column, int row) { bits_[Index(column, row)] |= uint64_t{1} << (column % 64); }
  // Whether row `row` has exactly tiles c0..c1 marked of c0 - 1 .. c1 + 1.
  bool SameRun(int c0, int c1, int row) const {
    for (int c = c0; c <= c1; ++c)
      if (!Marked(c, row)) return false;
    return (c0 == 0 || !Marked(c0 - 1, row)) && (c1 + 1 == columns_ || !Marked(c1 + 1, row));
  }

  int columns_ = 0, rows_ = 0, words_ = 0;
  std::vector<uint64_t> bits_;
  bool any_ = false;
};

}  // namespace graph
