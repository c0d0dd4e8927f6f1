// The window systems' key tables and the page's, on one table of cases: a
// key as X11, SDL2, Win32 and a web page each name it is the same extended
// key, is known to KeyDown by the same scan code, and types the same
// character, everywhere.
#include "desktop/key_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "backend/keys.h"
#include "browser/page_keys.h"

namespace {

namespace x11 = graph::desktop::x11_keys;
namespace sdl = graph::desktop::sdl_keys;
namespace win32 = graph::desktop::win32_keys;

// A key as each system names it; zeros (and an empty page code) where the
// system has no such key or gives it otherwise.
struct X11Key {
  // Scan needs both values. Shift+Tab arrives as 0xFE20 and is known as Tab, 15, by its plain
  // 0xFF09; keypad 7 with Num Lock on has the plain keysym of Home, yet must give 0 because of
  // 0xFFB7.
  uint32_t keysym = 0, plain = 0;  // with the modifiers and without; plain 0: the same
};
struct SdlKey {
  int scancode = 0;
  int32_t keycode = 0;
  // The scancode names the key's position only, so this flag decides what a keypad key means: 95
  // is Home, 71, with it off and no extended key with it on.
  bool num_lock = false;
};
struct Win32Key {
  unsigned virtual_key = 0;
  // Mostly the expected scan code already, but not for all keys: F11 comes as 0x57 and must become
  // 133, and right Shift as 0x36 must become 42, like the left one.
  uint8_t scan = 0;  // the system's scan code, the extended bit aside
};
struct PageNames {
  // The code names the position and the key its present meaning, so keypad 7 is "Numpad7" both
  // times but "Home" or "7" by Num Lock. The views point at string literals, which outlive the
  // table.
  std::string_view code, key;
};

// The first three numbers are the answers expected of every system; the members after them are
// what each system supplies. A wrong number there shows up as a failure under several systems at
// once.
struct Case {
  const char* what;
  uint8_t extended;    // the extended key's code, or 0
  uint8_t scan;        // what KeyDown knows it by, or 0
  // Values below 32 are control characters, such as 13 for Enter. The SDL2 check treats them apart
  // from printable characters.
  char32_t character;  // what it types, or 0
  X11Key x11;
  SdlKey sdl;
  Win32Key win32;
  PageNames page;
};

// SDL builds such a key code by joining this bit to the scancode. Keypad Enter is one of them, 88
// with the bit set, and must still give the control character 13.
constexpr int32_t kSdlNamed = 1 << 30;  // SDL's key codes of keys that type no character

// Rows are filled by position, so a new member of a struct belongs at its end or every row shifts.
// Values left out become zero, and an empty {} skips that system. Wherever the extended code is
// not 0, the scan code equals it; that is how arrows and function keys are told apart from keys
// that type.
const Case kCases[] = {
    {"F1", 59, 59, 0, {0xFFBE}, {58, kSdlNamed | 58}, {0x70, 0x3B}, {"F1", "F1"}},
    {"F5", 63, 63, 0, {0xFFC2}, {62, kSdlNamed | 62}, {0x74, 0x3F}, {"F5", "F5"}},
    {"F10", 68, 68, 0, {0xFFC7}, {67, kSdlNamed | 67}, {0x79, 0x44}, {"F10", "F10"}},
    {"F11", 133, 133, 0, {0xFFC8}, {68, kSdlNamed | 68}, {0x7A, 0x57}, {"F11", "F11"}},
    {"F12", 134, 134, 0, {0xFFC9}, {69, kSdlNamed | 69}, {0x7B, 0x58}, {"F12", "F12"}},
    {"Home", 71, 71, 0, {0xFF50}, {74, kSdlNamed | 74}, {0x24, 0x47}, {"Home", "Home"}},
    {"Up", 72, 72, 0, {0xFF52}, {82, kSdlNamed | 82}, {0x26, 0x48}, {"ArrowUp", "ArrowUp"}},
    {"PgUp", 73, 73, 0, {0xFF55}, {75, kSdlNamed | 75}, {0x21, 0x49}, {"PageUp", "PageUp"}},
    {"Left", 75, 75, 0, {0xFF51}, {80, kSdlNamed | 80}, {0x25, 0x4B}, {"ArrowLeft", "ArrowLeft"}},
    {"Right",
     77,
     77,
     0,
     {0xFF53},
     {79, kSdlNamed | 79},
     {0x27, 0x4D},
     {"ArrowRight", "ArrowRight"}},
    {"End", 79, 79, 0, {0xFF57}, {77, kSdlNamed | 77}, {0x23, 0x4F}, {"End", "End"}},
    {"Down", 80, 80, 0, {0xFF54}, {81, kSdlNamed | 81}, {0x28, 0x50}, {"ArrowDown", "ArrowDown"}},
    {"PgDn", 81, 81, 0, {0xFF56}, {78, kSdlNamed | 78}, {0x22, 0x51}, {"PageDown", "PageDown"}},
    {"Insert", 82, 82, 0, {0xFF63}, {73, kSdlNamed | 73}, {0x2D, 0x52}, {"Insert", "Insert"}},
    {"Delete", 83, 83, 0, {0xFFFF}, {76, kSdlNamed | 76}, {0x2E, 0x53}, {"Delete", "Delete"}},
    {"keypad 7, Num Lock off",
     71,
     71,
     0,
     {0xFF95},
     {95, kSdlNamed | 95},
     {0x24, 0x47},
     {"Numpad7", "Home"}},
    {"keypad ., Num Lock off",
     83,
     83,
     0,
     {0xFF9F},
     {99, kSdlNamed | 99},
     {0x2E, 0x53},
     {"NumpadDecimal", "Delete"}},
    {"keypad 8, Num Lock off",
     72,
     72,
     0,
     {0xFF97},
     {96, kSdlNamed | 96},
     {0x26, 0x48},
     {"Numpad8", "ArrowUp"}},
    {"keypad 9, Num Lock off",
     73,
     73,
     0,
     {0xFF9A},
     {97, kSdlNamed | 97},
     {0x21, 0x49},
     {"Numpad9", "PageUp"}},
    {"keypad 4, Num Lock off",
     75,
     75,
     0,
     {0xFF96},
     {92, kSdlNamed | 92},
     {0x25, 0x4B},
     {"Numpad4", "ArrowLeft"}},
    {"keypad 6, Num Lock off",
     77,
     77,
     0,
     {0xFF98},
     {94, kSdlNamed | 94},
     {0x27, 0x4D},
     {"Numpad6", "ArrowRight"}},
    {"keypad 1, Num Lock off",
     79,
     79,
     0,
     {0xFF9C},
     {89, kSdlNamed | 89},
     {0x23, 0x4F},
     {"Numpad1", "End"}},
    {"keypad 2, Num Lock off",
     80,
     80,
     0,
     {0xFF99},
     {90, kSdlNamed | 90},
     {0x28, 0x50},
     {"Numpad2", "ArrowDown"}},
    {"keypad 3, Num Lock off",
     81,
     81,
     0,
     {0xFF9B},
     {91, kSdlNamed | 91},
     {0x22, 0x51},
     {"Numpad3", "PageDown"}},
    {"keypad 0, Num Lock off",
     82,
     82,
     0,
     {0xFF9E},
     {98, kSdlNamed | 98},
     {0x2D, 0x52},
     {"Numpad0", "Insert"}},
    // Windows knows the key by the system's scan code, 71, whatever Num Lock.
    {"keypad 7, Num Lock on",
     0,
     0,
     U'7',
     {0xFFB7, 0xFF95},
     {95, kSdlNamed | 95, true},
     {},
     {"Numpad7", "7"}},
    {"keypad +", 0, 0, U'+', {0xFFAB}, {87, kSdlNamed | 87}, {}, {"NumpadAdd", "+"}},
    {"Esc", 0, 1, 27, {0xFF1B}, {41, 27}, {0x1B, 0x01}, {"Escape", "Escape"}},
    {"Backspace", 0, 14, 8, {0xFF08}, {42, 8}, {0x08, 0x0E}, {"Backspace", "Backspace"}},
    {"Tab", 0, 15, 9, {0xFF09}, {43, 9}, {0x09, 0x0F}, {"Tab", "Tab"}},
    {"Shift+Tab as X11 names it", 0, 15, 9, {0xFE20, 0xFF09}, {}, {}, {}},
    {"Enter", 0, 28, 13, {0xFF0D}, {40, 13}, {0x0D, 0x1C}, {"Enter", "Enter"}},
    {"keypad Enter",
     0,
     28,
     13,
     {0xFF8D},
     {88, kSdlNamed | 88},
     {0x0D, 0x1C},
     {"NumpadEnter", "Enter"}},
    {"left Ctrl",
     0,
     29,
     0,
     {0xFFE3},
     {224, kSdlNamed | 224},
     {0x11, 0x1D},
     {"ControlLeft", "Control"}},
    {"right Ctrl",
     0,
     29,
     0,
     {0xFFE4},
     {228, kSdlNamed | 228},
     {0x11, 0x1D},
     {"ControlRight", "Control"}},
    {"left Shift",
     0,
     42,
     0,
     {0xFFE1},
     {225, kSdlNamed | 225},
     {0x10, 0x2A},
     {"ShiftLeft", "Shift"}},
    {"right Shift",
     0,
     42,
     0,
     {0xFFE2},
     {229, kSdlNamed | 229},
     {0x10, 0x36},
     {"ShiftRight", "Shift"}},
    {"left Alt", 0, 56, 0, {0xFFE9}, {226, kSdlNamed | 226}, {0x12, 0x38}, {"AltLeft", "Alt"}},
    {"right Alt", 0, 56, 0, {0xFFEA}, {230, kSdlNamed | 230}, {0x12, 0x38}, {"AltRight", "Alt"}},
    {"Meta as X11 names it", 0, 56, 0, {0xFFE7}, {}, {}, {}},
    {"Space", 0, 57, U' ', {0x20}, {44, 32}, {0x20, 0x39}, {"Space", " "}},
    {"a", 0, 30, U'a', {0x61}, {4, 'a'}, {0x41, 0x1E}, {"KeyA", "a"}},
    {"Shift+z", 0, 44, U'Z', {0x5A, 0x7A}, {29, 'z'}, {0x5A, 0x2C}, {"KeyZ", "Z"}},
    {"1", 0, 2, U'1', {0x31}, {30, '1'}, {0x31, 0x02}, {"Digit1", "1"}},
    {"0", 0, 11, U'0', {0x30}, {39, '0'}, {0x30, 0x0B}, {"Digit0", "0"}},
    {"e acute on a layout that has it", 0, 0, U'\u00e9', {0xE9}, {}, {}, {}},
    {"Greek alpha, a Unicode keysym", 0, 0, U'\u03b1', {0x010003B1}, {}, {}, {}},
    {"euro sign", 0, 0, U'\u20ac', {0x20AC}, {}, {}, {}},
};

// Failures do not stop the loop: each names its case through the trace and its system through the
// text after it, so one run shows all the entries that disagree.
TEST(KeyTables, EachSystemsNameForAKeyIsTheSameKey) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.x11.keysym != 0) {
      // Most rows give one keysym, as the modifiers do not alter it. Passing the 0 on would tell
      // Scan that the key has no plain meaning.
      const uint32_t plain = c.x11.plain != 0 ? c.x11.plain : c.x11.keysym;
      // Only the keysym with modifiers counts here: 0xFF95 is Home, 71, and 0xFFB7 from the same
      // key is no extended key.
      EXPECT_EQ(x11::Extended(c.x11.keysym), c.extended) << "X11";
      EXPECT_EQ(x11::Scan(c.x11.keysym, plain), c.scan) << "X11";
      // Latin-1 keysyms equal their character, so 0xE9 is e acute. Other Unicode ones carry
      // 0x01000000 on top: 0x010003B1 gives U+03B1. Shift+z must give the capital, from 0x5A and
      // not from the plain 0x7A.
      EXPECT_EQ(x11::Character(c.x11.keysym), c.character) << "X11";
    }
    // SDL keeps scancode 0 for an unknown key, so it can stand for a row without one.
    if (c.sdl.scancode != 0) {
      EXPECT_EQ(sdl::Extended(c.sdl.scancode, c.sdl.num_lock), c.extended) << "SDL2";
      // SDL numbers keys in its own way, so each is mapped: the letter a is 4 there and 30 here,
      // and both Ctrl keys, 224 and 228, become 29.
      EXPECT_EQ(sdl::Scan(c.sdl.scancode, c.sdl.num_lock), c.scan) << "SDL2";
      // Other characters come as text, apart from the key.
      EXPECT_EQ(sdl::Control(c.sdl.keycode), c.character < 32 ? c.character : 0) << "SDL2";
    }
    // No character is compared for Win32; these two calls give only the extended key and the scan
    // code.
    if (c.win32.virtual_key != 0) {
      // The virtual key alone is enough, since Windows sends 0x24 both for Home and for keypad 7
      // with Num Lock off, and both must give 71.
      EXPECT_EQ(win32::Extended(c.win32.virtual_key), c.extended) << "Win32";
      EXPECT_EQ(win32::Scan(c.win32.virtual_key, c.win32.scan), c.scan) << "Win32";
    }
    if (!c.page.code.empty()) {
      // Only the two names are passed, no modifier. The capital of Shift+z must therefore come
      // from the key name "Z" itself.
      const graph::browser::PageKey key{c.page.code, c.page.key};
      // One call yields both the extended code and the character. A named key must give its
      // control character and not its first letter: "Enter" is 13, and "Control" types nothing, 0.
      const graph::KeyStroke stroke = graph::browser::PageStroke(key);
      EXPECT_EQ(stroke.extended, c.extended) << "page";
      // Takes both names as well: "Numpad7" gives 71 when the key is "Home" but 0 when it is "7".
      EXPECT_EQ(graph::browser::PageScanCode(key), c.scan) << "page";
      // For an extended key the code alone identifies it, so whatever the character field holds
      // then is left unchecked.
      if (c.extended == 0) {
        EXPECT_EQ(stroke.character, c.character) << "page";
      }
    }
  }
}

}  // namespace
