// The desktop's window systems' keys as tables of data: each system's own
// number for a key (an X11 keysym, an SDL2 scan code or key code, a Win32
// virtual key) and what the key is in the terms of keys.h, looked up the one
// way keys.h has. The numbers are written here, so that every build has
// every table and one test checks them all (tests/key_tables_test.cpp);
// each window system's file checks them against its own headers, name by
// name, through the lists below.
#pragma once

#include <cstdint>

namespace graph::desktop {

// Each list: KEY(the system's name, its number, what it is).

// X11 keysyms of the extended keys, with Num Lock applied: the keypad's keys
// without Num Lock are the editing keys they are labelled with.
#define GRAPH_X11_EXTENDED_KEYS(KEY)      \
  KEY(XK_F1, 0xFFBE, key::kF1)            \
  KEY(XK_F2, 0xFFBF, 60)                  \
  KEY(XK_F3, 0xFFC0, 61)                  \
  KEY(XK_F4, 0xFFC1, 62)                  \
  KEY(XK_F5, 0xFFC2, 63)                  \
  KEY(XK_F6, 0xFFC3, 64)                  \
  KEY(XK_F7, 0xFFC4, 65)                  \
  KEY(XK_F8, 0xFFC5, 66)                  \
  KEY(XK_F9, 0xFFC6, 67)                  \
  KEY(XK_F10, 0xFFC7, key::kF10)          \
  KEY(XK_F11, 0xFFC8, key::kF11)          \
  KEY(XK_F12, 0xFFC9, key::kF12)          \
  KEY(XK_Home, 0xFF50, key::kHome)        \
  KEY(XK_Up, 0xFF52, key::kUp)            \
  KEY(XK_Prior, 0xFF55, key::kPageUp)     \
  KEY(XK_Left, 0xFF51, key::kLeft)        \
  KEY(XK_Right, 0xFF53, key::kRight)      \
  KEY(XK_End, 0xFF57, key::kEnd)          \
  KEY(XK_Down, 0xFF54, key::kDown)        \
  KEY(XK_Next, 0xFF56, key::kPageDown)    \
  KEY(XK_Insert, 0xFF63, key::kInsert)    \
  KEY(XK_Delete, 0xFFFF, key::kDelete)    \
  KEY(XK_KP_Home, 0xFF95, key::kHome)     \
  KEY(XK_KP_Up, 0xFF97, key::kUp)         \
  KEY(XK_KP_Prior, 0xFF9A, key::kPageUp)  \
  KEY(XK_KP_Left, 0xFF96, key::kLeft)     \
  KEY(XK_KP_Right, 0xFF98, key::kRight)   \
  KEY(XK_KP_End, 0xFF9C, key::kEnd)       \
  KEY(XK_KP_Down, 0xFF99, key::kDown)     \
  KEY(XK_KP_Next, 0xFF9B, key::kPageDown) \
  KEY(XK_KP_Insert, 0xFF9E, key::kInsert) \
  KEY(XK_KP_Delete, 0xFF9F, key::kDelete)

// X11 keysyms without the modifiers, of the other keys KeyDown knows (the
// letters and digits go by their characters).
#define GRAPH_X11_SCAN_KEYS(KEY)                 \
  KEY(XK_Escape, 0xFF1B, key::kEscScan)          \
  KEY(XK_BackSpace, 0xFF08, key::kBackspaceScan) \
  KEY(XK_Tab, 0xFF09, key::kTabScan)             \
  KEY(XK_ISO_Left_Tab, 0xFE20, key::kTabScan)    \
  KEY(XK_Return, 0xFF0D, key::kEnterScan)        \
  KEY(XK_KP_Enter, 0xFF8D, key::kEnterScan)      \
  KEY(XK_Control_L, 0xFFE3, key::kCtrlScan)      \
  KEY(XK_Control_R, 0xFFE4, key::kCtrlScan)      \
  KEY(XK_Shift_L, 0xFFE1, key::kShiftScan)       \
  KEY(XK_Shift_R, 0xFFE2, key::kShiftScan)       \
  KEY(XK_Alt_L, 0xFFE9, key::kAltScan)           \
  KEY(XK_Alt_R, 0xFFEA, key::kAltScan)           \
  KEY(XK_Meta_L, 0xFFE7, key::kAltScan)          \
  KEY(XK_Meta_R, 0xFFE8, key::kAltScan)          \
  KEY(XK_space, 0x0020, key::kSpaceScan)

// X11 keysyms of the keys that type a character other than their own
// Latin-1 or Unicode one: the control keys and the keypad.
#define GRAPH_X11_CHARACTER_KEYS(KEY) \
  KEY(XK_Return, 0xFF0D, 13)          \
  KEY(XK_KP_Enter, 0xFF8D, 13)        \
  KEY(XK_Escape, 0xFF1B, 27)          \
  KEY(XK_BackSpace, 0xFF08, 8)        \
  KEY(XK_Tab, 0xFF09, 9)              \
  KEY(XK_ISO_Left_Tab, 0xFE20, 9)     \
  KEY(XK_KP_Space, 0xFF80, U' ')      \
  KEY(XK_KP_Decimal, 0xFFAE, U'.')    \
  KEY(XK_KP_Add, 0xFFAB, U'+')        \
  KEY(XK_KP_Subtract, 0xFFAD, U'-')   \
  KEY(XK_KP_Multiply, 0xFFAA, U'*')   \
  KEY(XK_KP_Divide, 0xFFAF, U'/')     \
  KEY(XK_KP_Equal, 0xFFBD, U'=')      \
  KEY(XK_KP_0, 0xFFB0, U'0')          \
  KEY(XK_KP_1, 0xFFB1, U'1')          \
  KEY(XK_KP_2, 0xFFB2, U'2')          \
  KEY(XK_KP_3, 0xFFB3, U'3')          \
  KEY(XK_KP_4, 0xFFB4, U'4')          \
  KEY(XK_KP_5, 0xFFB5, U'5')          \
  KEY(XK_KP_6, 0xFFB6, U'6')          \
  KEY(XK_KP_7, 0xFFB7, U'7')          \
  KEY(XK_KP_8, 0xFFB8, U'8')          \
  KEY(XK_KP_9, 0xFFB9, U'9')          \
  KEY(XK_EuroSign, 0x20AC, 0x20AC)

// SDL2 scan codes of the extended keys.
#define GRAPH_SDL_EXTENDED_KEYS(KEY)             \
  KEY(SDL_SCANCODE_F1, 58, key::kF1)             \
  KEY(SDL_SCANCODE_F2, 59, 60)                   \
  KEY(SDL_SCANCODE_F3, 60, 61)                   \
  KEY(SDL_SCANCODE_F4, 61, 62)                   \
  KEY(SDL_SCANCODE_F5, 62, 63)                   \
  KEY(SDL_SCANCODE_F6, 63, 64)                   \
  KEY(SDL_SCANCODE_F7, 64, 65)                   \
  KEY(SDL_SCANCODE_F8, 65, 66)                   \
  KEY(SDL_SCANCODE_F9, 66, 67)                   \
  KEY(SDL_SCANCODE_F10, 67, key::kF10)           \
  KEY(SDL_SCANCODE_F11, 68, key::kF11)           \
  KEY(SDL_SCANCODE_F12, 69, key::kF12)           \
  KEY(SDL_SCANCODE_HOME, 74, key::kHome)         \
  KEY(SDL_SCANCODE_UP, 82, key::kUp)             \
  KEY(SDL_SCANCODE_PAGEUP, 75, key::kPageUp)     \
  KEY(SDL_SCANCODE_LEFT, 80, key::kLeft)         \
  KEY(SDL_SCANCODE_RIGHT, 79, key::kRight)       \
  KEY(SDL_SCANCODE_END, 77, key::kEnd)           \
  KEY(SDL_SCANCODE_DOWN, 81, key::kDown)         \
  KEY(SDL_SCANCODE_PAGEDOWN, 78, key::kPageDown) \
  KEY(SDL_SCANCODE_INSERT, 73, key::kInsert)     \
  KEY(SDL_SCANCODE_DELETE, 76, key::kDelete)

// SDL2 scan codes of the keypad's keys that are editing keys without Num Lock.
#define GRAPH_SDL_KEYPAD_EDITING_KEYS(KEY)   \
  KEY(SDL_SCANCODE_KP_7, 95, key::kHome)     \
  KEY(SDL_SCANCODE_KP_8, 96, key::kUp)       \
  KEY(SDL_SCANCODE_KP_9, 97, key::kPageUp)   \
  KEY(SDL_SCANCODE_KP_4, 92, key::kLeft)     \
  KEY(SDL_SCANCODE_KP_6, 94, key::kRight)    \
  KEY(SDL_SCANCODE_KP_1, 89, key::kEnd)      \
  KEY(SDL_SCANCODE_KP_2, 90, key::kDown)     \
  KEY(SDL_SCANCODE_KP_3, 91, key::kPageDown) \
  KEY(SDL_SCANCODE_KP_0, 98, key::kInsert)   \
  KEY(SDL_SCANCODE_KP_PERIOD, 99, key::kDelete)

// SDL2 scan codes of the other keys KeyDown knows.
#define GRAPH_SDL_SCAN_KEYS(KEY)                       \
  KEY(SDL_SCANCODE_ESCAPE, 41, key::kEscScan)          \
  KEY(SDL_SCANCODE_BACKSPACE, 42, key::kBackspaceScan) \
  KEY(SDL_SCANCODE_TAB, 43, key::kTabScan)             \
  KEY(SDL_SCANCODE_RETURN, 40, key::kEnterScan)        \
  KEY(SDL_SCANCODE_KP_ENTER, 88, key::kEnterScan)      \
  KEY(SDL_SCANCODE_LCTRL, 224, key::kCtrlScan)         \
  KEY(SDL_SCANCODE_RCTRL, 228, key::kCtrlScan)         \
  KEY(SDL_SCANCODE_LSHIFT, 225, key::kShiftScan)       \
  KEY(SDL_SCANCODE_RSHIFT, 229, key::kShiftScan)       \
  KEY(SDL_SCANCODE_LALT, 226, key::kAltScan)           \
  KEY(SDL_SCANCODE_RALT, 230, key::kAltScan)           \
  KEY(SDL_SCANCODE_SPACE, 44, key::kSpaceScan)

// SDL2 scan codes of the letters and digits, by the character each is
// named for (which KeyDown knows it by).
#define GRAPH_SDL_CHARACTER_KEYS(KEY) \
  KEY(SDL_SCANCODE_A, 4, U'a')        \
  KEY(SDL_SCANCODE_B, 5, U'b')        \
  KEY(SDL_SCANCODE_C, 6, U'c')        \
  KEY(SDL_SCANCODE_D, 7, U'd')        \
  KEY(SDL_SCANCODE_E, 8, U'e')        \
  KEY(SDL_SCANCODE_F, 9, U'f')        \
  KEY(SDL_SCANCODE_G, 10, U'g')       \
  KEY(SDL_SCANCODE_H, 11, U'h')       \
  KEY(SDL_SCANCODE_I, 12, U'i')       \
  KEY(SDL_SCANCODE_J, 13, U'j')       \
  KEY(SDL_SCANCODE_K, 14, U'k')       \
  KEY(SDL_SCANCODE_L, 15, U'l')       \
  KEY(SDL_SCANCODE_M, 16, U'm')       \
  KEY(SDL_SCANCODE_N, 17, U'n')       \
  KEY(SDL_SCANCODE_O, 18, U'o')       \
  KEY(SDL_SCANCODE_P, 19, U'p')       \
  KEY(SDL_SCANCODE_Q, 20, U'q')       \
  KEY(SDL_SCANCODE_R, 21, U'r')       \
  KEY(SDL_SCANCODE_S, 22, U's')       \
  KEY(SDL_SCANCODE_T, 23, U't')       \
  KEY(SDL_SCANCODE_U, 24, U'u')       \
  KEY(SDL_SCANCODE_V, 25, U'v')       \
  KEY(SDL_SCANCODE_W, 26, U'w')       \
  KEY(SDL_SCANCODE_X, 27, U'x')       \
  KEY(SDL_SCANCODE_Y, 28, U'y')       \
  KEY(SDL_SCANCODE_Z, 29, U'z')       \
  KEY(SDL_SCANCODE_1, 30, U'1')       \
  KEY(SDL_SCANCODE_2, 31, U'2')       \
  KEY(SDL_SCANCODE_3, 32, U'3')       \
  KEY(SDL_SCANCODE_4, 33, U'4')       \
  KEY(SDL_SCANCODE_5, 34, U'5')       \
  KEY(SDL_SCANCODE_6, 35, U'6')       \
  KEY(SDL_SCANCODE_7, 36, U'7')       \
  KEY(SDL_SCANCODE_8, 37, U'8')       \
  KEY(SDL_SCANCODE_9, 38, U'9')       \
  KEY(SDL_SCANCODE_0, 39, U'0')

// SDL2 key codes of the keys that type a control character.
#define GRAPH_SDL_CONTROL_KEYS(KEY)  \
  KEY(SDLK_RETURN, 13, 13)           \
  KEY(SDLK_KP_ENTER, 0x40000058, 13) \
  KEY(SDLK_ESCAPE, 27, 27)           \
  KEY(SDLK_BACKSPACE, 8, 8)          \
  KEY(SDLK_TAB, 9, 9)

// Win32 virtual keys of the extended keys; the keypad's without Num Lock
// come as these.
#define GRAPH_WIN32_EXTENDED_KEYS(KEY) \
  KEY(VK_F1, 0x70, key::kF1)           \
  KEY(VK_F2, 0x71, 60)                 \
  KEY(VK_F3, 0x72, 61)                 \
  KEY(VK_F4, 0x73, 62)                 \
  KEY(VK_F5, 0x74, 63)                 \
  KEY(VK_F6, 0x75, 64)                 \
  KEY(VK_F7, 0x76, 65)                 \
  KEY(VK_F8, 0x77, 66)                 \
  KEY(VK_F9, 0x78, 67)                 \
  KEY(VK_F10, 0x79, key::kF10)         \
  KEY(VK_F11, 0x7A, key::kF11)         \
  KEY(VK_F12, 0x7B, key::kF12)         \
  KEY(VK_HOME, 0x24, key::kHome)       \
  KEY(VK_UP, 0x26, key::kUp)           \
  KEY(VK_PRIOR, 0x21, key::kPageUp)    \
  KEY(VK_LEFT, 0x25, key::kLeft)       \
  KEY(VK_RIGHT, 0x27, key::kRight)     \
  KEY(VK_END, 0x23, key::kEnd)         \
  KEY(VK_DOWN, 0x28, key::kDown)       \
  KEY(VK_NEXT, 0x22, key::kPageDown)   \
  KEY(VK_INSERT, 0x2D, key::kInsert)   \
  KEY(VK_DELETE, 0x2E, key::kDelete)

// For a window system's file: each name in `list` has the number written
// there (the name is the system's own, from its headers).
#define GRAPH_SAME_NUMBER(name, number, what) static_assert(name == number, #name);
#define GRAPH_CHECK_KEYS(list) list(GRAPH_SAME_NUMBER)

namespace x11_keys {
// The extended key `keysym` (with the modifiers applied) is, or 0.
uint8_t Extended(uint32_t keysym);
// The PC scan code KeyDown knows a key by, from its keysyms with the
// modifiers applied and without (`plain`), or 0.
uint8_t Scan(uint32_t keysym, uint32_t plain);
// The character `keysym` types, or 0.
char32_t Character(uint32_t keysym);
}  // namespace x11_keys

namespace sdl_keys {
// The extended key's code for a scan code, or 0; the keypad's keys are
// editing keys while Num Lock is off.
uint8_t Extended(int scancode, bool num_lock);
// The PC scan code KeyDown knows the key by, or 0.
uint8_t Scan(int scancode, bool num_lock);
// The control character a key code types (Enter, Esc, Backspace, Tab), or 0.
char32_t Control(int32_t keycode);
}  // namespace sdl_keys

namespace win32_keys {
// The extended key's code for a virtual key, or 0.
uint8_t Extended(unsigned virtual_key);
// The scan code KeyDown knows a key by, from the system's own (`system_scan`,
// the extended bit aside): the right-hand Shift as the left, F11 and F12 by
// their extended codes; Ctrl, Alt and Enter share theirs already.
uint8_t Scan(unsigned virtual_key, uint8_t system_scan);
}  // namespace win32_keys

}  // namespace graph::desktop
