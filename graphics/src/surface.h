// The drawing surface: a block of 8-bit palette indices, and the palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "graph/offscreen.h"

namespace graph {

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

using Palette = std::array<Rgb, 256>;

// 0 black, 1-14 the classic colours, 15 white; 16-255 a fixed spread of colours.
const Palette& DefaultPalette();

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint8_t, ZeroedAllocator<uint8_t>> pixels;  // row-major, width * height
  // The colour each index is shown in. It travels with the pixels: whoever
  // shows the surface (the window, GetSurfaceView) reads both under one lock.
  Palette palette = DefaultPalette();

  Surface() = default;
  Surface(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
  uint8_t At(int x, int y) const { return Row(y)[x]; }
  void Put(int x, int y, uint8_t c) {
    if (Contains(x, y)) Row(y)[x] = c;
  }
};

}  // namespace graph
