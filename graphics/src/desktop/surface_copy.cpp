#include "desktop/surface_copy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace graph::desktop {

SurfaceCopy::SurfaceCopy(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * height, 1))),
      written_(height, false),
      black_(width, 0) {
  if (pixels_ == nullptr) return;
  surface_ =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels_, width, height, 8, width, SDL_PIXELFORMAT_INDEX8);
  if (surface_ == nullptr) return;
  ShowPalette(DefaultPalette());
}

void SurfaceCopy::ShowPalette(const graph::Palette& palette) {
  palette_ = palette;
  SDL_Color colours[256];
  for (size_t i = 0; i < palette.size(); ++i)
    colours[i] = SDL_Color{palette[i].r, palette[i].g, palette[i].b, 255};
  SDL_SetPaletteColors(surface_->format->palette, colours, 0, 256);  // bumps its version
}

SurfaceCopy::~SurfaceCopy() {
  if (surface_ != nullptr) SDL_FreeSurface(surface_);  // leaves the pixels alone
  std::free(pixels_);
}

SDL_Rect SurfaceCopy::Update(const graph::Surface& from) {
  const bool recoloured = std::memcmp(from.palette.data(), palette_.data(), sizeof palette_) != 0;
  if (recoloured) ShowPalette(from.palette);
  int left = width_, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* source = from.Row(y);
    const uint8_t* now = Row(y);
    if (std::memcmp(source, now, width_) == 0) continue;
    int first = 0, last = width_ - 1;
    while (source[first] == now[first]) ++first;
    while (source[last] == now[last]) --last;
    written_[y] = true;  // an unwritten row is zeros in memory too
    std::memcpy(pixels_ + static_cast<size_t>(y) * width_ + first, source + first,
                last - first + 1);
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  if (recoloured) return SDL_Rect{0, 0, width_, height_};
  if (top < 0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace graph::desktop
