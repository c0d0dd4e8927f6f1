#include "desktop/sdl_painter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

#ifdef GRAPH_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace graph::desktop {

namespace {

// Through SDL's window surface: SDL keeps a window-sized framebuffer and
// converts the indices into it on every blit.
class SurfacePainter final : public Painter {
 public:
  explicit SurfacePainter(SDL_Window* window) : window_(window) {}
  ~SurfacePainter() override {
    if (source_ != nullptr) SDL_FreeSurface(source_);  // leaves the copy's pixels alone
  }

  void Paint(const SurfaceCopy& copy, const Rect& area) override {
    SDL_Surface* target = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (target == nullptr || !Wrap(copy)) return;
    const bool whole = area.w == copy.Width() && area.h == copy.Height();
    if (whole && (target->w > copy.Width() || target->h > copy.Height())) Black(target);
    SDL_Rect from{area.x, area.y, area.w, area.h}, to = from;
    SDL_BlitSurface(source_, &from, target, &to);
    if (whole)
      SDL_UpdateWindowSurface(window_);
    else
      SDL_UpdateWindowSurfaceRects(window_, &from, 1);
  }

  void Clear() override {
    if (SDL_Surface* target = SDL_GetWindowSurface(window_)) {
      Black(target);
      SDL_UpdateWindowSurface(window_);
    }
  }

 private:
  static void Black(SDL_Surface* s) { SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0)); }

  // The copy as an SDL surface over its own pixels, in its palette.
  bool Wrap(const SurfaceCopy& copy) {
    if (wrapped_ != &copy) {
      if (source_ != nullptr) SDL_FreeSurface(source_);
      wrapped_ = &copy;
      source_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(copy.Pixels()),
                                                   copy.Width(), copy.Height(), 8, copy.Stride(),
                                                   SDL_PIXELFORMAT_INDEX8);
      version_ = copy.ColoursVersion() - 1;
    }
    if (source_ == nullptr) return false;
    if (version_ == copy.ColoursVersion()) return true;
    version_ = copy.ColoursVersion();
    SDL_Color colours[256];
    for (size_t i = 0; i < copy.Colours().size(); ++i) {
      const Rgb& c = copy.Colours()[i];
      colours[i] = SDL_Color{c.r, c.g, c.b, 255};
    }
    SDL_SetPaletteColors(source_->format->palette, colours, 0, 256);
    return true;
  }

  SDL_Window* window_;
  const SurfaceCopy* wrapped_ = nullptr;
  SDL_Surface* source_ = nullptr;
  uint32_t version_ = 0;  // of the colours source_ has
};

#ifdef GRAPH_HAVE_X11

// Display errors: Xlib's error handler is one for the whole process and gets
// no context, and SDL talks to the server over more than one connection of
// its own, so while the window system runs every report is dropped. The
// handler found before is kept here and put back when it stops.
std::atomic<XErrorHandler> handler_before{nullptr};

int DropDisplayErrors(Display*, XErrorEvent*) {
  return 0;
}

// Straight to the X server, a band of rows at a time, on SDL's own display
// connection (this thread is the only one that uses it). The window's
// background is black, so the server itself blacks out what lies beyond the
// surface and what it uncovers before the repaint arrives.
class X11Painter final : public Painter {
 public:
  static constexpr int kBandRows = 8;

  static std::unique_ptr<Painter> Create(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* display = info.info.x11.display;
    const Window id = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, id, &attributes)) return nullptr;
    const Visual* visual = attributes.visual;
    // A direct-colour window gets a linear colour map from SDL, which makes
    // its pixel values those of true colour.
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) return nullptr;
    for (unsigned long mask : {visual->red_mask, visual->green_mask, visual->blue_mask})
      if (std::popcount(mask) > 8 || std::popcount(mask) == 0) return nullptr;

    std::unique_ptr<X11Painter> p(new X11Painter(display, id, attributes.visual, attributes.depth));
    // A trial band: this server must take 32-bit pixels for this visual.
    if (!p->MakeBand(1)) return nullptr;
    p->gc_ = XCreateGC(display, id, 0, nullptr);
    p->masks_[0] = visual->red_mask;
    p->masks_[1] = visual->green_mask;
    p->masks_[2] = visual->blue_mask;
    XSetWindowBackground(display, id, p->Pixel(0, 0, 0));
    return p;
  }

  ~X11Painter() override {
    FreeBand();
    if (gc_ != nullptr) XFreeGC(display_, gc_);
  }

  void Paint(const SurfaceCopy& copy, const Rect& area) override {
    if ((band_ == nullptr || band_->width != copy.Width()) && !MakeBand(copy.Width())) return;
    if (palette_ != &copy.Colours() || palette_version_ != copy.ColoursVersion()) MapPalette(copy);
    for (int top = area.y; top < area.y + area.h; top += kBandRows) {
      const int rows = std::min(kBandRows, area.y + area.h - top);
      for (int y = 0; y < rows; ++y) {
        const uint8_t* from = copy.Row(top + y) + area.x;
        uint32_t* to = band_rows_.data() + static_cast<size_t>(y) * (band_->bytes_per_line / 4);
        for (int x = 0; x < area.w; ++x) to[x] = pixels_[from[x]];
      }
      XPutImage(display_, window_, gc_, band_, 0, 0, area.x, top, area.w, rows);
    }
    XFlush(display_);
  }

  // The server paints the background as it maps the window.
  void Clear() override {}

 private:
  X11Painter(Display* display, Window window, Visual* visual, int depth)
      : display_(display), window_(window), visual_(visual), depth_(depth) {}

  // The band that rows go through: kBandRows rows of `width` pixels.
  bool MakeBand(int width) {
    FreeBand();
    band_ = XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, width, kBandRows, 32, 0);
    if (band_ != nullptr && band_->bits_per_pixel != 32) FreeBand();
    if (band_ == nullptr) return false;
    band_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    band_rows_.assign(static_cast<size_t>(band_->bytes_per_line / 4) * kBandRows, 0);
    band_->data = reinterpret_cast<char*>(band_rows_.data());
    return true;
  }

  void FreeBand() {
    if (band_ == nullptr) return;
    band_->data = nullptr;  // the rows belong to band_rows_
    XDestroyImage(band_);
    band_ = nullptr;
  }

  // The pixel value of an 8-bit-per-channel colour in this visual.
  uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b) const {
    uint32_t pixel = 0;
    const uint8_t channel[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
      const int bits = std::popcount(masks_[i]);
      pixel |= static_cast<uint32_t>(channel[i] >> (8 - bits)) << std::countr_zero(masks_[i]);
    }
    return pixel;
  }

  void MapPalette(const SurfaceCopy& copy) {
    const Palette& palette = copy.Colours();
    palette_ = &palette;
    palette_version_ = copy.ColoursVersion();
    for (size_t i = 0; i < palette.size(); ++i)
      pixels_[i] = Pixel(palette[i].r, palette[i].g, palette[i].b);
  }

  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_ = nullptr;
  XImage* band_ = nullptr;
  std::vector<uint32_t> band_rows_;
  unsigned long masks_[3] = {};
  const Palette* palette_ = nullptr;
  uint32_t palette_version_ = 0;
  uint32_t pixels_[256] = {};
};

#endif

}  // namespace

DisplayErrorsIgnored::DisplayErrorsIgnored() {
#ifdef GRAPH_HAVE_X11
  handler_before.store(XSetErrorHandler(DropDisplayErrors));
#endif
}

DisplayErrorsIgnored::~DisplayErrorsIgnored() {
#ifdef GRAPH_HAVE_X11
  XSetErrorHandler(handler_before.exchange(nullptr));
#endif
}

std::unique_ptr<Painter> PainterFor(SDL_Window* window) {
#ifdef GRAPH_HAVE_X11
  if (std::unique_ptr<Painter> p = X11Painter::Create(window)) return p;
#endif
  return std::make_unique<SurfacePainter>(window);
}

}  // namespace graph::desktop
