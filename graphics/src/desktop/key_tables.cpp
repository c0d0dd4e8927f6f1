/*
 * Translates the key numbers of X11, SDL2 and Win32 into the library's extended codes, scan codes
 * and characters, using constant tables expanded from the lists in the header. Each system has its
 * own namespace of stateless functions, and 0 from a table means that the key is not in it, which
 * lets Scan go on to the next source.
 */
#include "desktop/key_tables.h"

#include "backend/keys.h"

namespace graph::desktop {

namespace {

// Drops the system's name for the key, so the tables compile without that system's headers.
#define GRAPH_ENTRY(name, number, what) {number, what},

constexpr KeyEntry<uint32_t> kX11Extended[] = {GRAPH_X11_EXTENDED_KEYS(GRAPH_ENTRY)};
constexpr KeyEntry<uint32_t> kX11Scans[] = {GRAPH_X11_SCAN_KEYS(GRAPH_ENTRY)};
constexpr KeyEntry<uint32_t, char32_t> kX11Characters[] = {GRAPH_X11_CHARACTER_KEYS(GRAPH_ENTRY)};

constexpr KeyEntry<int> kSdlExtended[] = {GRAPH_SDL_EXTENDED_KEYS(GRAPH_ENTRY)};
constexpr KeyEntry<int> kSdlKeypadEditing[] = {GRAPH_SDL_KEYPAD_EDITING_KEYS(GRAPH_ENTRY)};
constexpr KeyEntry<int> kSdlScans[] = {GRAPH_SDL_SCAN_KEYS(GRAPH_ENTRY)};
constexpr KeyEntry<int, char32_t> kSdlCharacters[] = {GRAPH_SDL_CHARACTER_KEYS(GRAPH_ENTRY)};
constexpr KeyEntry<int32_t, char32_t> kSdlControls[] = {GRAPH_SDL_CONTROL_KEYS(GRAPH_ENTRY)};

constexpr KeyEntry<unsigned> kWin32Extended[] = {GRAPH_WIN32_EXTENDED_KEYS(GRAPH_ENTRY)};

#undef GRAPH_ENTRY

// The scan code of the right-hand Shift, which KeyDown knows as the left one.
constexpr uint8_t kRightShiftScan = 0x36;

}  // namespace

namespace x11_keys {

uint8_t Extended(uint32_t keysym) {
  return Lookup(kX11Extended, keysym);
}

uint8_t Scan(uint32_t keysym, uint32_t plain) {
  // The extended keys go by the keysym with modifiers, so Num Lock decides whether a keypad key is
  // an editing key; the rest go by the plain one.
  if (const uint8_t extended = Extended(keysym); extended != 0) return extended;
  if (plain < 0x80) {
    if (const uint8_t scan = ScanOfCharacter(static_cast<char32_t>(plain)); scan != 0) return scan;
  }
  return Lookup(kX11Scans, plain);
}

// Latin-1 keysyms are their characters, and 0x01000000 + c is Unicode's c.
char32_t Character(uint32_t keysym) {
  // The gap from 0x7F to 0x9F holds control codes, which are left to the table.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return keysym;
  if ((keysym & 0xFF000000) == 0x01000000) return keysym & 0x00FFFFFF;
  return Lookup(kX11Characters, keysym);
}

}  // namespace x11_keys

namespace sdl_keys {

uint8_t Extended(int scancode, bool num_lock) {
  if (const uint8_t extended = Lookup(kSdlExtended, scancode); extended != 0) return extended;
  // Keypad 7 (95) is Home with Num Lock off and 0 with it on.
  return num_lock ? 0 : Lookup(kSdlKeypadEditing, scancode);
}

uint8_t Scan(int scancode, bool num_lock) {
  // A letter or digit ends the search here, whatever ScanOfCharacter returns.
  if (const char32_t c = Lookup(kSdlCharacters, scancode); c != 0) return ScanOfCharacter(c);
  if (const uint8_t extended = Extended(scancode, num_lock); extended != 0) return extended;
  return Lookup(kSdlScans, scancode);
}

char32_t Control(int32_t keycode) {
  return Lookup(kSdlControls, keycode);
}

}  // namespace sdl_keys

namespace win32_keys {

uint8_t Extended(unsigned virtual_key) {
  return Lookup(kWin32Extended, virtual_key);
}

uint8_t Scan(unsigned virtual_key, uint8_t system_scan) {
  // Just these two replace the system's scan code; other extended keys, such as Home, keep theirs.
  if (const uint8_t extended = Extended(virtual_key);
      extended == key::kF11 || extended == key::kF12)
    return extended;
  return system_scan == kRightShiftScan ? key::kShiftScan : system_scan;
}

}  // namespace win32_keys

}  // namespace graph::desktop
