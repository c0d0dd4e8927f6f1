// Keys in the program's terms, for every window system: the bytes ReadKey
// gives for a key press (its character, or '\0' and an extended code), and
// the PC scan codes KeyDown knows keys by. A window system says what was
// pressed in the neutral terms of KeyStroke; the rules of which byte a
// combination gives live here alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace graph {

// Extended keys: their code, which is also their scan code.
namespace key {
inline constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                         kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
// Scan codes of other keys KeyDown knows.
inline constexpr uint8_t kEscScan = 1, kBackspaceScan = 14, kTabScan = 15, kEnterScan = 28,
                         kCtrlScan = 29, kShiftScan = 42, kAltScan = 56, kSpaceScan = 57;
}  // namespace key

// A key pressed (or repeated by the desktop), as a window system sees it.
struct KeyStroke {
  // An extended key's code (key::kF1 ... key::kDelete); 0 for the others.
  uint8_t extended = 0;
  // Otherwise the character the key types with Shift and Caps Lock as they
  // are (Enter 13, Esc 27, Backspace 8, Tab 9), Ctrl and Alt left aside;
  // or, where the window system applies Ctrl itself, the control character
  // (1 to 26). 0 when it types none.
  char32_t character = 0;
  bool shift = false, ctrl = false, alt = false;
};

// What ReadKey gives for a key: nothing (a combination that means no key),
// one byte, or '\0' and a code.
struct KeyBytes {
  char bytes[2] = {};
  uint8_t size = 0;
  std::string_view View() const { return {bytes, size}; }
};

KeyBytes Translate(const KeyStroke& stroke);

// One entry of a window system's table of keys: the system's name for a key
// (a number, or a page's string) and what the key is in the terms above (an
// extended code, a scan code, a character).
template <typename Name, typename Value = uint8_t>
struct KeyEntry {
  Name name;
  Value value;
};

// What `name` is in `table`; 0 when the table does not have it.
template <typename Name, typename Value, size_t N>
constexpr Value Lookup(const KeyEntry<Name, Value> (&table)[N],
                       const std::type_identity_t<Name>& name) {
  for (const KeyEntry<Name, Value>& entry : table)
    if (entry.name == name) return entry.value;
  return Value{};
}

// The byte of `c` in the built-in font's code page (437): ASCII as itself,
// the upper half where the page has the character; 0 where it has not.
uint8_t CodePage437(char32_t c);

// The scan code of the key that types letter or digit `c` on a US keyboard
// (either case); 0 for other characters.
uint8_t ScanOfCharacter(char32_t c);

}  // namespace graph
