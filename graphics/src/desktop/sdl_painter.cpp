#include "desktop/sdl_painter.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#ifdef GRAPH_HAVE_X11
#include <SDL_syswm.h>

#include "desktop/x11_painter.h"
#endif

namespace graph::desktop {

namespace {

// Through SDL's window surface: SDL keeps a window-sized framebuffer and
// converts the indices, or the true colours, into it on every blit.
class SurfacePainter final : public WindowPainter {
 public:
  SurfacePainter(SDL_Window* window, int scale) : window_(window), scale_(scale) {}
  ~SurfacePainter() override {
    if (source_ != nullptr) SDL_FreeSurface(source_);  // leaves the copy's pixels alone
  }

  void Paint(const SurfaceCopy& copy, const Rect& requested) override {
    SDL_Surface* target = SDL_GetWindowSurface(window_);  // a new one after a resize
    // New colours change how every pixel looks.
    const bool recoloured = wrapped_ != &copy || version_ != copy.ColoursVersion();
    if (target == nullptr || !Wrap(copy)) return Unpaintable();
    const Rect area = recoloured ? copy.Whole() : requested.Intersect(copy.Whole());
    if (area.Empty()) return;
    const int w = area.right - area.left + 1, h = area.bottom - area.top + 1;
    const bool whole = w == copy.Width() && h == copy.Height();
    if (whole && (target->w > copy.Width() * scale_ || target->h > copy.Height() * scale_))
      Black(target);
    SDL_Rect from{area.left, area.top, w, h};
    SDL_Rect to{area.left * scale_, area.top * scale_, w * scale_, h * scale_};
    // Each page pixel a block of whole pixels: the stretch picks the nearest.
    const int blitted = scale_ == 1 ? SDL_BlitSurface(source_, &from, target, &to)
                                    : SDL_BlitScaled(source_, &from, target, &to);
    if (blitted != 0) return Unpaintable();
    if (whole)
      SDL_UpdateWindowSurface(window_);
    else
      SDL_UpdateWindowSurfaceRects(window_, &to, 1);
  }

  void Clear() override {
    if (SDL_Surface* target = SDL_GetWindowSurface(window_)) {
      Black(target);
      SDL_UpdateWindowSurface(window_);
    }
  }

 private:
  static void Black(SDL_Surface* s) { SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0)); }

  // The copy as an SDL surface over its own pixels, in its palette; a
  // true-colour copy's pixels are SDL's 32-bit RGB format as they are.
  bool Wrap(const SurfaceCopy& copy) {
    if (wrapped_ != &copy) {
      if (source_ != nullptr) SDL_FreeSurface(source_);
      wrapped_ = &copy;
      source_ = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint8_t*>(copy.Pixels()), copy.Width(), copy.Height(),
          copy.TrueColour() ? 32 : 8, copy.Stride(),
          copy.TrueColour() ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_INDEX8);
      version_ = copy.ColoursVersion() - 1;
    }
    if (source_ == nullptr) return false;
    if (version_ == copy.ColoursVersion()) return true;
    version_ = copy.ColoursVersion();
    if (copy.TrueColour()) return true;
    SDL_Color colours[256];
    for (size_t i = 0; i < copy.Colours().size(); ++i) {
      const Rgb& c = copy.Colours()[i];
      colours[i] = SDL_Color{c.r, c.g, c.b, 255};
    }
    return SDL_SetPaletteColors(source_->format->palette, colours, 0, 256) == 0;
  }

  // Painting stopped: said once, on standard error, with SDL's reason.
  void Unpaintable() {
    if (said_unpaintable_) return;
    said_unpaintable_ = true;
    std::fprintf(stderr, "The drawing window cannot be painted: %s\n", SDL_GetError());
    std::fflush(stderr);
  }

  SDL_Window* window_;
  int scale_;
  const SurfaceCopy* wrapped_ = nullptr;
  SDL_Surface* source_ = nullptr;
  uint32_t version_ = 0;  // of the colours source_ has
  bool said_unpaintable_ = false;
};

#ifdef GRAPH_HAVE_X11
// The window's X11 display and id, where SDL shows it through X11.
bool X11Window(SDL_Window* window, Display*& display, Window& id) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  id = info.info.x11.window;
  return true;
}

// How long a window is given to be mapped, how long the window manager has
// to answer the request before it is made again, and how often the window
// is looked at meanwhile.
constexpr auto kMapPatience = std::chrono::milliseconds(5000);
constexpr auto kMapAgain = std::chrono::milliseconds(250);
constexpr auto kMapLook = std::chrono::milliseconds(2);

// Maps the window and waits, within a bound, until it is mapped; a window
// manager that is still starting may take the request and never map the
// window, so it is made again while the window stays unmapped. Only the
// window's attributes are read: SDL's events stay in its queue, the
// MapNotify among them. False when the window is still unmapped.
bool MappedWithin(Display* display, Window id) {
  const auto start = std::chrono::steady_clock::now();
  auto asked = start - kMapAgain;
  for (;;) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, id, &attributes)) return false;
    if (attributes.map_state != IsUnmapped) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - start >= kMapPatience) return false;
    if (now - asked >= kMapAgain) {
      XMapRaised(display, id);
      XFlush(display);
      asked = now;
    }
    std::this_thread::sleep_for(kMapLook);
  }
}
#endif

}  // namespace

std::unique_ptr<WindowPainter> PainterFor(SDL_Window* window, int scale,
                                          [[maybe_unused]] bool true_colour, std::string& why) {
#ifdef GRAPH_HAVE_X11
  Display* display;
  Window id;
  if (X11Window(window, display, id)) return MakeX11Painter(display, id, scale, true_colour, why);
#endif
  // SDL's window surface must at least exist for this window's pixel format.
  SDL_ClearError();
  if (SDL_GetWindowSurface(window) == nullptr) {
    why = SDL_GetError();
    if (why.empty()) why = "SDL has no window surface for this window";
    return nullptr;
  }
  return std::make_unique<SurfacePainter>(window, scale);
}

bool ShowWithin(SDL_Window* window) {
#ifdef GRAPH_HAVE_X11
  Display* display;
  Window id;
  // SDL maps an unmapped window and then waits for its MapNotify without
  // end; a window mapped already it only marks as shown.
  if (X11Window(window, display, id) && !MappedWithin(display, id)) return false;
#endif
  SDL_ShowWindow(window);
  return true;
}

void PreferDesktopVisual([[maybe_unused]] SDL_Window* window) {
#ifdef GRAPH_HAVE_X11
  Display* display;
  Window id;
  if (X11Window(window, display, id)) {
    const std::string visual = std::to_string(PreferredVisual(display));
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual.c_str());
  }
#endif
}

}  // namespace graph::desktop
