// Keys as a web page's keyboard events give them, in the terms of keys.h:
// `code` names the key's place on the keyboard, whatever the layout
// ("KeyA", "Digit1", "ArrowUp", "Numpad8", "ShiftLeft"), and `key` what it
// means with the layout and modifiers at hand ("a", "A", "é", "ArrowUp",
// "Enter", "Dead"). Plain string work, built on every platform so that its
// tests run with the library's others.
#pragma once

#include <cstdint>
#include <string_view>

#include "backend/keys.h"

namespace graph::browser {

struct PageKey {
  std::string_view code, key;
  bool shift = false, ctrl = false, alt = false, meta = false;
};

// The PC scan code KeyDown knows the key by; 0 for keys it does not know.
uint8_t PageScanCode(const PageKey& k);

// What a press of the key is: an extended key, a character, or nothing (a
// modifier alone, a dead key, a shortcut of the system's key).
KeyStroke PageStroke(const PageKey& k);

}  // namespace graph::browser
