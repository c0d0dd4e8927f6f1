// The floor of the key-to-screen benchmark on Windows: a window of the given
// client size whose every character typed fills a 16x16 square at (0, 0), in
// a colour of the character's own, straight from the message; Esc ends it.
//   win32_keys WIDTH HEIGHT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CHAR) {
    if (w == 27) {
      PostQuitMessage(0);
      return 0;
    }
    HDC dc = GetDC(window);
    const RECT square{0, 0, 16, 16};
    HBRUSH brush = CreateSolidBrush(RGB((w * 37) & 255, (w * 91) & 255, (w * 53) & 255));
    FillRect(dc, &square, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  WNDCLASSW wc{};
  wc.lpfnWndProc = Procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"KeyFloor";
  RegisterClassW(&wc);
  RECT frame{0, 0, std::atoi(argv[1]), std::atoi(argv[2])};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window =
      CreateWindowW(L"KeyFloor", L"Key floor", WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                    frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(window, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
