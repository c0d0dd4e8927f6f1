// The Win32 window system: the desktop back end's window on Windows, made and
// served by the window thread through the system's own window calls.
//
// windows.h stays in this file: GDI has functions of its own called
// Rectangle, Ellipse, Arc, LineTo and GetPixel.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "backend/keys.h"
#include "backend/screen_modes.h"
#include "desktop/key_tables.h"
#include "desktop/window_system.h"

namespace graph::desktop {

namespace {

GRAPH_CHECK_KEYS(GRAPH_WIN32_EXTENDED_KEYS)

constexpr wchar_t kClassName[] = L"GraphLibraryWindow";
constexpr UINT kWakeMessage = WM_APP + 1;
constexpr DWORD kMaximizedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFixedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// The system's words for an error code, without the line end it puts there.
std::string Describe(DWORD code) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = n > 0 ? std::string(text, n) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
    out.pop_back();
  return out;
}

// The module that holds this code: the window class belongs to it.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

class Win32WindowSystem final : public WindowSystem {
 public:
  static std::unique_ptr<WindowSystem> Start() {
    std::unique_ptr<Win32WindowSystem> system(new Win32WindowSystem);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32WindowSystem::Procedure;
    wc.hInstance = system->module_;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) return nullptr;
    system->registered_ = true;
    return system;
  }

  ~Win32WindowSystem() override {
    Close();
    if (registered_) UnregisterClassW(kClassName, module_);
  }

  // A maximized window, created and never shown: the system sizes it to the
  // work area, so its client area is the measure. Kept hidden for Open.
  // Where no window can be made there is no desktop.
  bool MeasureMaximized(int& width, int& height) override {
    if (!Create(kMaximizedStyle | WS_MAXIMIZE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                CW_USEDEFAULT))
      return false;
    RECT client{};
    GetClientRect(window_, &client);
    width = measured_w_ = client.right;
    height = measured_h_ = client.bottom;
    return true;
  }

  bool Open(const Mode& mode, const SurfaceCopy& copy, std::string& why) override {
    scale_ = ScaleFor(mode, measured_w_, measured_h_);
    if (!mode.maximized || window_ == nullptr) {
      Close();
      RECT work{};
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      RECT frame{0, 0, mode.width * scale_, mode.height * scale_};
      const DWORD style = mode.maximized ? kMaximizedStyle | WS_MAXIMIZE : kFixedStyle;
      AdjustWindowRectEx(&frame, style, FALSE, 0);
      const int w = frame.right - frame.left, h = frame.bottom - frame.top;
      const int x = work.left + std::max(0L, (work.right - work.left - w) / 2);
      const int y = work.top + std::max(0L, (work.bottom - work.top - h) / 2);
      frame_w_ = mode.maximized ? 0 : w;
      frame_h_ = mode.maximized ? 0 : h;
      if (!Create(style, x, y, w, h)) {
        why = Describe(GetLastError());
        return false;
      }
      // The system keeps a new window within the screen's size; one larger
      // than that takes its size once the window answers for its limits.
      if (!mode.maximized)
        SetWindowPos(window_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    copy_ = &copy;
    SetColours(copy);
    ShowWindow(window_, mode.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(window_);
    return true;
  }

  // The system's message box belongs to this thread: it goes with the process.
  void ReportNoWindow(const char* why) noexcept override {
    char text[512];
    std::snprintf(text, sizeof text, "The drawing window could not be created: %s", why);
    wchar_t wide[512], title[64];
    const bool converted =
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, static_cast<int>(std::size(wide))) > 0 &&
        MultiByteToWideChar(CP_UTF8, 0, kWindowTitle, -1, title,
                            static_cast<int>(std::size(title))) > 0;
    const int answer =
        converted ? MessageBoxW(nullptr, wide, title, MB_OK | MB_ICONERROR | MB_SETFOREGROUND) : 0;
    if (answer == 0 || answer == -1) {  // no box could be shown
      std::fprintf(stderr, "%s\n", text);
      std::fflush(stderr);
    }
  }

  void Paint(const Rect& area) override {
    if (window_ == nullptr) return;
    if (HDC dc = GetDC(window_)) {
      Blit(dc, area);
      ReleaseDC(window_, dc);
    }
  }

  void Hide() override {
    if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
  }
  void Show() override {
    if (window_ != nullptr) ShowWindow(window_, SW_SHOW);
  }

  // GetMessage sleeps until a message comes: the drawing thread's wake, the
  // desktop's paint requests, input (dropped) or the user's close.
  bool Wait(Rect& exposed, int timeout_ms) override {
    woken_ = !exposed_.Empty();  // uncovered while the window was being made
    const DWORD start = GetTickCount();
    MSG message;
    while (window_ != nullptr && !woken_) {
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) break;
        TranslateMessage(&message);  // key presses become characters too
        DispatchMessageW(&message);
        continue;
      }
      DWORD wait = INFINITE;
      if (timeout_ms >= 0) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= static_cast<DWORD>(timeout_ms)) break;
        wait = static_cast<DWORD>(timeout_ms) - spent;
      }
      if (MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
          WAIT_TIMEOUT)
        break;
    }
    exposed = exposed_;
    exposed_ = Rect{};
    return window_ != nullptr;
  }

  void Wake() override {
    if (HWND target = target_.load()) PostMessageW(target, kWakeMessage, 0, 0);
  }

  void SetTitle(const std::string& title) override {
    title_ = title;
    if (window_ != nullptr) SetWindowTextW(window_, Wide(title_).c_str());
  }

  void ShowPointer(bool shown) override {
    pointer_shown_ = shown;
    POINT at;
    if (window_ != nullptr && GetCursorPos(&at) && WindowFromPoint(at) == window_)
      SetCursor(shown ? LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)) : nullptr);
  }

  void Close() override {
    if (window_ != nullptr) DestroyWindow(window_);  // WM_DESTROY forgets it
    copy_ = nullptr;
  }

 private:
  Win32WindowSystem() : module_(ThisModule()) {}

  bool Create(DWORD style, int x, int y, int w, int h) {
    Close();
    window_ = CreateWindowExW(0, kClassName, Wide(title_).c_str(), style, x, y, w, h, nullptr,
                              nullptr, module_, this);
    target_.store(window_);
    return window_ != nullptr;
  }

  void SetColours(const SurfaceCopy& copy) {
    const Palette& palette = copy.Colours();
    colours_version_ = copy.ColoursVersion();
    for (size_t i = 0; i < palette.size(); ++i) pixel_[i] = PackedRgb(palette[i]);
  }

  // Puts `area` of the copy at the same place of the client area. The
  // window's image is a 32-bit bitmap of the copy's size, the format the
  // system shows without a colour table to look up: only `area` of it is
  // converted, then put. A true-colour copy is that bitmap already.
  void Blit(HDC dc, Rect area) {
    if (copy_ == nullptr) return;
    const int width = copy_->Width(), height = copy_->Height();
    if (copy_->TrueColour()) {
      area = area.Intersect(copy_->Whole());
      if (!area.Empty())
        Put(dc, area,
            reinterpret_cast<const uint32_t*>(copy_->Pixels()) +
                static_cast<size_t>(area.top) * width);
      return;
    }
    if (image_.size() != static_cast<size_t>(width) * height) {
      image_.assign(static_cast<size_t>(width) * height, 0);
      colours_version_ = copy_->ColoursVersion() - 1;
    }
    if (colours_version_ != copy_->ColoursVersion()) {  // every pixel may look different
      SetColours(*copy_);
      area = copy_->Whole();
    }
    area = area.Intersect(copy_->Whole());
    if (area.Empty()) return;
    const int x = area.left, y = area.top, w = area.right - x + 1;
    for (int row = y; row <= area.bottom; ++row) {
      const uint8_t* from = copy_->Row(row) + x;
      uint32_t* to = image_.data() + static_cast<size_t>(row) * width + x;
      for (int i = 0; i < w; ++i) to[i] = pixel_[from[i]];
    }
    Put(dc, area, image_.data() + static_cast<size_t>(y) * width);
  }

  // Puts `area` from `rows`, the bitmap's rows of 0x00RRGGBB from the area's
  // first on, the copy's width apart.
  void Put(HDC dc, const Rect& area, const uint32_t* rows) {
    const int x = area.left, y = area.top, w = area.right - x + 1, h = area.bottom - y + 1;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = copy_->Width();
    info.bmiHeader.biHeight = -h;  // top-down: the area's rows from its first on
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (scale_ == 1) {
      SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), x, 0, 0,
                        static_cast<UINT>(h), rows, &info, DIB_RGB_COLORS);
      return;
    }
    // Each page pixel a block of whole pixels, nothing blended. The source
    // is the bitmap's full height, which leaves no doubt where its rows start.
    SetStretchBltMode(dc, COLORONCOLOR);
    const int s = scale_;
    StretchDIBits(dc, x * s, y * s, w * s, h * s, x, 0, w, h, rows, &info, DIB_RGB_COLORS, SRCCOPY);
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32WindowSystem*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, w, l);
    switch (message) {
      case WM_PAINT: {  // painted from the copy by the window thread, under its lock
        PAINTSTRUCT paint;
        if (BeginPaint(window, &paint) != nullptr) {
          const RECT& r = paint.rcPaint;
          self->exposed_ =
              self->exposed_.Union(PageArea(r.left, r.top, r.right, r.bottom, self->scale_));
          self->woken_ = true;
          EndPaint(window, &paint);
        }
        return 0;
      }
      case kWakeMessage:
        self->woken_ = true;
        return 0;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP:
        if (self->input_ != nullptr) self->Key(message, w, l);
        if (message == WM_SYSKEYDOWN && w == VK_F4) break;  // Alt+F4 closes the window
        return 0;  // F10 and Alt do not open the window menu
      case WM_CHAR:
      case WM_SYSCHAR:
        if (self->input_ != nullptr) self->Char(static_cast<wchar_t>(w), message == WM_SYSCHAR);
        return 0;
      case WM_MOUSEMOVE:
        if (self->input_ != nullptr)
          self->input_->Move(self->Coordinate(LOWORD(l)), self->Coordinate(HIWORD(l)));
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        if (self->input_ != nullptr) self->Button(message, l);
        return 0;
      case WM_MOUSEWHEEL:
        if (self->input_ != nullptr) self->Wheel(GET_WHEEL_DELTA_WPARAM(w), l);
        return 0;
      case WM_KILLFOCUS:  // the keys' releases go elsewhere now
        if (self->input_ != nullptr) self->input_->ReleaseAll();
        return 0;
      case WM_SETCURSOR:
        if (LOWORD(l) == HTCLIENT && !self->pointer_shown_) {
          SetCursor(nullptr);
          return TRUE;
        }
        break;
      case WM_GETMINMAXINFO: {  // a window of the program's size may be larger than the screen
        auto* limits = reinterpret_cast<MINMAXINFO*>(l);
        limits->ptMaxTrackSize.x = std::max<LONG>(limits->ptMaxTrackSize.x, self->frame_w_);
        limits->ptMaxTrackSize.y = std::max<LONG>(limits->ptMaxTrackSize.y, self->frame_h_);
        return 0;
      }
      case WM_CLOSE:  // the user's close: the window goes, the program goes on
        DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        self->target_.store(nullptr);
        self->window_ = nullptr;
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
  }

  // A client-area coordinate from a message's 16 bits, in page pixels.
  int16_t Coordinate(WORD v) const { return Page(static_cast<int16_t>(v)); }
  int16_t Page(int v) const { return PageCoordinate(v, scale_); }

  static bool Held(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

  void Key(UINT message, WPARAM vk, LPARAM l) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const auto system_scan = static_cast<uint8_t>((l >> 16) & 0xFF);
    if (const uint8_t scan = win32_keys::Scan(static_cast<unsigned>(vk), system_scan); scan != 0)
      input_->Held(scan, down);
    if (!down) return;
    if (const uint8_t extended = win32_keys::Extended(static_cast<unsigned>(vk)); extended != 0) {
      const bool alt = (l & (1L << 29)) != 0;
      input_->Key(Translate(KeyStroke{extended, 0, Held(VK_SHIFT), Held(VK_CONTROL), alt}).View());
    }
  }

  // A character typed: UTF-16, so a pair of surrogates is one character. Ctrl
  // is in the character already; Alt comes as a system character.
  void Char(wchar_t unit, bool alt) {
    if (unit >= 0xD800 && unit < 0xDC00) {
      high_surrogate_ = unit;
      return;
    }
    char32_t c = unit;
    if (unit >= 0xDC00 && unit < 0xE000) {
      if (high_surrogate_ == 0) return;
      c = 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    high_surrogate_ = 0;
    input_->Key(Translate(KeyStroke{0, c, Held(VK_SHIFT), false, alt}).View());
  }

  void Button(UINT message, LPARAM l) {
    uint16_t button = kLeftButton;
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) button = kRightButton;
    if (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP) button = kMiddleButton;
    const bool press =
        message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    // Held, the buttons keep the pointer's messages coming outside the window.
    buttons_ = press ? buttons_ | button : buttons_ & ~button;
    if (press)
      SetCapture(window_);
    else if (buttons_ == 0)
      ReleaseCapture();
    input_->Mouse(PointerEvent{press ? kPress : kRelease, button, Coordinate(LOWORD(l)),
                               Coordinate(HIWORD(l))});
  }

  // Wheel steps of 120, where the pointer is (the message has it in screen coordinates).
  void Wheel(int delta, LPARAM l) {
    POINT at{static_cast<int16_t>(LOWORD(l)), static_cast<int16_t>(HIWORD(l))};
    ScreenToClient(window_, &at);
    wheel_ += delta;
    for (; wheel_ >= WHEEL_DELTA; wheel_ -= WHEEL_DELTA)
      input_->Mouse(PointerEvent{kWheelUp, 0, Page(at.x), Page(at.y)});
    for (; wheel_ <= -WHEEL_DELTA; wheel_ += WHEEL_DELTA)
      input_->Mouse(PointerEvent{kWheelDown, 0, Page(at.x), Page(at.y)});
  }

  HINSTANCE module_;
  bool registered_ = false;
  HWND window_ = nullptr;
  std::atomic<HWND> target_{nullptr};  // the window, for Wake() on the drawing thread
  const SurfaceCopy* copy_ = nullptr;
  std::vector<uint32_t> image_;        // what the window shows, 0x00RRGGBB a pixel
  std::array<uint32_t, 256> pixel_{};  // each index's pixel in image_
  uint32_t colours_version_ = 0;       // of the colours pixel_ has
  bool woken_ = false;
  std::string title_ = kWindowTitle;
  bool pointer_shown_ = true;
  wchar_t high_surrogate_ = 0;
  uint16_t buttons_ = 0;
  int wheel_ = 0;  // wheel movement not yet a whole step
  Rect exposed_;   // what the desktop uncovered during the wait, in page pixels
  int measured_w_ = 0, measured_h_ = 0;  // the client area of a maximized window
  int scale_ = 1;                        // window pixels a page pixel is wide and high
  int frame_w_ = 0, frame_h_ = 0;        // the window's outer size, but for a maximized one
};

}  // namespace

std::unique_ptr<WindowSystem> StartWindowSystem(std::string& why) {
  std::unique_ptr<WindowSystem> system = Win32WindowSystem::Start();
  if (!system) why = "cannot open the display: no window class can be registered";
  return system;
}

}  // namespace graph::desktop
