// The SDL2 window system: the desktop back end's window on Linux and other
// platforms SDL2 serves. On X11 the window is painted straight through SDL's
// own display connection (sdl_painter.h).
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "desktop/sdl_painter.h"
#include "desktop/window_system.h"

#ifdef GRAPH_HAVE_X11
#include "desktop/x11_message_box.h"
#endif

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace graph::desktop {

namespace {

// Video drivers that show nothing anywhere: they do not make a display.
constexpr std::string_view kHeadlessVideo[] = {"offscreen", "dummy", "evdev"};

// The drawing thread wakes the wait for events with an event of its own
// (SDL's queue takes events from any thread). The wait is bounded all the
// same: short for a while after the window opened or was last painted, so
// that a close that follows reaches the window at once, then doubling up to
// the long wait while nothing happens.
constexpr Uint32 kShortWaitMs = 2;
constexpr Uint32 kLongWaitMs = 100;
constexpr Uint32 kBusyMs = 250;

// Keeps the process's standard error shut while SDL starts its video: the
// display libraries it probes write their complaints there directly. Only
// for that call; the error output is back as it was when it returns.
class QuietStandardError {
 public:
  QuietStandardError() {
#ifndef _WIN32
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStandardError() {
#ifndef _WIN32
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
#endif
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// Starts the video subsystem on a real display. False (and nothing left
// started) when there is none.
bool StartVideo() {
  // A library window, not a game: leave signals, the screen saver and the
  // compositor alone. Where SDL's window surface is used, it is a plain
  // framebuffer, which needs far less memory and start-up time than one drawn
  // through the GL renderer.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);

  int started;
  {
    QuietStandardError quiet;
    started = SDL_Init(SDL_INIT_VIDEO);
  }
  if (started != 0) return false;
  const char* name = SDL_GetCurrentVideoDriver();
  const bool headless =
      name == nullptr || std::find(std::begin(kHeadlessVideo), std::end(kHeadlessVideo),
                                   std::string_view(name)) != std::end(kHeadlessVideo);
  if (headless) SDL_Quit();
  return !headless;
}

// Whether a window event means the window's pixels must be put there again.
bool NeedsRepaint(Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

class SdlWindowSystem final : public WindowSystem {
 public:
  ~SdlWindowSystem() override {
    Close();
    SDL_Quit();
  }

  // Opens a maximized window, reads its client area and destroys it again.
  // Without a window manager the window keeps the size it asked for, the
  // usable part of the screen. That window also tells which visual the
  // desktop is shown in: the windows made after it ask for that one.
  bool MeasureMaximized(int& width, int& height) override {
    if (!UsableArea(area_)) return false;
    width = area_.w;
    height = area_.h;
    std::string why;
    if (CreateShown(area_.x, area_.y, area_.w, area_.h, kMaximized, why)) {
      SDL_PumpEvents();  // the window manager's resize, if any
      SDL_GetWindowSize(window_, &width, &height);
    }
    if (window_ != nullptr) PreferDesktopVisual(window_);
    Close();
    return true;
  }

  bool Open(const Mode& mode, const SurfaceCopy& copy, std::string& why) override {
    const bool made = mode.maximized
                          ? CreateShown(area_.x, area_.y, area_.w, area_.h, kMaximized, why)
                          : CreateShown(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mode.width,
                                        mode.height, 0, why);
    if (!made) return false;
    copy_ = &copy;
    painted_at_ = SDL_GetTicks();
    return true;
  }

  // SDL's own message box may run in a process of its own, which would
  // outlive this one: the library's box on X11, standard error elsewhere.
  void ReportNoWindow(const char* why) noexcept override {
    char text[512];
    std::snprintf(text, sizeof text, "The drawing window could not be created: %s", why);
#ifdef GRAPH_HAVE_X11
    if (ShowX11MessageBox(kWindowTitle, text)) return;
#endif
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
  }

  void Paint(const Rect& area) override {
    if (painter_ == nullptr || copy_ == nullptr) return;
    painter_->Paint(*copy_, area);
    painted_at_ = SDL_GetTicks();
  }

  void Hide() override {
    if (window_ != nullptr) SDL_HideWindow(window_);
  }
  void Show() override {
    if (window_ != nullptr) SDL_ShowWindow(window_);
  }

  bool Wait(Rect& exposed) override {
    const bool busy = SDL_GetTicks() - painted_at_ < kBusyMs;
    wait_ = busy ? kShortWaitMs : std::min(wait_ * 2, kLongWaitMs);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait_));
    bool repaint = false;
    SDL_Event event;
    while (window_ != nullptr && SDL_PollEvent(&event)) {
      if (event.type != SDL_WINDOWEVENT) continue;  // keys and clicks
      if (event.window.event == SDL_WINDOWEVENT_CLOSE)
        Close();
      else if (NeedsRepaint(event.window.event))
        repaint = true;
    }
    if (window_ == nullptr) return false;
    if (repaint && copy_ != nullptr) exposed = copy_->Whole();
    return true;
  }

  // From the drawing thread: an event of our own ends the wait in progress,
  // or the next one, at once. Wait() drops it with keys and clicks.
  void Wake() override {
    if (wake_event_ == static_cast<Uint32>(-1)) return;  // none to be had: the wait is bounded
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
  }

  void Close() override {
    painter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    copy_ = nullptr;
  }

 private:
  static constexpr Uint32 kMaximized = SDL_WINDOW_MAXIMIZED | SDL_WINDOW_RESIZABLE;

  static bool UsableArea(SDL_Rect& area) {
    return SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0;
  }

  // A window created hidden and then shown, black from the moment it appears.
  // False, with the reason in `why`, when it cannot be made or painted.
  bool CreateShown(int x, int y, int w, int h, Uint32 flags, std::string& why) {
    Close();
    SDL_ClearError();
    errno = 0;
    window_ = SDL_CreateWindow(kWindowTitle, x, y, w, h, SDL_WINDOW_HIDDEN | flags);
    if (window_ == nullptr) {
      // SDL leaves no message after some failures of the system under it.
      const int error = errno;
      why = *SDL_GetError() ? SDL_GetError()
            : error != 0    ? std::strerror(error)
                            : "SDL gave no reason";
      return false;
    }
    painter_ = PainterFor(window_, why);
    if (painter_ == nullptr) return false;
    SDL_ShowWindow(window_);
    painter_->Clear();
    return true;
  }

  SDL_Rect area_{};  // the usable part of the desktop
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Painter> painter_;
  const SurfaceCopy* copy_ = nullptr;
  Uint32 painted_at_ = 0;
  Uint32 wait_ = kShortWaitMs;
  const Uint32 wake_event_ = SDL_RegisterEvents(1);
  // Set before SDL starts and put back after it stopped (the destructor body).
  DisplayErrorsIgnored display_errors_;
};

}  // namespace

std::unique_ptr<WindowSystem> StartWindowSystem() {
  auto system = std::make_unique<SdlWindowSystem>();
  if (!StartVideo()) return nullptr;
  return system;
}

}  // namespace graph::desktop
