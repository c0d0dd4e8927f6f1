#include "desktop/x11_painter.h"

#ifdef GRAPH_HAVE_XSHM
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "backend/screen_modes.h"
#include "desktop/colour_table.h"
#include "desktop/x11_connection.h"
#include "desktop/xlib.h"

namespace graph::desktop {

namespace {

// Display errors: Xlib's error handler is one for the whole process and gets
// no context, and a window system may talk to the server over more than one
// connection of its own, so while the window system runs every report is dropped. The
// handler found before is kept here and put back when it stops. Errors of
// the requests a painter makes as it sets itself up are counted, so that it
// can tell whether the server refused them.
std::atomic<XErrorHandler> handler_before{nullptr};
std::atomic<Display*> watched_display{nullptr};
std::atomic<unsigned long> watched_from{0};  // the first request watched
std::atomic<unsigned long> watched_errors{0};
std::atomic<int> last_error_code{0};

int DropDisplayErrors(Display* display, XErrorEvent* error) {
  if (display == watched_display.load() && error->serial >= watched_from.load()) {
    last_error_code.store(error->error_code);
    watched_errors.fetch_add(1);
  }
  return 0;
}

// Counts the errors of the requests made on `display` while it lives.
class WatchedRequests {
 public:
  explicit WatchedRequests(Display* display) {
    watched_errors.store(0);
    watched_from.store(NextRequest(display));
    watched_display.store(display);
  }
  ~WatchedRequests() { watched_display.store(nullptr); }
  WatchedRequests(const WatchedRequests&) = delete;
  WatchedRequests& operator=(const WatchedRequests&) = delete;
  unsigned long Errors() const { return watched_errors.load(); }
};

// The server's words for the last error dropped.
std::string LastErrorText(Display* display) {
  char text[160] = "";
  XGetErrorText(display, last_error_code.load(), text, sizeof text);
  return text;
}

// How the palette becomes the window's pixel values.
enum class Colours {
  kDirect,    // true colour, or direct colour with our linear colour map
  kWritable,  // pseudo-colour or grey scale: the palette stored in our colour map
  kFixed,     // a fixed colour map: each colour as the nearest one it holds
};

Colours ColoursOf(const Visual& visual) {
  switch (visual.c_class) {
    case TrueColor:
    case DirectColor:
      return Colours::kDirect;
    case PseudoColor:
    case GrayScale:
      return Colours::kWritable;
    default:  // StaticColor, StaticGray
      return Colours::kFixed;
  }
}

// An X colour value (16 bits a channel) for an 8-bit channel, and back.
unsigned short Wide(uint8_t v) {
  return static_cast<unsigned short>(v * 257);
}
uint8_t Narrow(unsigned short v) {
  return static_cast<uint8_t>(v >> 8);
}

// Whether a window manager runs on this screen: it, not the client, then
// installs a window's colour map when the window has the focus.
bool WindowManagerRuns(Display* display, Window root) {
  XWindowAttributes root_attributes;
  return XGetWindowAttributes(display, root, &root_attributes) != 0 &&
         (root_attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

#ifdef GRAPH_HAVE_XSHM
// Bands of rows in memory shared with the display server, which reads each
// from where it lies instead of taking it through the connection: a ring of
// kSlots bands, each written again only once the server is done with what
// was put from it. Its completion events say so as they come; when they are
// late, one round trip settles it, which cannot hang even where the window
// has gone. Two bands of 128 rows: bands of 16 to 64 rows cost more in
// wake-ups of the server than they gain in overlap (bench/animation).
class SharedBands {
 public:
  static constexpr int kSlots = 2;
  static constexpr int kRows = 128;
  // How long a band is waited for before a round trip settles it.
  static constexpr int kPatienceMs = 100;

  // Null where the server cannot share memory with this process (another
  // machine, no such extension, a segment it may not read).
  static std::unique_ptr<SharedBands> Make(Display* display, Visual* visual, int depth, int width) {
    if (!XShmQueryExtension(display)) return nullptr;
    std::unique_ptr<SharedBands> bands(new (std::nothrow) SharedBands(display));
    if (!bands) return nullptr;
    bands->image_ = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                    &bands->info_, static_cast<unsigned>(width), kSlots * kRows);
    if (bands->image_ == nullptr) return nullptr;
    const size_t size = static_cast<size_t>(bands->image_->bytes_per_line) * kSlots * kRows;
    bands->info_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (bands->info_.shmid < 0) return nullptr;
    void* at = shmat(bands->info_.shmid, nullptr, 0);
    if (at != reinterpret_cast<void*>(-1)) {
      bands->info_.shmaddr = bands->image_->data = static_cast<char*>(at);
      bands->info_.readOnly = True;
      const WatchedRequests requests(display);
      XShmAttach(display, &bands->info_);
      XSync(display, False);
      bands->attached_ = requests.Errors() == 0;
    }
    // Gone once both sides have let go of it, however the process ends.
    shmctl(bands->info_.shmid, IPC_RMID, nullptr);
    if (!bands->attached_) return nullptr;
    bands->completion_ = XShmGetEventBase(display) + ShmCompletion;
    return bands;
  }

  ~SharedBands() {
    if (attached_ && !ConnectionLost(display_)) XShmDetach(display_, &info_);
    if (info_.shmaddr != nullptr) shmdt(info_.shmaddr);
    if (image_ != nullptr) {
      image_->data = nullptr;    // the segment's, detached above
      image_->obdata = nullptr;  // info_
      XDestroyImage(image_);
    }
  }
  SharedBands(const SharedBands&) = delete;
  SharedBands& operator=(const SharedBands&) = delete;

  int Width() const { return image_->width; }
  int BytesPerLine() const { return image_->bytes_per_line; }

  // The next band of the ring, once the server no longer reads it.
  int Acquire() {
    const int slot = next_;
    next_ = (next_ + 1) % kSlots;
    while (!Done(put_at_[slot]) && !ConnectionLost(display_)) {
      XEvent event;
      while (XCheckTypedEvent(display_, completion_, &event)) {
      }
      if (Done(put_at_[slot])) break;
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      if (poll(&connection, 1, kPatienceMs) <= 0) {
        XSync(display_, False);
        break;
      }
    }
    return slot;
  }

  uint8_t* Row(int slot, int y) {
    return reinterpret_cast<uint8_t*>(image_->data) +
           static_cast<size_t>(slot * kRows + y) * image_->bytes_per_line;
  }

  // The first `rows` rows of band `slot`, `width` pixels, to (x, y) of `window`.
  void Put(Window window, GC gc, int slot, int x, int y, int width, int rows) {
    put_at_[slot] = NextRequest(display_);
    XShmPutImage(display_, window, gc, image_, 0, slot * kRows, x, y, static_cast<unsigned>(width),
                 static_cast<unsigned>(rows), True);
    XFlush(display_);
  }

 private:
  explicit SharedBands(Display* display) : display_(display) { info_.shmaddr = nullptr; }

  // Whether the server has carried out request `serial` (0: none was made).
  bool Done(unsigned long serial) const {
    return serial == 0 || LastKnownRequestProcessed(display_) >= serial;
  }

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo info_{};
  bool attached_ = false;
  int completion_ = 0;
  int next_ = 0;
  std::array<unsigned long, kSlots> put_at_{};
};
#endif

// Straight to the X server, a band of rows at a time, on the window system's
// display connection (the window thread is the only one that uses it). The window's
// background is the pixel of colour 0, so the server itself fills what lies
// beyond the surface and what it uncovers before the repaint arrives.
class X11Painter final : public WindowPainter {
 public:
  // Rows a band holds: a full-window frame is some 30 requests, each
  // converted while the server takes the one before (8 rows made it about a
  // quarter slower; bench/animation).
  static constexpr int kBandRows = 32;

  X11Painter(Display* display, Window window, const XWindowAttributes& attributes, int scale,
             bool true_colour)
      : scale_(scale),
        true_colour_(true_colour),
        display_(display),
        window_(window),
        visual_(attributes.visual),
        depth_(attributes.depth),
        colours_(ColoursOf(*attributes.visual)),
        colour_map_(attributes.colormap) {}

  // On a lost connection only the painter's own memory is let go: the
  // server's resources went with it, and no request may be made.
  ~X11Painter() override {
    FreeBand();
    if (ConnectionLost(display_)) return;
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    // A colour map of our own is uninstalled as it goes.
    if (own_colour_map_) XFreeColormap(display_, colour_map_);
  }

  // Everything that can fail is done here, so that painting cannot.
  bool SetUp(const XWindowAttributes& attributes, std::string& why) {
    const WatchedRequests requests(display_);
    if (colours_ == Colours::kDirect) {
      masks_ = {static_cast<uint32_t>(visual_->red_mask),
                static_cast<uint32_t>(visual_->green_mask),
                static_cast<uint32_t>(visual_->blue_mask)};
      if (visual_->c_class == DirectColor && !MakeLinearColourMap()) {
        why = "no colour map can be made for the window's direct-colour visual";
        return false;
      }
    } else if (colours_ == Colours::kWritable) {
      if (!MakeOwnColourMap()) {
        why = "no colour map can be made for the window's pseudo-colour visual";
        return false;
      }
    } else {
      ReadFixedColours();
    }
    if (true_colour_ && colours_ != Colours::kDirect) MapCube();
    if (!MakeBand(std::max(attributes.width, 1), why)) return false;
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    if (true_colour_)
      XSetWindowBackground(display_, window_, colour_bytes_->Pixel(0));
    else
      MapPalette(DefaultPalette());
    if (own_colour_map_) {
      XSetWindowColormap(display_, window_, colour_map_);
      if (!WindowManagerRuns(display_, attributes.root)) XInstallColormap(display_, colour_map_);
    }
    XSync(display_, False);
    if (gc_ == nullptr || requests.Errors() != 0) {
      why = "the display server refused the window's colours: " + LastErrorText(display_);
      return false;
    }
    return true;
  }

  void Paint(const SurfaceCopy& copy, const Rect& requested) override {
    if (ConnectionLost(display_) || copy.TrueColour() != true_colour_) return;
    Rect area = requested;
    // A new palette: the colour map takes it at once; pixel values that
    // changed are painted again everywhere.
    if (!true_colour_ && copy.ColoursVersion() != version_) {
      version_ = copy.ColoursVersion();
      if (MapPalette(copy.Colours())) area = copy.Whole();
    }
    area = area.Intersect(copy.Whole());
    if (area.Empty()) return;
    // The copy's kind picks the code once.
    if (true_colour_)
      PaintArea<uint32_t>(copy, area);
    else
      PaintArea<uint8_t>(copy, area);
  }

  // The server paints the background as it maps the window.
  void Clear() override {}

 private:
  // Row y of the copy as pixels of type T.
  template <typename T>
  static const T* CopyRow(const SurfaceCopy& copy, int y) {
    if constexpr (sizeof(T) == 1)
      return copy.Row(y);
    else
      return copy.ColourRow(y);
  }

  template <typename T>
  void PaintArea(const SurfaceCopy& copy, const Rect& area) {
    const int w = area.right - area.left + 1, s = scale_, width = w * s;
    if (width > band_->width) {
      std::string why;
      if (!MakeBand(width, why)) return Unpaintable(why);
    }
#ifdef GRAPH_HAVE_XSHM
    // A window painted again and again shares memory with the server once
    // it has been painted whole a few times over; a picture drawn once is not
    // worth the round trip and the memory that costs.
    painted_ += static_cast<uint64_t>(w) * static_cast<uint64_t>(area.bottom - area.top + 1);
    if (!shared_tried_ && bytes_ &&
        painted_ >= kShareAfterWholes * static_cast<uint64_t>(copy.Width()) * copy.Height()) {
      shared_tried_ = true;
      shared_ = SharedBands::Make(display_, visual_, depth_, copy.Width() * s);
    }
    if (shared_ && width <= shared_->Width()) {
      const int band = std::max(1, SharedBands::kRows / s);  // page rows a band holds
      for (int top = area.top; top <= area.bottom; top += band) {
        const int rows = std::min(band, area.bottom + 1 - top);
        const int slot = shared_->Acquire();
        for (int y = 0; y < rows; ++y)
          PackScaled(CopyRow<T>(copy, top + y) + area.left, w, shared_->Row(slot, y * s),
                     shared_->BytesPerLine());
        if (ConnectionLost(display_)) return;
        shared_->Put(window_, gc_, slot, area.left * s, top * s, width, rows * s);
      }
      return;
    }
#endif
    const int band = std::max(1, kBandRows / s);
    for (int top = area.top; top <= area.bottom; top += band) {
      const int rows = std::min(band, area.bottom + 1 - top);
      for (int y = 0; y < rows; ++y) PutRow(CopyRow<T>(copy, top + y) + area.left, w, y * s);
      XPutImage(display_, window_, gc_, band_, 0, 0, area.left * s, top * s,
                static_cast<unsigned>(width), static_cast<unsigned>(rows * s));
      if (ConnectionLost(display_)) return;
    }
    XFlush(display_);
  }

  // Our own colour map, every cell writable.
  bool MakeOwnColourMap() {
    colour_map_ = XCreateColormap(display_, window_, visual_, AllocAll);
    own_colour_map_ = colour_map_ != None;
    return own_colour_map_;
  }

  // Direct colour: each channel's cells a linear ramp, which makes a pixel
  // value mean what it means in true colour.
  bool MakeLinearColourMap() {
    if (!MakeOwnColourMap()) return false;
    const unsigned long masks[3] = {masks_.red, masks_.green, masks_.blue};
    const char flags[3] = {DoRed, DoGreen, DoBlue};
    for (int c = 0; c < 3; ++c) {
      if (masks[c] == 0) continue;
      const int bits = std::popcount(masks[c]), shift = std::countr_zero(masks[c]);
      const unsigned long top = (1UL << bits) - 1;
      std::vector<XColor> ramp(top + 1);
      for (unsigned long level = 0; level <= top; ++level) {
        XColor& cell = ramp[level];
        cell.pixel = level << shift;
        cell.red = cell.green = cell.blue = static_cast<unsigned short>(level * 65535 / top);
        cell.flags = flags[c];
      }
      XStoreColors(display_, colour_map_, ramp.data(), static_cast<int>(ramp.size()));
    }
    return true;
  }

  // A fixed colour map: the colours its cells hold.
  void ReadFixedColours() {
    std::vector<XColor> cells(static_cast<size_t>(std::max(visual_->map_entries, 1)));
    for (size_t i = 0; i < cells.size(); ++i) cells[i].pixel = i;
    XQueryColors(display_, colour_map_, cells.data(), static_cast<int>(cells.size()));
    fixed_.resize(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
      fixed_[i] = Rgb{Narrow(cells[i].red), Narrow(cells[i].green), Narrow(cells[i].blue)};
  }

  // The colour cube true colours are shown through on a colour-mapped visual:
  // stored in the first cells of our colour map, or each of its colours as
  // the nearest one a fixed colour map holds.
  void MapCube() {
    cube_levels_ =
        colours_ == Colours::kWritable ? CubeLevels(std::max(visual_->map_entries, 1)) : 6;
    const std::vector<Rgb> cube = CubeColours(cube_levels_);
    cube_cells_.resize(cube.size());
    if (colours_ == Colours::kFixed) {
      for (size_t i = 0; i < cube.size(); ++i)
        cube_cells_[i] = static_cast<uint32_t>(NearestColour(cube[i], fixed_));
      return;
    }
    std::vector<XColor> stored(cube.size());
    for (size_t i = 0; i < cube.size(); ++i) {
      stored[i].pixel = i;
      stored[i].red = Wide(cube[i].r);
      stored[i].green = Wide(cube[i].g);
      stored[i].blue = Wide(cube[i].b);
      stored[i].flags = DoRed | DoGreen | DoBlue;
      cube_cells_[i] = static_cast<uint32_t>(i);
    }
    XStoreColors(display_, colour_map_, stored.data(), static_cast<int>(stored.size()));
  }

  // Computes the 256 pixel values of `palette` (and stores it in a writable
  // colour map). True when a pixel value changed.
  bool MapPalette(const Palette& palette) {
    std::array<uint32_t, 256> pixels{};
    if (colours_ == Colours::kDirect) {
      for (size_t i = 0; i < palette.size(); ++i) pixels[i] = DirectPixel(palette[i], masks_);
    } else if (colours_ == Colours::kWritable) {
      // Index i in cell i; where the map has fewer cells, the rest take the
      // nearest of the colours stored.
      const size_t cells = std::min<size_t>(palette.size(), std::max(visual_->map_entries, 1));
      XColor stored[256];
      for (size_t i = 0; i < cells; ++i) {
        stored[i].pixel = i;
        stored[i].red = Wide(palette[i].r);
        stored[i].green = Wide(palette[i].g);
        stored[i].blue = Wide(palette[i].b);
        stored[i].flags = DoRed | DoGreen | DoBlue;
      }
      XStoreColors(display_, colour_map_, stored, static_cast<int>(cells));
      const std::span<const Rgb> kept(palette.data(), cells);
      for (size_t i = 0; i < palette.size(); ++i)
        pixels[i] = static_cast<uint32_t>(i < cells ? i : NearestColour(palette[i], kept));
    } else {
      for (size_t i = 0; i < palette.size(); ++i)
        pixels[i] = static_cast<uint32_t>(NearestColour(palette[i], fixed_));
    }
    XSetWindowBackground(display_, window_, pixels[0]);
    const bool changed = pixels != pixels_;
    pixels_ = pixels;
    if (bytes_) bytes_->Map(pixels_);
    return changed;
  }

  // The band that rows go through: kBandRows rows of `width` pixels in the
  // server's own pixel format and byte order.
  bool MakeBand(int width, std::string& why) {
    FreeBand();
    band_ = XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, width, kBandRows, 32, 0);
    if (band_ == nullptr) {
      why = "no image format for the window's depth of " + std::to_string(depth_) + " bits";
      return false;
    }
    band_data_.reset(
        new (std::nothrow) char[static_cast<size_t>(band_->bytes_per_line) * kBandRows]);
    if (!band_data_) {
      FreeBand();
      why = std::strerror(ENOMEM);
      return false;
    }
    band_->data = band_data_.get();
    const int bpp = band_->bits_per_pixel;
    const bool msb_first = band_->byte_order == MSBFirst;
    bytes_.reset();
    if (bpp % 8 == 0 && bpp >= 8 && bpp <= 32) {
      bytes_.emplace(bpp / 8, msb_first);
      bytes_->Map(pixels_);
    }
    if (true_colour_ && colours_ == Colours::kDirect)
      colour_bytes_.emplace(masks_, bpp / 8, msb_first);
    else if (true_colour_)
      colour_bytes_.emplace(cube_levels_, cube_cells_, bpp / 8, msb_first);
    return true;
  }

  void FreeBand() {
    if (band_ == nullptr) return;
    band_->data = nullptr;  // the rows belong to band_data_
    XDestroyImage(band_);
    band_ = nullptr;
  }

  // The `count` indices or colours widened to the scale: each repeated scale_ times.
  template <typename T>
  const T* Widened(const T* from, int count) {
    if (scale_ == 1) return from;
    std::vector<T>& wide = std::get<std::vector<T>>(widened_);
    wide.resize(static_cast<size_t>(count) * scale_);
    T* out = wide.data();
    for (int x = 0; x < count; ++x, out += scale_) std::fill_n(out, scale_, from[x]);
    return wide.data();
  }

  // A row of pixels as image bytes (whole-byte formats), and one pixel's value.
  void Pack(const uint8_t* indices, int count, uint8_t* out) const {
    bytes_->Pack(indices, count, out);
  }
  void Pack(const uint32_t* colours, int count, uint8_t* out) const {
    colour_bytes_->Pack(colours, count, out);
  }
  uint32_t PixelOf(uint8_t index) const {
    return pixels_[index];
  }
  uint32_t PixelOf(uint32_t colour) const {
    return colour_bytes_->Pixel(colour);
  }

  // `count` indices or colours as scale_ rows of pixels from `out` on,
  // `stride` bytes apart, each a block of scale_ pixels (whole-byte formats).
  template <typename T>
  void PackScaled(const T* from, int count, uint8_t* out, int stride) {
    const int width = count * scale_;
    Pack(Widened(from, count), width, out);
    const size_t size = static_cast<size_t>(width) * bytes_->BytesPerPixel();
    for (int k = 1; k < scale_; ++k) std::memcpy(out + static_cast<size_t>(k) * stride, out, size);
  }

  // Rows y to y + scale_ - 1 of the band from `count` indices or colours.
  // Formats of whole bytes by table; the rare ones of less than a byte a
  // pixel through Xlib.
  template <typename T>
  void PutRow(const T* from, int count, int y) {
    uint8_t* row =
        reinterpret_cast<uint8_t*>(band_->data) + static_cast<size_t>(y) * band_->bytes_per_line;
    if (bytes_) return PackScaled(from, count, row, band_->bytes_per_line);
    const T* wide = Widened(from, count);
    for (int x = 0; x < count * scale_; ++x) XPutPixel(band_, x, y, PixelOf(wide[x]));
    const size_t size = static_cast<size_t>(band_->bytes_per_line);
    for (int k = 1; k < scale_; ++k) std::memcpy(row + k * size, row, size);
  }

  // Painting stopped: said once, on standard error.
  void Unpaintable(const std::string& why) {
    if (said_unpaintable_) return;
    said_unpaintable_ = true;
    std::fprintf(stderr, "The drawing window cannot be painted: %s\n", why.c_str());
    std::fflush(stderr);
  }

  int scale_;
  bool true_colour_;                                                 // paints true-colour copies
  std::tuple<std::vector<uint8_t>, std::vector<uint32_t>> widened_;  // of either kind
  uint32_t version_ = 0;  // of the colours mapped; a new copy starts with the default ones
  Display* display_;
  Window window_;
  Visual* visual_;
  int depth_;
  Colours colours_;
  Colormap colour_map_;
  bool own_colour_map_ = false;
  ChannelMasks masks_;
  std::vector<Rgb> fixed_;
  std::array<uint32_t, 256> pixels_{};
  GC gc_ = nullptr;
  XImage* band_ = nullptr;
  std::unique_ptr<char[]> band_data_;
  std::optional<PixelBytes> bytes_;
  // True colour: the cube's levels and cells on a colour-mapped visual, and
  // the colours as image bytes.
  int cube_levels_ = 6;
  std::vector<uint32_t> cube_cells_;
  std::optional<ColourBytes> colour_bytes_;
#ifdef GRAPH_HAVE_XSHM
  static constexpr uint64_t kShareAfterWholes = 4;
  std::unique_ptr<SharedBands> shared_;
  bool shared_tried_ = false;
  uint64_t painted_ = 0;
#endif
  bool said_unpaintable_ = false;
};

}  // namespace

std::unique_ptr<WindowPainter> MakeX11Painter(Display* display, Window window, int scale,
                                              bool true_colour, std::string& why) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) {
    why = "the display server does not know the window";
    return nullptr;
  }
  auto painter = std::make_unique<X11Painter>(display, window, attributes,
                                              std::clamp(scale, 1, kMaxScale), true_colour);
  if (!painter->SetUp(attributes, why)) return nullptr;
  return painter;
}

VisualID PreferredVisual(Display* display) {
  return XVisualIDFromVisual(DefaultVisual(display, DefaultScreen(display)));
}

DisplayErrorsIgnored::DisplayErrorsIgnored() {
  handler_before.store(XSetErrorHandler(DropDisplayErrors));
}

DisplayErrorsIgnored::~DisplayErrorsIgnored() {
  XSetErrorHandler(handler_before.exchange(nullptr));
}

}  // namespace graph::desktop
