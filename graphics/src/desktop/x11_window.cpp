// The X11 window system: the desktop back end's window on Linux, made and
// served through Xlib on a display connection of its own, painted straight
// through that connection (x11_painter.h). The window thread sleeps in poll()
// on the connection and on a pipe, which the drawing thread writes a byte to
// when it has something for the window. Should the connection be lost (the
// X server gone), the window is gone as if the user had closed it, and the
// connection is never used again (x11_connection.h).
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/keys.h"
#include "backend/screen_modes.h"
#include "base/utf8.h"
#include "desktop/key_tables.h"
#include "desktop/window_system.h"
#include "desktop/x11_connection.h"
#include "desktop/x11_message_box.h"
#include "desktop/x11_painter.h"
#include "desktop/xlib.h"

namespace graph::desktop {

namespace {

// How long a window is given to be mapped, and how long the window manager
// has to answer the request before it is made again.
constexpr int kMapPatienceMs = 5000;
constexpr int kMapAgainMs = 250;

GRAPH_CHECK_KEYS(GRAPH_X11_EXTENDED_KEYS)
GRAPH_CHECK_KEYS(GRAPH_X11_SCAN_KEYS)
GRAPH_CHECK_KEYS(GRAPH_X11_CHARACTER_KEYS)

uint16_t ButtonOf(unsigned button) {
  switch (button) {
    case Button1:
      return kLeftButton;
    case Button2:
      return kMiddleButton;
    case Button3:
      return kRightButton;
    default:
      return 0;
  }
}

class X11WindowSystem final : public WindowSystem {
 public:
  X11WindowSystem(Display* display, int wake_read, int wake_write)
      : connection_(display), display_(display), wake_read_(wake_read), wake_write_(wake_write) {
    root_ = DefaultRootWindow(display_);
    screen_ = DefaultScreen(display_);
    for (size_t i = 0; i < kAtomCount && !Lost(); ++i)
      atoms_[i] = XInternAtom(display_, kAtomNames[i], False);
    // Keys held down repeat as presses alone, not as releases and presses.
    if (!Lost()) XkbSetDetectableAutoRepeat(display_, True, nullptr);
  }

  ~X11WindowSystem() override {
    Close();
    if (Lost()) {
      // Xlib cannot let go of a lost connection without writing to it: its
      // memory stays with the process, its socket is closed.
      close(ConnectionNumber(display_));
    } else {
      if (blank_ != None) XFreeCursor(display_, blank_);
      XCloseDisplay(display_);
    }
    close(wake_read_);
    close(wake_write_);
  }

  X11WindowSystem(const X11WindowSystem&) = delete;
  X11WindowSystem& operator=(const X11WindowSystem&) = delete;

  // The work area the window manager leaves to windows (the whole screen
  // without one); under a window manager a maximized window shown and gone
  // again tells the client area the manager gives it.
  bool MeasureMaximized(int& width, int& height) override {
    if (Lost()) return false;
    area_x_ = area_y_ = 0;
    area_width_ = DisplayWidth(display_, screen_);
    area_height_ = DisplayHeight(display_, screen_);
    manager_ = WindowManagerRuns();
    if (manager_) ReadWorkArea();
    width = measured_width_ = area_width_;
    height = measured_height_ = area_height_;
    if (!manager_) return width > 0 && height > 0;
    std::string why;
    if (Create(Mode{area_width_, area_height_, 256, true}, 1, why) && Mapped()) {
      Window root;
      int x, y;
      unsigned w, h, border, depth;
      if (XGetGeometry(display_, window_, &root, &x, &y, &w, &h, &border, &depth)) {
        width = static_cast<int>(w);
        height = static_cast<int>(h);
      }
    }
    Close();
    measured_width_ = width;
    measured_height_ = height;
    return width > 0 && height > 0 && !Lost();
  }

  bool Open(const Mode& mode, const SurfaceCopy& copy, std::string& why) override {
    scale_ = ScaleFor(mode, measured_width_, measured_height_);
    if (Create(mode, scale_, why)) {
      painter_ = MakeX11Painter(display_, window_, scale_, copy.TrueColour(), why);
      // On the screen when graphics are open; its Expose events wait in the queue.
      if (painter_ != nullptr) Mapped();
    }
    if (Lost()) why = kLost;
    if (painter_ == nullptr || Lost()) {
      Close();
      return false;
    }
    copy_ = &copy;
    return true;
  }

  void ReportNoWindow(const char* why) noexcept override {
    char text[512];
    std::snprintf(text, sizeof text, "The drawing window could not be created: %s", why);
    if (ShowX11MessageBox(kWindowTitle, text)) return;
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
  }

  void Paint(const Rect& area) override {
    if (painter_ != nullptr && copy_ != nullptr && !Lost()) painter_->Paint(*copy_, area);
  }

  void Hide() override {
    if (!Usable()) return;
    XWithdrawWindow(display_, window_, screen_);
    XFlush(display_);
  }
  void Show() override {
    if (!Usable()) return;
    XMapRaised(display_, window_);
    XFlush(display_);
  }

  // A lost connection ends the wait as the user's close does.
  bool Wait(Rect& exposed, int timeout_ms) override {
    bool woken = false;
    for (;;) {
      while (Usable() && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Handle(event, exposed);
      }
      if (Lost()) Abandon();
      if (window_ == None) return false;
      if (woken || !exposed.Empty()) return true;
      pollfd waits[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_read_, POLLIN, 0}};
      const int ready = poll(waits, 2, timeout_ms);
      if (ready < 0) continue;  // a signal
      if (ready == 0) return true;
      if (waits[1].revents != 0) {
        char drained[64];
        while (read(wake_read_, drained, sizeof drained) > 0) {
        }
        woken = true;
      }
    }
  }

  // From the drawing thread: a byte in the pipe ends the poll in progress,
  // or the next one. A full pipe has a wake waiting already.
  void Wake() override {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_write_, &byte, 1);
  }

  void SetTitle(const std::string& title) override {
    title_ = title;
    if (Usable()) Name();
  }

  void ShowPointer(bool shown) override {
    pointer_shown_ = shown;
    if (Usable()) Pointer();
  }

  void Close() override {
    painter_.reset();  // after a loss it lets go of its memory alone
    if (Usable()) {
      XDestroyWindow(display_, window_);
      XSync(display_, False);
    }
    window_ = None;
    copy_ = nullptr;
    pressed_.fill(0);
  }

 private:
  enum AtomIndex : size_t {
    kWmProtocols,
    kWmDeleteWindow,
    kNetWmName,
    kNetWmIconName,
    kUtf8String,
    kNetWmPid,
    kNetWmState,
    kMaximizedVert,
    kMaximizedHorz,
    kNetWorkArea,
    kNetCurrentDesktop,
    kNetSupportingWmCheck,
    kAtomCount
  };
  static constexpr const char* kAtomNames[kAtomCount] = {"WM_PROTOCOLS",
                                                         "WM_DELETE_WINDOW",
                                                         "_NET_WM_NAME",
                                                         "_NET_WM_ICON_NAME",
                                                         "UTF8_STRING",
                                                         "_NET_WM_PID",
                                                         "_NET_WM_STATE",
                                                         "_NET_WM_STATE_MAXIMIZED_VERT",
                                                         "_NET_WM_STATE_MAXIMIZED_HORZ",
                                                         "_NET_WORKAREA",
                                                         "_NET_CURRENT_DESKTOP",
                                                         "_NET_SUPPORTING_WM_CHECK"};

  static constexpr char kLost[] = "the connection to the display server was lost";

  bool Lost() const { return connection_.Lost(); }
  // Whether there is a window, on a connection that can still be used.
  bool Usable() const { return window_ != None && !Lost(); }

  // The connection was lost: the window went with it. Nothing more is asked
  // of the display.
  void Abandon() {
    painter_.reset();
    window_ = None;
    copy_ = nullptr;
    pressed_.fill(0);
  }

  // The 32-bit items of a property of `window` (longs, as Xlib gives them).
  std::vector<long> Cardinals(Window window, Atom property, Atom type) {
    Atom got_type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display_, window, property, 0, 1024, False, type, &got_type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32)
      items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data != nullptr) XFree(data);
    return items;
  }

  bool WindowManagerRuns() {
    const std::vector<long> check = Cardinals(root_, atoms_[kNetSupportingWmCheck], XA_WINDOW);
    return !check.empty() && check[0] != 0;
  }

  // The current desktop's work area, where the manager says what it is.
  void ReadWorkArea() {
    const std::vector<long> area = Cardinals(root_, atoms_[kNetWorkArea], XA_CARDINAL);
    const std::vector<long> current = Cardinals(root_, atoms_[kNetCurrentDesktop], XA_CARDINAL);
    size_t at = current.empty() ? 0 : static_cast<size_t>(current[0]) * 4;
    if (at + 4 > area.size()) at = 0;
    if (area.size() >= at + 4 && area[at + 2] > 0 && area[at + 3] > 0) {
      area_x_ = static_cast<int>(area[at]);
      area_y_ = static_cast<int>(area[at + 1]);
      area_width_ = static_cast<int>(area[at + 2]);
      area_height_ = static_cast<int>(area[at + 3]);
    }
  }

  // An unmapped window for `mode` at `scale`, in the desktop's visual, its
  // background black until the painter sets it up.
  bool Create(const Mode& mode, int scale, std::string& why) {
    Close();
    if (Lost()) return false;
    const bool maximized = mode.maximized;
    const int w = maximized ? std::max(measured_width_, 1) : mode.width * scale;
    const int h = maximized ? std::max(measured_height_, 1) : mode.height * scale;
    const int x = maximized ? area_x_ : area_x_ + std::max(0, (area_width_ - w) / 2);
    const int y = maximized ? area_y_ : area_y_ + std::max(0, (area_height_ - h) / 2);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display_, screen_);
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | FocusChangeMask |
                            StructureNotifyMask;
    window_ = XCreateWindow(display_, root_, x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    if (window_ == None) {
      why = "the display server made no window";
      return false;
    }
    XSizeHints* size = XAllocSizeHints();
    XWMHints* hints = XAllocWMHints();
    XClassHint* names = XAllocClassHint();
    if (size == nullptr || hints == nullptr || names == nullptr) {
      XFree(size);
      XFree(hints);
      XFree(names);
      Close();
      why = std::strerror(ENOMEM);
      return false;
    }
    size->flags = PPosition | PSize;
    size->x = x;
    size->y = y;
    size->width = w;
    size->height = h;
    if (!maximized) {
      // The page's pixels, whole: the window keeps its size.
      size->flags |= PMinSize | PMaxSize;
      size->min_width = size->max_width = w;
      size->min_height = size->max_height = h;
    }
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    char res_name[] = "graph", res_class[] = "Graph";
    names->res_name = res_name;
    names->res_class = res_class;
    XSetWMProperties(display_, window_, nullptr, nullptr, nullptr, 0, size, hints, names);
    XFree(size);
    XFree(hints);
    XFree(names);
    XSetWMProtocols(display_, window_, &atoms_[kWmDeleteWindow], 1);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display_, window_, atoms_[kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    if (maximized && manager_) {
      const Atom state[2] = {atoms_[kMaximizedVert], atoms_[kMaximizedHorz]};
      XChangeProperty(display_, window_, atoms_[kNetWmState], XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(state), 2);
    }
    Name();
    Pointer();
    return true;
  }

  // Maps the window and waits, within a bound, until it is mapped. A
  // window manager that is still starting may drop the request: it is made
  // again while no answer comes.
  bool Mapped() {
    const auto start = std::chrono::steady_clock::now();
    auto asked = start - std::chrono::milliseconds(kMapAgainMs);
    for (;;) {
      if (Lost()) return false;
      const auto now = std::chrono::steady_clock::now();
      if (now - asked >= std::chrono::milliseconds(kMapAgainMs)) {
        XMapRaised(display_, window_);
        XFlush(display_);
        asked = now;
      }
      XEvent event;
      if (XCheckTypedWindowEvent(display_, window_, MapNotify, &event)) return true;
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
      if (waited.count() >= kMapPatienceMs) return false;
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, kMapAgainMs);
    }
  }

  // The title, in UTF-8 for the manager and in Latin-1 where it has only that.
  void Name() {
    const auto* utf8 = reinterpret_cast<const unsigned char*>(title_.c_str());
    const int size = static_cast<int>(title_.size());
    XChangeProperty(display_, window_, atoms_[kNetWmName], atoms_[kUtf8String], 8, PropModeReplace,
                    utf8, size);
    XChangeProperty(display_, window_, atoms_[kNetWmIconName], atoms_[kUtf8String], 8,
                    PropModeReplace, utf8, size);
    std::string latin;
    for (std::string_view rest = title_; !rest.empty();) {
      const Utf8Character c = FirstCharacter(rest);
      latin += c.code < 0x100 ? static_cast<char>(c.code) : '?';
      rest.remove_prefix(c.size);
    }
    XChangeProperty(display_, window_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin.data()),
                    static_cast<int>(latin.size()));
    XFlush(display_);
  }

  void Pointer() {
    if (pointer_shown_) {
      XUndefineCursor(display_, window_);
    } else {
      if (blank_ == None) {
        const char bits[1] = {0};
        const Pixmap empty = XCreateBitmapFromData(display_, window_, bits, 1, 1);
        XColor black{};
        blank_ = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
        XFreePixmap(display_, empty);
      }
      XDefineCursor(display_, window_, blank_);
    }
    XFlush(display_);
  }

  // One event of the window: what it uncovered goes to `exposed` (in page
  // pixels), keys and the mouse to the input queue; the close request closes it.
  void Handle(XEvent& event, Rect& exposed) {
    if (event.xany.window != window_) return;  // one gone, or a reply to the painter
    switch (event.type) {
      case Expose: {
        const XExposeEvent& e = event.xexpose;
        exposed = exposed.Union(PageArea(e.x, e.y, e.x + e.width, e.y + e.height, scale_));
        break;
      }
      case ClientMessage:
        if (event.xclient.message_type == atoms_[kWmProtocols] &&
            static_cast<Atom>(event.xclient.data.l[0]) == atoms_[kWmDeleteWindow])
          Close();
        break;
      case DestroyNotify:
        window_ = None;  // gone from under us
        painter_.reset();
        copy_ = nullptr;
        break;
      case FocusOut:
        if (input_ != nullptr && event.xfocus.detail != NotifyInferior) {
          input_->ReleaseAll();
          pressed_.fill(0);  // their releases go elsewhere
        }
        break;
      case KeyPress:
      case KeyRelease:
        if (input_ != nullptr) Key(event.xkey);
        break;
      case ButtonPress:
      case ButtonRelease:
        if (input_ != nullptr) Button(event.xbutton);
        break;
      case MotionNotify:
        if (input_ != nullptr)
          input_->Move(PageCoordinate(event.xmotion.x, scale_),
                       PageCoordinate(event.xmotion.y, scale_));
        break;
      default:
        break;
    }
  }

  // A key's release lets go of what its press set, found by its key code:
  // the modifiers may have changed meanwhile (Num Lock turned on while a
  // keypad key is held makes it another keysym). A press while the key is
  // held already (a repeat) keeps what the first one set.
  void Key(XKeyEvent& event) {
    uint8_t& pressed = pressed_[event.keycode & 0xFF];
    if (event.type == KeyRelease) {
      if (pressed != 0) input_->Held(pressed, false);
      pressed = 0;
      return;
    }
    char text[32];
    KeySym sym = NoSymbol;
    XLookupString(&event, text, sizeof text, &sym, nullptr);
    if (pressed == 0) pressed = x11_keys::Scan(sym, XLookupKeysym(&event, 0));
    if (pressed != 0) input_->Held(pressed, true);
    KeyStroke stroke;
    stroke.shift = (event.state & ShiftMask) != 0;
    stroke.ctrl = (event.state & ControlMask) != 0;
    stroke.alt = (event.state & Mod1Mask) != 0;
    stroke.extended = x11_keys::Extended(sym);
    if (stroke.extended == 0) stroke.character = x11_keys::Character(sym);
    input_->Key(Translate(stroke).View());
  }

  void Button(const XButtonEvent& event) {
    const int16_t x = PageCoordinate(event.x, scale_), y = PageCoordinate(event.y, scale_);
    const bool press = event.type == ButtonPress;
    if (event.button == Button4 || event.button == Button5) {
      if (press)
        input_->Mouse(PointerEvent{event.button == Button4 ? kWheelUp : kWheelDown, 0, x, y});
      return;
    }
    if (const uint16_t button = ButtonOf(event.button); button != 0)
      input_->Mouse(PointerEvent{press ? kPress : kRelease, button, x, y});
  }

  // Set before the display connection is used and put back after it closed
  // (the destructor body).
  DisplayErrorsIgnored display_errors_;
  ConnectionWatch connection_;  // likewise: its loss does not end the process
  Display* display_;
  int wake_read_, wake_write_;
  Window root_ = None;
  int screen_ = 0;
  Atom atoms_[kAtomCount] = {};
  bool manager_ = false;
  int area_x_ = 0, area_y_ = 0, area_width_ = 0, area_height_ = 0;  // the work area, on the root
  int measured_width_ = 0, measured_height_ = 0;  // the client area of a maximized window
  Window window_ = None;
  std::array<uint8_t, 256> pressed_{};  // by key code: the scan code its press set, or 0
  int scale_ = 1;
  std::unique_ptr<WindowPainter> painter_;
  const SurfaceCopy* copy_ = nullptr;
  std::string title_ = kWindowTitle;
  bool pointer_shown_ = true;
  Cursor blank_ = None;
};

}  // namespace

std::unique_ptr<WindowSystem> StartWindowSystem(std::string& why) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    why = "cannot open the display: DISPLAY is not set";
    return nullptr;
  }
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    why = std::string("cannot open the display: no pipe for the window thread: ") +
          std::strerror(errno);
    return nullptr;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    close(wake[0]);
    close(wake[1]);
    why = std::string("cannot open the display: no X server answers at DISPLAY=") + name;
    return nullptr;
  }
  return std::make_unique<X11WindowSystem>(display, wake[0], wake[1]);
}

}  // namespace graph::desktop
