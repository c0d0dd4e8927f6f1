// A web page's keys in the program's terms: the bytes ReadKey gives for a
// key event's code, key and modifiers, and the scan code KeyDown knows it by.
// (The web tests type some of these in a real page; here the cases a page
// in a test cannot easily give: layouts, dead keys, the system's key.)
#include "browser/page_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "backend/keys.h"

namespace {

using graph::browser::PageKey;

struct Case {
  PageKey key;
  std::string_view bytes;  // what ReadKey gives
  uint8_t scan;            // what KeyDown knows it by
};

std::string Bytes(const PageKey& k) {
  return std::string(graph::Translate(graph::browser::PageStroke(k)).View());
}

TEST(PageKeys, EachEventGivesTheBytesAndScanCodeOfItsKey) {
  using namespace std::string_view_literals;
  const Case cases[] = {
      {{"KeyA", "a"}, "a", 30},
      {{"KeyA", "A", true}, "A", 30},
      {{"KeyQ", "a"}, "a", 16},  // another layout: typed as it means, held by its place
      {{"Digit7", "/", true}, "/", 8},
      {{"Space", " "}, " ", 57},
      {{"KeyZ", "z", false, true}, "\x1a", 44},                    // Ctrl+Z
      {{"KeyA", "\xC3\xA5", false, false, true}, "\0\x1e"sv, 30},  // Alt+A, whatever it types
      {{"Digit0", "0", false, false, true}, "\0\x81"sv, 11},       // Alt+0
      {{"BracketLeft", "[", false, true}, "", 0},                  // Ctrl with no letter: nothing
      {{"KeyE", "\xE2\x82\xAC", false, true, true}, "", 18},       // AltGr's €: not in the page
      {{"Digit2", "@", false, true, true}, "@", 3},                // AltGr's @
      {{"KeyC", "c", false, false, false, true}, "", 46},          // the system's shortcut
      {{"BracketLeft", "Dead"}, "", 0},                            // a dead key, awaiting the next
      {{"KeyE", "e\xCC\x81"}, "", 18},                             // two characters: not one key
      {{"Enter", "Enter", false, true}, "\r", 28},
      {{"NumpadEnter", "Enter"}, "\r", 28},
      {{"Escape", "Escape"}, "\x1b", 1},
      {{"Backspace", "Backspace"}, "\b", 14},
      {{"Tab", "Tab"}, "\t", 15},
      {{"Tab", "Tab", true}, "\0\x0f"sv, 15},
      {{"F10", "F10", false, true}, "\0\x67"sv, 68},
      {{"F11", "F11", true}, "\0\x87"sv, 133},
      {{"Home", "Home", false, true}, "\0\x77"sv, 71},
      {{"Delete", "Delete", false, false, true}, "\0\x53"sv, 83},
      {{"Numpad4", "ArrowLeft"}, "\0\x4b"sv, 75},  // the keypad without Num Lock
      {{"Numpad4", "4"}, "4", 0},                  // and with it
      {{"NumpadDecimal", "Delete"}, "\0\x53"sv, 83},
      {{"ShiftRight", "Shift", true}, "", 42},
      {{"ControlLeft", "Control", false, true}, "", 29},
      {{"AltRight", "Alt", false, false, true}, "", 56},
      {{"MetaLeft", "Meta", false, false, false, true}, "", 0},
      {{"KeyO", "\xC3\xB6"}, "\x94", 24},  // ö in the code page
      {{"", "Unidentified"}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key.code) + " " + std::string(c.key.key));
    EXPECT_EQ(Bytes(c.key), std::string(c.bytes));
    EXPECT_EQ(graph::browser::PageScanCode(c.key), c.scan);
  }
}

}  // namespace
