// The window thread's own copy of the library's surface, from which it paints
// the window without touching the library's surface.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "surface.h"

namespace graph::desktop {

class SurfaceCopy {
 public:
  // A black copy of a `width` x `height` surface, with the library's palette.
  // Rows take memory only once a drawing has changed them.
  SurfaceCopy(int width, int height);
  ~SurfaceCopy();
  SurfaceCopy(const SurfaceCopy&) = delete;
  SurfaceCopy& operator=(const SurfaceCopy&) = delete;

  bool Ok() const { return surface_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const uint8_t* Row(int y) const {
    return written_[y] ? pixels_ + static_cast<size_t>(y) * width_ : black_.data();
  }
  const SDL_Palette& Palette() const { return *surface_->format->palette; }
  // All of it as an SDL surface, for blits.
  SDL_Surface* AsSdlSurface() const { return surface_; }

  // Brings the copy up to date with `from`, which has the same size, and
  // returns the rectangle that holds every pixel that changed (empty when none
  // did), so that only that part of the window is painted again. A changed
  // palette changes how every pixel looks: then it is the whole surface.
  SDL_Rect Update(const graph::Surface& from);

 private:
  void ShowPalette(const graph::Palette& palette);

  int width_, height_;
  uint8_t* pixels_;  // zero pages from the system until written
  SDL_Surface* surface_ = nullptr;
  std::vector<bool> written_;
  std::vector<uint8_t> black_;
  graph::Palette palette_{};  // as last given to SDL
};

}  // namespace graph::desktop
