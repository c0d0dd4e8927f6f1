#include "browser/page_keys.h"

#include "base/utf8.h"

namespace graph::browser {

namespace {

using Named = KeyEntry<std::string_view>;

// The extended keys by the names a page gives them, as `code` for the keys
// of their own and as `key` for the keypad's keys without Num Lock.
constexpr Named kExtended[] = {
    {"F1", key::kF1},
    {"F2", 60},
    {"F3", 61},
    {"F4", 62},
    {"F5", 63},
    {"F6", 64},
    {"F7", 65},
    {"F8", 66},
    {"F9", 67},
    {"F10", key::kF10},
    {"F11", key::kF11},
    {"F12", key::kF12},
    {"Home", key::kHome},
    {"ArrowUp", key::kUp},
    {"PageUp", key::kPageUp},
    {"ArrowLeft", key::kLeft},
    {"ArrowRight", key::kRight},
    {"End", key::kEnd},
    {"ArrowDown", key::kDown},
    {"PageDown", key::kPageDown},
    {"Insert", key::kInsert},
    {"Delete", key::kDelete},
};

// Other keys KeyDown knows, by `code`.
constexpr Named kOtherScans[] = {
    {"Escape", key::kEscScan},        {"Backspace", key::kBackspaceScan},
    {"Tab", key::kTabScan},           {"Enter", key::kEnterScan},
    {"NumpadEnter", key::kEnterScan}, {"ControlLeft", key::kCtrlScan},
    {"ControlRight", key::kCtrlScan}, {"ShiftLeft", key::kShiftScan},
    {"ShiftRight", key::kShiftScan},  {"AltLeft", key::kAltScan},
    {"AltRight", key::kAltScan},      {"Space", key::kSpaceScan},
};

// Keys that type a control character, by `key`.
constexpr Named kControls[] = {
    {"Enter", 13},
    {"Escape", 27},
    {"Backspace", 8},
    {"Tab", 9},
};

// The extended key's code, or 0.
uint8_t Extended(const PageKey& k) {
  if (k.code.starts_with("Numpad")) return Lookup(kExtended, k.key);  // Num Lock off
  return Lookup(kExtended, k.code);
}

// The letter or digit of a "KeyA" or "Digit1" place, lower case; 0 otherwise.
char32_t PlaceCharacter(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char32_t>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return static_cast<char32_t>(code[5]);
  return 0;
}

// The one character `text` (UTF-8) is; 0 when it is none or more than one.
char32_t OneCharacter(std::string_view text) {
  if (text.empty()) return 0;
  const Utf8Character c = FirstCharacter(text);
  return c.code != kNotUtf8 && c.size == text.size() ? c.code : 0;
}

}  // namespace

uint8_t PageScanCode(const PageKey& k) {
  if (const char32_t c = PlaceCharacter(k.code); c != 0) return ScanOfCharacter(c);
  if (const uint8_t extended = Extended(k); extended != 0) return extended;
  return Lookup(kOtherScans, k.code);
}

KeyStroke PageStroke(const PageKey& k) {
  KeyStroke stroke;
  stroke.shift = k.shift;
  stroke.ctrl = k.ctrl;
  stroke.alt = k.alt;
  stroke.extended = Extended(k);
  if (stroke.extended != 0) return stroke;
  if (const uint8_t control = Lookup(kControls, k.key); control != 0) {
    stroke.character = control;
  } else if (k.meta) {
    // The system's own shortcuts are not keys of the program's.
  } else if (k.ctrl != k.alt) {
    // Ctrl or Alt with a letter or digit: the key's place says which, as
    // the layout may have given the combination a character of its own.
    stroke.character = PlaceCharacter(k.code);
  } else {
    // Ctrl and Alt together are a layout's third level (AltGr): its character.
    stroke.character = OneCharacter(k.key);
  }
  return stroke;
}

}  // namespace graph::browser
