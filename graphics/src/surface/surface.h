// A page: a block of pixels of one of two kinds, chosen when it is made.
// - A palette page holds 8-bit palette indices; the colours they are shown
//   in are the library's palette (palette.h), kept apart from the pixels.
// - A true-colour page holds 32-bit colours, 0x00RRGGBB.
// Code that works on either kind is a template on the pixel type (uint8_t or
// uint32_t), picked once per call with WithPixel below.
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
  bool true_colour = false;
  std::vector<uint8_t, ZeroedAllocator<uint8_t>> pixels;  // palette pages: width * height indices
  std::vector<uint32_t, ZeroedAllocator<uint32_t>> rgb;   // true-colour pages: width * height

  Surface() = default;
  // A palette page, or with `colours` true a true-colour one, all zero (black).
  Surface(int w, int h, bool colours = false) : width(w), height(h), true_colour(colours) {
    const auto n = static_cast<std::size_t>(w) * h;
    if (colours)
      rgb.resize(n);
    else
      pixels.resize(n);
  }

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Rect Whole() const { return Rect{0, 0, width - 1, height - 1}; }
  // Palette pages' rows.
  uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
  uint8_t At(int x, int y) const { return Row(y)[x]; }

  // The pixels as type T: uint8_t on a palette page, uint32_t on a true-colour one.
  template <typename T>
  T* Data() {
    if constexpr (sizeof(T) == 1)
      return pixels.data();
    else
      return rgb.data();
  }
  template <typename T>
  const T* Data() const {
    if constexpr (sizeof(T) == 1)
      return pixels.data();
    else
      return rgb.data();
  }
  template <typename T>
  T* RowOf(int y) {
    return Data<T>() + static_cast<std::size_t>(y) * width;
  }
  template <typename T>
  const T* RowOf(int y) const {
    return Data<T>() + static_cast<std::size_t>(y) * width;
  }
  // A pixel's value, of either kind: an index, or 0x00RRGGBB.
  uint32_t Value(int x, int y) const {
    return true_colour ? RowOf<uint32_t>(y)[x] : RowOf<uint8_t>(y)[x];
  }
};

// Calls f(T{}) with T the page's pixel type: the one place a call picks the
// code for its kind of page, once.
template <typename F>
decltype(auto) WithPixel(const Surface& page, F&& f) {
  if (page.true_colour) return f(uint32_t{});
  return f(uint8_t{});
}

}  // namespace graph
