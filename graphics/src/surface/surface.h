// A page: a block of 8-bit palette indices. The colours they are shown in
// are the library's palette (palette.h), kept apart from the pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace graph {

// A rectangle of a page with both corners included; empty when right < left
// or bottom < top.
struct Rect {
  int left = 0, top = 0, right = -1, bottom = -1;

  bool Empty() const { return right < left || bottom < top; }
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  Rect Intersect(const Rect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  // The smallest rectangle holding both.
  Rect Union(const Rect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
};

// Storage for pixels that starts out zero without being written: fresh pages
// of the system's zeroed memory cost nothing until they are drawn on.
template <typename T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <typename U>
  ZeroedAllocator(const ZeroedAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  // Value-initialising an element is a no-op: calloc has zeroed it already.
  template <typename U>
  void construct(U*) {}
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) = default;
};

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint8_t, ZeroedAllocator<uint8_t>> pixels;  // row-major, width * height

  Surface() = default;
  Surface(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Rect Whole() const { return Rect{0, 0, width - 1, height - 1}; }
  uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
  uint8_t At(int x, int y) const { return Row(y)[x]; }
};

}  // namespace graph
