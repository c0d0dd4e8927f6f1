// The SDL2 window system: the desktop back end's window on the platforms SDL2
// serves (GRAPH_DESKTOP=SDL2: Wayland without X, other desktops). On X11 the window is painted
// straight through SDL's own display connection (sdl_painter.h).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "backend/keys.h"
#include "backend/screen_modes.h"
#include "base/utf8.h"
#include "desktop/key_tables.h"
#include "desktop/sdl_painter.h"
#include "desktop/window_system.h"

#ifdef GRAPH_HAVE_X11
#include "desktop/x11_message_box.h"
#include "desktop/x11_painter.h"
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

GRAPH_CHECK_KEYS(GRAPH_SDL_EXTENDED_KEYS)
GRAPH_CHECK_KEYS(GRAPH_SDL_KEYPAD_EDITING_KEYS)
GRAPH_CHECK_KEYS(GRAPH_SDL_SCAN_KEYS)
GRAPH_CHECK_KEYS(GRAPH_SDL_CHARACTER_KEYS)
GRAPH_CHECK_KEYS(GRAPH_SDL_CONTROL_KEYS)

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
  // Without a window manager, or with one that does not show the window in
  // time, the window keeps the size it asked for, the usable part of the
  // screen. That window also tells which visual the desktop is shown in:
  // the windows made after it ask for that one.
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
    measured_w_ = width;
    measured_h_ = height;
    return true;
  }

  bool Open(const Mode& mode, const SurfaceCopy& copy, std::string& why) override {
    scale_ = ScaleFor(mode, measured_w_, measured_h_);
    true_colour_ = copy.TrueColour();
    // Centred where it fits; a window larger than the desktop from its top-left corner.
    const int w = mode.width * scale_, h = mode.height * scale_;
    const bool made =
        mode.maximized ? CreateShown(area_.x, area_.y, area_.w, area_.h, kMaximized, why)
                       : CreateShown(w <= area_.w ? SDL_WINDOWPOS_CENTERED : area_.x,
                                     h <= area_.h ? SDL_WINDOWPOS_CENTERED : area_.y, w, h, 0, why);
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
    if (window_ != nullptr) ShowWithin(window_);
  }

  bool Wait(Rect& exposed, int timeout_ms) override {
    const bool busy = SDL_GetTicks() - painted_at_ < kBusyMs;
    wait_ = busy ? kShortWaitMs : std::min(wait_ * 2, kLongWaitMs);
    Uint32 wait = wait_;
    if (timeout_ms >= 0) wait = std::min(wait, static_cast<Uint32>(timeout_ms));
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
    bool repaint = false;
    SDL_Event event;
    while (window_ != nullptr && SDL_PollEvent(&event)) {
      if (event.type != SDL_WINDOWEVENT) {
        if (input_ != nullptr) Take(event);
      } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        Close();
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (input_ != nullptr) input_->ReleaseAll();
        pressed_.fill(0);  // their releases go elsewhere
      } else if (NeedsRepaint(event.window.event)) {
        repaint = true;
      }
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

  void SetTitle(const std::string& title) override {
    title_ = title;
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
  }

  void ShowPointer(bool shown) override {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  }

  void Close() override {
    painter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    copy_ = nullptr;
    pressed_.fill(0);
  }

 private:
  static constexpr Uint32 kMaximized = SDL_WINDOW_MAXIMIZED | SDL_WINDOW_RESIZABLE;

  static bool UsableArea(SDL_Rect& area) {
    return SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0;
  }

  // A window created hidden and then shown, black from the moment it appears.
  // False, with the reason in `why`, when it cannot be made or painted. A
  // window the desktop does not show in time is kept: it shows once the
  // desktop maps it, and the program goes on meanwhile.
  bool CreateShown(int x, int y, int w, int h, Uint32 flags, std::string& why) {
    Close();
    if (flags & SDL_WINDOW_MAXIMIZED) scale_ = 1;
    SDL_ClearError();
    errno = 0;
    window_ = SDL_CreateWindow(title_.c_str(), x, y, w, h, SDL_WINDOW_HIDDEN | flags);
    if (window_ == nullptr) {
      // SDL leaves no message after some failures of the system under it.
      const int error = errno;
      why = *SDL_GetError() ? SDL_GetError()
            : error != 0    ? std::strerror(error)
                            : "SDL gave no reason";
      return false;
    }
    painter_ = PainterFor(window_, scale_, true_colour_, why);
    if (painter_ == nullptr) return false;
    ShowWithin(window_);
    painter_->Clear();
    return true;
  }

  // Keys, buttons, the wheel and the pointer, to the input queue.
  void Take(const SDL_Event& event) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A release lets go of what the key's press set (Num Lock may have
        // changed meanwhile); a repeat keeps what the first press set.
        const SDL_Keysym& key = event.key.keysym;
        uint8_t& pressed = pressed_[static_cast<size_t>(key.scancode) % pressed_.size()];
        if (event.type == SDL_KEYUP) {
          if (pressed != 0) input_->Held(pressed, false);
          pressed = 0;
          break;
        }
        if (pressed == 0) pressed = sdl_keys::Scan(key.scancode, (key.mod & KMOD_NUM) != 0);
        if (pressed != 0) input_->Held(pressed, true);
        input_->Key(Translate(Stroke(key)).View());
        break;
      }
      case SDL_TEXTINPUT:
        Typed(event.text.text);
        break;
      case SDL_MOUSEMOTION:
        input_->Move(Page(event.motion.x), Page(event.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (const uint16_t button = Button(event.button.button); button != 0)
          input_->Mouse(PointerEvent{event.type == SDL_MOUSEBUTTONDOWN ? kPress : kRelease, button,
                                     Page(event.button.x), Page(event.button.y)});
        break;
      case SDL_MOUSEWHEEL: {
        int y = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        int px = 0, py = 0;
        SDL_GetMouseState(&px, &py);
        for (int i = 0; i < std::abs(y); ++i)
          input_->Mouse(PointerEvent{y > 0 ? kWheelUp : kWheelDown, 0, Page(px), Page(py)});
        break;
      }
      default:
        break;
    }
  }

  // A window position in page pixels.
  int16_t Page(int v) const {
    return PageCoordinate(v, scale_);
  }

  static uint16_t Button(Uint8 button) {
    switch (button) {
      case SDL_BUTTON_LEFT:
        return kLeftButton;
      case SDL_BUTTON_RIGHT:
        return kRightButton;
      case SDL_BUTTON_MIDDLE:
        return kMiddleButton;
      default:
        return 0;
    }
  }

  // What a key press types outside the text events: extended keys, Enter,
  // Esc, Backspace, Tab, and letters and digits with Ctrl or Alt.
  static KeyStroke Stroke(const SDL_Keysym& key) {
    KeyStroke k;
    k.shift = (key.mod & KMOD_SHIFT) != 0;
    k.ctrl = (key.mod & KMOD_CTRL) != 0;
    k.alt = (key.mod & KMOD_ALT) != 0 && (key.mod & KMOD_MODE) == 0;
    k.extended = sdl_keys::Extended(key.scancode, (key.mod & KMOD_NUM) != 0);
    if (k.extended != 0) return k;
    k.character = sdl_keys::Control(key.sym);
    if (k.character == 0 && (k.ctrl || k.alt) &&
        ScanOfCharacter(static_cast<char32_t>(key.sym)) != 0)
      k.character = static_cast<char32_t>(key.sym);
    return k;
  }

  // Text typed: each character, unless Ctrl or Alt made it a key of its own.
  void Typed(const char* utf8) {
    const SDL_Keymod mod = SDL_GetModState();
    if ((mod & KMOD_CTRL) || ((mod & KMOD_ALT) && !(mod & KMOD_MODE))) return;
    for (std::string_view rest = utf8; !rest.empty();) {
      const Utf8Character c = FirstCharacter(rest);
      if (c.code != kNotUtf8) input_->Key(Translate(KeyStroke{0, c.code}).View());
      rest.remove_prefix(c.size);
    }
  }

  SDL_Rect area_{};                      // the usable part of the desktop
  int measured_w_ = 0, measured_h_ = 0;  // the client area of a maximized window
  int scale_ = 1;
  SDL_Window* window_ = nullptr;
  std::array<uint8_t, SDL_NUM_SCANCODES> pressed_{};  // by SDL scan code: what its press set
  std::unique_ptr<WindowPainter> painter_;
  bool true_colour_ = false;  // the window to make shows a true-colour copy
  const SurfaceCopy* copy_ = nullptr;
  std::string title_ = kWindowTitle;
  Uint32 painted_at_ = 0;
  Uint32 wait_ = kShortWaitMs;
  const Uint32 wake_event_ = SDL_RegisterEvents(1);
#ifdef GRAPH_HAVE_X11
  // Set before SDL starts and put back after it stopped (the destructor body).
  DisplayErrorsIgnored display_errors_;
#endif
};

}  // namespace

std::unique_ptr<WindowSystem> StartWindowSystem(std::string& why) {
  auto system = std::make_unique<SdlWindowSystem>();
  if (!StartVideo()) {
    const char* error = SDL_GetError();
    why = std::string("cannot open the display: ") +
          (error != nullptr && *error != '\0' ? error : "no video driver of SDL starts");
    return nullptr;
  }
  return system;
}

}  // namespace graph::desktop
