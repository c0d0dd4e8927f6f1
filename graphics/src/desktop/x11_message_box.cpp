/*
 * Opens a private X connection, lays the text out in lines, creates a window sized to fit them and
 * runs an event loop until the user dismisses it. Everything the drawing needs (font, lines,
 * button position, pixel values, graphics context) is settled before the window is mapped, because
 * the loop then draws from those members alone. A single object owns the connection and what is
 * made on it, so a normal return, a missing font and an exception all clean up the same way. The
 * steps that can fail come before the window exists, so failure leaves nothing on the screen.
 */
#include "desktop/x11_message_box.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "desktop/xlib.h"

namespace graph::desktop {

namespace {

constexpr int kMargin = 16;
constexpr int kGap = 14;         // between the text and the button
constexpr int kLineWidth = 480;  // text wider than this wraps at spaces
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr char kButton[] = "OK";

int TextWidth(XFontStruct* font, std::string_view text) {
  return XTextWidth(font, text.data(), static_cast<int>(text.size()));
}

// `text` in lines no wider than kLineWidth where spaces allow, and at its
// own line ends.
std::vector<std::string_view> Lines(XFontStruct* font, std::string_view text) {
  // The views point into `text`, so the result is valid only as long as the caller's characters
  // are. Empty text gives no lines, "a\n\nb" gives "a", an empty line and "b", and a final line
  // end adds no line.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = std::min(text.find('\n'), text.size());
    // Drops one word at a time from the end until the rest fits. A single word wider than the
    // limit stays whole, and the box grows to hold it.
    while (TextWidth(font, text.substr(0, end)) > kLineWidth) {
      const size_t space = text.substr(0, end).rfind(' ');
      if (space == std::string_view::npos || space == 0) break;
      end = space;
    }
    lines.push_back(text.substr(0, end));
    // Skips the space or line end that was broken at; the min covers the last line, which has no
    // such character after it.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

void SetTextProperty(Display* display, Window window, const char* name, const char* value) {
  XChangeProperty(display, window, XInternAtom(display, name, False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value),
                  static_cast<int>(std::strlen(value)));
}

// The box's resources, let go in reverse whatever way the box ends.
class Box {
 public:
  // Takes over the open connection: the destructor closes it, last of all, since the other frees
  // still need it.
  explicit Box(Display* display) : display_(display) {}
  ~Box() {
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    if (window_ != None) XDestroyWindow(display_, window_);
    if (font_ != nullptr) XFreeFont(display_, font_);
    XCloseDisplay(display_);
  }
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

  bool Show(const char* title, const char* text) {
    font_ = XLoadQueryFont(display_, "fixed");
    if (font_ == nullptr) return false;
    lines_ = Lines(font_, text);
    line_height_ = font_->ascent + font_->descent + 2;
    int text_width = TextWidth(font_, kButton);
    for (std::string_view line : lines_) text_width = std::max(text_width, TextWidth(font_, line));
    const int width = std::max(text_width, 240) + 2 * kMargin;
    // With two lines of 15 pixels the height is 16 + 30 + 14 + 26 + 16 = 102, which puts the
    // button's top at 102 - 16 - 26 = 60.
    const int height =
        kMargin + static_cast<int>(lines_.size()) * line_height_ + kGap + kButtonHeight + kMargin;
    button_ = {(width - kButtonWidth) / 2, height - kMargin - kButtonHeight};

    const int screen = DefaultScreen(display_);
    const Window root = RootWindow(display_, screen);
    // A box larger than the screen starts at the left or top edge, so the beginning of the text
    // stays visible.
    const int x = std::max(0, (DisplayWidth(display_, screen) - width) / 2);
    const int y = std::max(0, (DisplayHeight(display_, screen) - height) / 2);
    black_ = BlackPixel(display_, screen);
    white_ = WhitePixel(display_, screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = white_;
    attributes.border_pixel = black_;
    // Selected at creation, before mapping, so that the first MapNotify and Expose are not missed.
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    window_ = XCreateWindow(display_, root, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 1, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);

    // What a window manager needs: the title, a fixed size at the centre,
    // a dialog's type, and the close button's message.
    XStoreName(display_, window_, title);
    SetTextProperty(display_, window_, "_NET_WM_NAME", title);
    SetTextProperty(display_, window_, kMessageProperty, text);
    XSizeHints* size = XAllocSizeHints();
    if (size != nullptr) {
      size->flags = PPosition | PMinSize | PMaxSize;
      size->x = x;
      size->y = y;
      size->min_width = size->max_width = width;
      size->min_height = size->max_height = height;
      XSetWMNormalHints(display_, window_, size);
      XFree(size);
    }
    const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Xlib reads format 32 data as an array of longs, which is what an Atom is, even where a long
    // has 64 bits.
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    // Without this protocol a window manager may close the window by cutting the connection, which
    // Xlib answers by ending the process.
    close_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &close_, 1);

    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XSetFont(display_, gc_, font_->fid);
    XMapRaised(display_, window_);
    Serve(root);
    return true;
  }

 private:
  struct Point {
    int x = 0, y = 0;
  };

  // Until the user dismisses the box.
  void Serve(Window root) {
    for (;;) {
      XEvent event;
      XNextEvent(display_, &event);
      switch (event.type) {
        case Expose:
          // A count above zero means more exposures of the same batch follow; drawing is always
          // whole, so once at the last is enough.
          if (event.xexpose.count == 0) Draw();
          break;
        // The focus can be set only now: the server refuses it for a window that is not yet
        // viewable.
        case MapNotify: {
          // With no window manager to give it, the box takes the keyboard.
          XWindowAttributes root_attributes;
          if (XGetWindowAttributes(display_, root, &root_attributes) &&
              !(root_attributes.all_event_masks & SubstructureRedirectMask))
            XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
          break;
        }
        case KeyPress: {
          // Index 0 is the key without modifiers, so Shift or Caps Lock makes no difference.
          const KeySym key = XLookupKeysym(&event.xkey, 0);
          if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) return;
          break;
        }
        case ButtonRelease:
          if (OnButton(event.xbutton.x, event.xbutton.y)) return;
          break;
        case ClientMessage:
          if (static_cast<Atom>(event.xclient.data.l[0]) == close_) return;
          break;
        default:
          break;
      }
    }
  }

  // Half-open ranges: a button at x = 96 takes 96 to 175, the same pixels its outline encloses.
  bool OnButton(int x, int y) const {
    return x >= button_.x && x < button_.x + kButtonWidth && y >= button_.y &&
           y < button_.y + kButtonHeight;
  }

  void Draw() {
    XSetForeground(display_, gc_, black_);
    int baseline = kMargin + font_->ascent;
    for (std::string_view line : lines_) {
      XDrawString(display_, window_, gc_, kMargin, baseline, line.data(),
                  static_cast<int>(line.size()));
      baseline += line_height_;
    }
    // X draws an outline one pixel wider and higher than the size it is given, hence the - 1.
    XDrawRectangle(display_, window_, gc_, button_.x, button_.y, kButtonWidth - 1,
                   kButtonHeight - 1);
    const int label_x = button_.x + (kButtonWidth - TextWidth(font_, kButton)) / 2;
    // Text is placed by its baseline: with ascent 11 and descent 2 it lies (26 + 11 - 2) / 2 = 17
    // below the button's top, leaving 6 pixels above the letters and 7 below.
    const int label_y = button_.y + (kButtonHeight + font_->ascent - font_->descent) / 2;
    XDrawString(display_, window_, gc_, label_x, label_y, kButton,
                static_cast<int>(std::strlen(kButton)));
    XFlush(display_);
  }

  Display* display_;
  XFontStruct* font_ = nullptr;
  Window window_ = None;
  GC gc_ = nullptr;
  Atom close_ = None;
  unsigned long black_ = 0, white_ = 0;
  // Views into the text given to Show, which stays valid because Show returns only after the last
  // drawing.
  std::vector<std::string_view> lines_;
  int line_height_ = 0;
  // The button's top left corner in window coordinates, shared by the drawing and the hit test.
  Point button_;
};

}  // namespace

bool ShowX11MessageBox(const char* title, const char* text) noexcept {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  try {
    Box box(display);
    return box.Show(title, text);
  } catch (...) {  // no memory for the lines: the caller says it another way
    return false;
  }
}

}  // namespace graph::desktop
