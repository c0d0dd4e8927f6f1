// The browser back end: the Screen shown on the page's canvas. The page has
// one thread, the program's, and the browser paints only while the program
// waits (ReadKey, Delay, a console read): so drawing calls just note the box
// they changed, and the box is turned from palette indices into colours, here
// in WebAssembly, and put on the canvas as the program starts to wait, or at
// the next animation frame when it only looks (KeyPressed in a loop). Only
// what changed is converted and put: the canvas starts black, as cleared
// pages in the default colours show, so a first frame puts what was drawn.
// A program that starts to wait otherwise (a console read, a sleep of the C
// library) has what it drew put then, by the page's runtime.
//
// Its modes are those of a desktop whose maximized window is the page's
// viewport: the whole viewport at one canvas pixel per device pixel, and the
// classic sizes that fit it, each at the scale a desktop's window shows it
// at (screen_modes.h; GRAPH_SCALE comes from the page's environment).
//
// What the user does is queued by the page as it happens and taken into the
// InputQueue whenever the program looks (KeyPressed, ReadKey, the mouse,
// Delay). Waiting (ReadKey, Delay) is done in the browser's event loop: the
// program is unwound (Asyncify) and taken up again on a key or on time. A
// program that only looks, in a loop, is let go to the event loop every few
// milliseconds, so the page keeps painting and answering.
#include "browser/browser_driver.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/keys.h"
#include "backend/screen_modes.h"
#include "browser/page.h"
#include "browser/page_keys.h"
#include "graph/graph.h"

namespace graph {

namespace {

// The page's area for the canvas; measured when detection asks.
struct Area {
  int width = 0;
  int height = 0;
};

Area MeasuredArea() {
  Area area;
  browser::MeasureArea(area.width, area.height);
  return area;
}

// A pixel's colour as the canvas stores it: red, green, blue, alpha in
// memory order, so one 32-bit store on a little-endian machine.
uint32_t CanvasColour(const Rgb& c) {
  return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | 0xFF000000u;
}

// A true colour, 0x00RRGGBB, as the canvas stores it: red and blue swap places.
uint32_t CanvasColour(uint32_t c) {
  return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16 | 0xFF000000u;
}

// The changed box goes to the canvas in strips of at most this many pixels,
// through one small image used again and again: memory the program has not
// touched yet costs more to write than the conversion itself, and a whole
// frame's worth of it (4 bytes a pixel) would be touched for the first frame.
constexpr int kStripPixels = 1 << 16;

using std::chrono::milliseconds;

// A program that only looks at its input is let go to the page this often.
constexpr auto kLookYield = milliseconds(3);
// A timer may be late by a millisecond or so: the end of a wait is reached
// by letting the page run in the shortest steps it has.
constexpr auto kTimerSlack = milliseconds(2);

int16_t Clamped(int v) {
  return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

class BrowserBackend final : public Backend {
 public:
  BrowserBackend(const Screen& screen, const Mode& mode, InputQueue& input)
      : screen_(screen), input_(input) {
    Show(mode);
    browser::Listen();
    browser::OnWait(&BrowserBackend::OnWait, this);
  }

  ~BrowserBackend() override {
    browser::OnWait(nullptr, nullptr);
    browser::StopListening();
    CancelFrame();
    browser::HideCanvas();
  }

  void Present(const Rect& box) override {
    dirty_ = dirty_.Union(box);
    RequestFrame();
  }
  void Flip() override {
    dirty_ = screen_.Visual().Whole();
    RequestFrame();
  }
  void Recolour() override {
    if (screen_.Visual().true_colour) return;  // the colours shown are the pixels'
    recoloured_ = true;
    dirty_ = screen_.Visual().Whole();
    RequestFrame();
  }
  bool Resize(const Mode& mode) override {
    Show(mode);
    return true;
  }
  void Hide() override {
    CancelFrame();
    browser::HideCanvas();
  }

  void SetTitle(std::string_view title) override { browser::SetTitle(std::string(title).c_str()); }
  void ShowPointer(bool shown) override { browser::ShowPointer(shown); }

  void Saved(std::string_view name, std::span<const uint8_t> bytes) override {
    const size_t slash = name.find_last_of("/\\");
    const std::string base(slash == std::string_view::npos ? name : name.substr(slash + 1));
    browser::OfferDownload(std::string(name).c_str(), base.c_str(), bytes.data(), bytes.size());
  }

  void Wait(InputQueue& input, Clock::time_point until, bool for_key) override {
    Take();
    if (for_key && input.KeyWaiting()) return YieldNowAndThen();
    if (!for_key && input.Closed()) return;  // a Delay ends with the page's program
    Clock::time_point now = Clock::now();
    if (now >= until) return YieldNowAndThen();  // a look
    // The picture is whole while the program waits: put it now, not a frame later.
    CancelFrame();
    Present();
    for (;;) {
      const auto left = until - now;
      if (until == Clock::time_point::max())
        browser::WaitInPage(-1, for_key);
      else if (left > kTimerSlack)
        browser::WaitInPage(std::chrono::duration<double, std::milli>(left - kTimerSlack).count(),
                            for_key);
      else
        browser::YieldToPage();
      yielded_ = Clock::now();
      Take();
      if (for_key ? input.KeyWaiting() : input.Closed()) return;
      now = Clock::now();
      if (now >= until) return;
    }
  }

 private:
  // A look that finds nothing waiting lets the page run now and then.
  void YieldNowAndThen() {
    if (Clock::now() - yielded_ < kLookYield) return;
    browser::YieldToPage();
    yielded_ = Clock::now();
    Take();
  }

  // What the page queued, into the InputQueue.
  void Take() {
    browser::PageEvent e;
    while (browser::NextEvent(e)) {
      using browser::PageEvent;
      switch (e.kind) {
        case PageEvent::kKeyDown:
        case PageEvent::kKeyUp: {
          const browser::PageKey key{e.code, e.key, e.shift, e.ctrl, e.alt, e.meta};
          const bool down = e.kind == PageEvent::kKeyDown;
          if (const uint8_t scan = browser::PageScanCode(key); scan != 0) input_.Held(scan, down);
          if (down) input_.Key(Translate(browser::PageStroke(key)).View());
          break;
        }
        case PageEvent::kMove:
          input_.Move(Clamped(e.x), Clamped(e.y));
          break;
        case PageEvent::kPress:
        case PageEvent::kRelease:
          input_.Mouse(PointerEvent{e.kind == PageEvent::kPress ? kPress : kRelease,
                                    static_cast<uint16_t>(e.button), Clamped(e.x), Clamped(e.y)});
          break;
        case PageEvent::kWheelUp:
        case PageEvent::kWheelDown:
          input_.Mouse(PointerEvent{e.kind == PageEvent::kWheelUp ? kWheelUp : kWheelDown, 0,
                                    Clamped(e.x), Clamped(e.y)});
          break;
        case PageEvent::kBlur:
          input_.ReleaseAll();  // keys let go elsewhere are never heard of
          break;
        default:
          break;
      }
    }
  }

  // The canvas shows opaque black from the start: cleared pages need putting
  // only when index 0 is another colour.
  void Show(const Mode& mode) {
    CancelFrame();
    const Area area = MeasuredArea();
    browser::ShowCanvas(mode.width, mode.height, ScaleFor(mode, area.width, area.height));
    recoloured_ = true;
    dirty_ = Rect{};
    // True-colour pages start black whatever the palette.
    if (mode.colours != TrueColours &&
        CanvasColour(screen_.colours[0]) != CanvasColour(Rgb{0, 0, 0})) {
      dirty_ = Rect{0, 0, mode.width - 1, mode.height - 1};
      RequestFrame();
    }
  }

  void RequestFrame() {
    if (frame_ == 0) frame_ = emscripten_request_animation_frame(&BrowserBackend::OnFrame, this);
  }
  void CancelFrame() {
    if (frame_ != 0) emscripten_cancel_animation_frame(frame_);
    frame_ = 0;
  }

  static EM_BOOL OnFrame(double, void* self) {
    auto* backend = static_cast<BrowserBackend*>(self);
    backend->frame_ = 0;
    backend->Present();
    return EM_FALSE;
  }

  // The program starts to wait where Wait does not see it (a console read, a
  // sleep): the picture is whole, put now.
  static void OnWait(void* self) {
    auto* backend = static_cast<BrowserBackend*>(self);
    backend->CancelFrame();
    backend->Present();
  }

  // The changed box, through the palette or of true colours, onto the
  // canvas, a strip of rows at a time (the strip's image is kept from frame
  // to frame, never cleared: every pixel of it put is written first).
  void Present() {
    const Surface& page = screen_.Visual();
    const Rect box = dirty_.Intersect(page.Whole());
    dirty_ = Rect{};
    if (box.Empty()) return;
    WithPixel(page, [&](auto pixel) { PresentBox<decltype(pixel)>(page, box); });
    browser::FramePut();
  }

  template <typename T>
  void PresentBox(const Surface& page, const Rect& box) {
    if (sizeof(T) == 1 && recoloured_) {
      for (int i = 0; i < 256; ++i) colours_[i] = CanvasColour(screen_.colours[i]);
      recoloured_ = false;
    }
    const int width = box.right - box.left + 1, height = box.bottom - box.top + 1;
    const int rows = std::clamp(kStripPixels / width, 1, height);
    const size_t size = static_cast<size_t>(width) * rows;
    if (size > image_size_) {
      image_.reset(new uint32_t[size]);
      image_size_ = size;
    }
    for (int top = box.top; top <= box.bottom; top += rows) {
      const int strip = std::min(rows, box.bottom - top + 1);
      uint32_t* to = image_.get();
      for (int y = top; y < top + strip; ++y, to += width) {
        const T* from = page.RowOf<T>(y) + box.left;
        if constexpr (sizeof(T) == 1)
          for (int x = 0; x < width; ++x) to[x] = colours_[from[x]];
        else
          for (int x = 0; x < width; ++x) to[x] = CanvasColour(from[x]);
      }
      browser::PutImage(image_.get(), width, strip, box.left, top);
    }
  }

  const Screen& screen_;
  InputQueue& input_;
  Clock::time_point yielded_ = Clock::now();  // when the program last let the page run
  std::unique_ptr<uint32_t[]> image_;         // the last strip put, as the canvas stores it
  size_t image_size_ = 0;                     // the pixels image_ holds
  uint32_t colours_[256] = {};
  Rect dirty_;
  bool recoloured_ = true;
  long frame_ = 0;  // the animation frame requested, 0 when none
};

class BrowserDriver final : public Driver {
 public:
  int16_t Id() const override { return DesktopDriver; }  // the page is this build's desktop
  const char* Name() const override { return "Browser"; }
  bool Detectable() const override { return true; }

  // Measured once, as the page is first asked: the modes stay put when the
  // viewport changes size later.
  std::vector<Mode> Modes() override {
    if (modes_.empty()) {
      const Area area = MeasuredArea();
      if (area.width >= 1 && area.height >= 1) modes_ = ScreenModes(area.width, area.height);
    }
    return modes_;
  }

  bool AnySize() const override { return true; }

  Result<std::shared_ptr<Backend>> Open(const Mode& mode, const Screen& screen,
                                        InputQueue& input) override {
    if (Modes().empty()) return Status(Failure::kInvalidMode, "the page has no modes now");
    return std::shared_ptr<Backend>(std::make_shared<BrowserBackend>(screen, mode, input));
  }

 private:
  std::vector<Mode> modes_;
};

}  // namespace

Driver& BrowserPageDriver() {
  static BrowserDriver driver;
  return driver;
}

}  // namespace graph
