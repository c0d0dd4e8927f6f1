// The browser back end: the Screen shown on the page's canvas. The page has
// one thread, the program's, and the browser paints only while the program
// waits (ReadKey, Delay, a console read): so drawing calls just note the box
// they changed, and once per animation frame the box is turned from palette
// indices into colours, here in WebAssembly, and put on the canvas.
//
// Its modes are those of a desktop whose maximized window is the page's
// viewport: the whole viewport at one canvas pixel per device pixel, and the
// classic sizes that fit it, each at the largest whole scale that fits.
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "backend/backend.h"
#include "backend/screen_modes.h"
#include "browser/page.h"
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

// The largest whole scale at which `mode` fits `area`, at least 1.
int ScaleFor(const Mode& mode, const Area& area) {
  if (mode.maximized) return 1;
  return std::max(1, std::min(area.width / mode.width, area.height / mode.height));
}

// A pixel's colour as the canvas stores it: red, green, blue, alpha in
// memory order, so one 32-bit store on a little-endian machine.
uint32_t CanvasColour(const Rgb& c) {
  return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | 0xFF000000u;
}

class BrowserBackend final : public Backend {
 public:
  BrowserBackend(const Screen& screen, const Mode& mode) : screen_(screen) { Show(mode); }

  ~BrowserBackend() override {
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
    recoloured_ = true;
    dirty_ = screen_.Visual().Whole();
    RequestFrame();
  }
  bool Resize(const Mode& mode, int16_t) override {
    Show(mode);
    return true;
  }
  void Hide() override {
    CancelFrame();
    browser::HideCanvas();
  }

 private:
  void Show(const Mode& mode) {
    CancelFrame();
    image_.assign(static_cast<size_t>(mode.width) * mode.height, 0);
    browser::ShowCanvas(mode.width, mode.height, ScaleFor(mode, MeasuredArea()));
    recoloured_ = true;
    dirty_ = Rect{0, 0, mode.width - 1, mode.height - 1};
    RequestFrame();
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

  // The changed box, through the palette, onto the canvas.
  void Present() {
    const Surface& page = screen_.Visual();
    const Rect box = dirty_.Intersect(page.Whole());
    dirty_ = Rect{};
    if (box.Empty() || image_.size() != page.pixels.size()) return;
    if (recoloured_) {
      for (int i = 0; i < 256; ++i) colours_[i] = CanvasColour(screen_.colours[i]);
      recoloured_ = false;
    }
    const int width = box.right - box.left + 1;
    for (int y = box.top; y <= box.bottom; ++y) {
      const uint8_t* from = page.Row(y) + box.left;
      uint32_t* to = image_.data() + static_cast<size_t>(y) * page.width + box.left;
      for (int x = 0; x < width; ++x) to[x] = colours_[from[x]];
    }
    browser::PutImage(image_.data(), page.width, page.height, box);
  }

  const Screen& screen_;
  std::vector<uint32_t> image_;  // the canvas's pixels, as last put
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

  std::shared_ptr<Backend> Open(int16_t mode, const Screen& screen, InputQueue&,
                                int16_t& error) override {
    const std::vector<Mode> modes = Modes();
    if (mode < 0 || mode >= static_cast<int>(modes.size())) {
      error = GrInvalidMode;
      return nullptr;
    }
    return std::make_shared<BrowserBackend>(screen, modes[static_cast<size_t>(mode)]);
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
