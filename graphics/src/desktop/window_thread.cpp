#include "desktop/window_thread.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "desktop/painter.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace graph::desktop {

namespace {

constexpr char kTitle[] = "Graph window application";

// The classic sizes, offered when they fit the desktop. The 256-colour mode
// the size of a maximized window follows them.
constexpr Mode kClassicModes[] = {
    {640, 200, 16},  {640, 350, 16},  {640, 480, 16},   {320, 200, 256},   {640, 400, 256},
    {640, 480, 256}, {800, 600, 256}, {1024, 768, 256}, {1280, 1024, 256},
};

// Video drivers that show nothing anywhere: they do not make a display.
constexpr std::string_view kHeadlessVideo[] = {"offscreen", "dummy", "evdev"};

// The event loop sleeps on window events. The main thread cannot wake it (it
// makes no SDL call), so the sleep is bounded: short for a while after the
// window opened or last changed, so that a drawing that goes on or a close
// that follows reaches the window at once, then doubling up to the long wait
// while nothing happens.
constexpr Uint32 kShortWaitMs = 2;
constexpr Uint32 kLongWaitMs = 100;
constexpr Uint32 kBusyMs = 250;

// Keeps the process's standard error shut while the video subsystem starts:
// the display libraries it probes write their complaints there directly.
class QuietStandardError {
 public:
  QuietStandardError() {
#ifndef _WIN32
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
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
  // Before SDL starts: it keeps the handler it finds and restores it as it stops.
  IgnoreFailedDisplayRequests();

  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  const char* name = SDL_GetCurrentVideoDriver();
  const bool headless =
      name == nullptr || std::find(std::begin(kHeadlessVideo), std::end(kHeadlessVideo),
                                   std::string_view(name)) != std::end(kHeadlessVideo);
  if (headless) SDL_Quit();
  return !headless;
}

// A window on the screen and the way to paint it.
struct Shown {
  SDL_Window* window = nullptr;
  std::unique_ptr<Painter> painter;

  explicit operator bool() const { return window != nullptr; }
  void Destroy() {
    painter.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
  }
};

// Shows a window created hidden, black from the moment it appears.
Shown Show(SDL_Window* window) {
  Shown shown;
  if (window == nullptr) return shown;
  shown.window = window;
  shown.painter = PainterFor(window);
  SDL_ShowWindow(window);
  shown.painter->Clear();
  return shown;
}

// Opens a maximized window and measures its client area: that is the size of
// the maximized mode. Without a window manager the window keeps the size it
// asked for, the usable part of the screen. The window is kept: opening the
// maximized mode uses it. No modes when the desktop cannot be read.
Shown MeasureDesktop(std::vector<Mode>& modes) {
  modes.clear();
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return {};
  Mode maximized{area.w, area.h, 256, true};
  Shown shown =
      Show(SDL_CreateWindow(kTitle, area.x, area.y, area.w, area.h,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_RESIZABLE));
  if (shown) {
    SDL_PumpEvents();  // the window manager's resize, if any
    SDL_GetWindowSize(shown.window, &maximized.width, &maximized.height);
  }
  maximized.width = std::min(maximized.width, 0x7FFF);
  maximized.height = std::min(maximized.height, 0x7FFF);

  for (const Mode& m : kClassicModes) {
    const bool fits = m.width <= maximized.width && m.height <= maximized.height;
    const bool same =
        m.colours == 256 && m.width == maximized.width && m.height == maximized.height;
    if (fits && !same) modes.push_back(m);
  }
  modes.push_back(maximized);
  return shown;
}

Shown CreateWindow(const Mode& mode) {
  return Show(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mode.width,
                               mode.height, SDL_WINDOW_HIDDEN));
}

void ReportNoWindow() {
  const std::string text =
      std::string("The drawing window could not be created: ") + SDL_GetError();
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, text.c_str(), nullptr) != 0) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
}

SDL_Rect Whole(const SurfaceCopy& copy) {
  return SDL_Rect{0, 0, copy.Width(), copy.Height()};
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

}  // namespace

std::shared_ptr<WindowThread> WindowThread::Start() {
  std::shared_ptr<WindowThread> t(new WindowThread);
  t->thread_ = std::thread(&WindowThread::Run, t.get());
  t->running_ = true;
  std::unique_lock lock(t->control_);
  t->control_changed_.wait(lock, [&] { return t->phase_ != Phase::kStarting; });
  const bool ended = t->phase_ == Phase::kEnded;
  lock.unlock();
  if (ended) {
    t->thread_.join();
    t->running_ = false;
  }
  return t;
}

WindowThread::~WindowThread() {
  End();
}

bool WindowThread::Open(int mode, Surface& surface) {
  if (!running_ || opened_ || mode < 0 || mode >= static_cast<int>(modes_.size())) return false;
  std::unique_lock lock(control_);
  request_ = Request::kOpen;
  requested_mode_ = mode;
  surface_ = &surface;
  control_changed_.notify_all();
  control_changed_.wait(lock, [&] { return phase_ == Phase::kWindow || phase_ == Phase::kEnded; });
  const bool ok = phase_ == Phase::kWindow;
  lock.unlock();
  if (!ok) {
    thread_.join();
    running_ = false;
    return false;
  }
  opened_ = true;
  return true;
}

void WindowThread::End() {
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    // The process is ending from inside the window thread (a display library
    // that gave up): nothing to wait for, and no joining oneself.
    thread_.detach();
    return;
  }
  {
    std::lock_guard lock(control_);
    request_ = Request::kEnd;
    end_.store(true);
  }
  control_changed_.notify_all();
  thread_.join();
  running_ = false;
}

void WindowThread::Run() {
  auto set_phase = [this](Phase phase) {
    {
      std::lock_guard lock(control_);
      phase_ = phase;
    }
    control_changed_.notify_all();
  };

  // Start: video and the desktop's modes.
  Shown shown;
  {
    std::vector<Mode> modes;
    bool video;
    {
      QuietStandardError quiet;
      video = StartVideo();
      if (video) shown = MeasureDesktop(modes);
      if (video && modes.empty()) {
        SDL_Quit();
        video = false;
      }
    }
    std::lock_guard lock(control_);
    modes_ = std::move(modes);
    phase_ = video ? Phase::kReady : Phase::kEnded;
    control_changed_.notify_all();
    if (!video) return;
  }

  // Wait for the window to be asked for.
  Request request;
  int mode;
  Surface* surface;
  {
    std::unique_lock lock(control_);
    control_changed_.wait(lock, [this] { return request_ != Request::kNone; });
    request = request_;
    mode = requested_mode_;
    surface = surface_;
    if (request == Request::kOpen) phase_ = Phase::kOpening;
  }
  std::unique_ptr<SurfaceCopy> copy;
  if (request == Request::kOpen) {
    const Mode& m = modes_[mode];
    if (!m.maximized || !shown) {
      shown.Destroy();
      shown = CreateWindow(m);
    }
    if (shown) copy = std::make_unique<SurfaceCopy>(m.width, m.height);
    if (!copy || !copy->Ok()) {
      shown.Destroy();
      ReportNoWindow();
      SDL_Quit();
      set_phase(Phase::kEnded);
      return;
    }
    // The window is black and so is the copy; what the surface holds besides
    // black is painted now.
    SDL_Rect changed;
    {
      std::lock_guard lock(surface_lock_);
      changed_.store(false);
      changed = copy->Update(*surface);
    }
    if (changed.w > 0) shown.painter->Paint(*copy, changed);
    set_phase(Phase::kWindow);
  }

  // The event loop: repaint when the surface changed or the window was
  // exposed; keys and clicks are read and dropped.
  Uint32 wait = kShortWaitMs;
  Uint32 last_activity = SDL_GetTicks();
  while (shown && copy != nullptr && !end_.load()) {
    bool repaint = false;
    SDL_Event event;
    while (shown && SDL_PollEvent(&event)) {
      if (event.type != SDL_WINDOWEVENT) continue;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE)
        shown.Destroy();  // closed by the user: gone now, the program goes on
      else if (NeedsRepaint(event.window.event))
        repaint = true;
    }
    if (!shown) break;
    SDL_Rect changed{0, 0, 0, 0};
    if (changed_.exchange(false, std::memory_order_acquire)) {
      std::lock_guard lock(surface_lock_);
      changed = copy->Update(*surface);
    }
    if (repaint)
      shown.painter->Paint(*copy, Whole(*copy));
    else if (changed.w > 0)
      shown.painter->Paint(*copy, changed);
    if (repaint || changed.w > 0) last_activity = SDL_GetTicks();
    const bool busy = SDL_GetTicks() - last_activity < kBusyMs;
    wait = busy ? kShortWaitMs : std::min(wait * 2, kLongWaitMs);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
  }

  // The last drawing reaches the window before it goes.
  if (shown && copy != nullptr && changed_.exchange(false)) {
    SDL_Rect changed;
    {
      std::lock_guard lock(surface_lock_);
      changed = copy->Update(*surface);
    }
    if (changed.w > 0) shown.painter->Paint(*copy, changed);
  }
  shown.Destroy();
  copy.reset();
  SDL_Quit();

  // A window closed by the user leaves the thread with nothing to do until
  // the library closes its graphics.
  std::unique_lock lock(control_);
  control_changed_.wait(lock, [this] { return request_ == Request::kEnd; });
  phase_ = Phase::kEnded;
}

}  // namespace graph::desktop
