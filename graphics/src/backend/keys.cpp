#include "backend/keys.h"

#include <iterator>

namespace graph {

namespace {

// Code page 437's upper half, 0x80 to 0xFF, as Unicode.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Scan codes of the letters a to z, and of the digits 1 to 9 then 0.
constexpr uint8_t kLetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The second byte of an editing key with Ctrl.
constexpr KeyEntry<uint8_t> kEditingWithCtrl[] = {
    {key::kHome, 119},   {key::kUp, 141},     {key::kPageUp, 132}, {key::kLeft, 115},
    {key::kRight, 116},  {key::kEnd, 117},    {key::kDown, 145},   {key::kPageDown, 118},
    {key::kInsert, 146}, {key::kDelete, 147},
};

// The second byte of an extended key with Shift, Ctrl or Alt: the function
// keys by rows of the table, the editing keys with Ctrl alone.
uint8_t ExtendedCode(const KeyStroke& k) {
  const uint8_t code = k.extended;
  if (code >= key::kF1 && code <= key::kF10) {
    if (k.alt) return static_cast<uint8_t>(code + 45);
    if (k.ctrl) return static_cast<uint8_t>(code + 35);
    if (k.shift) return static_cast<uint8_t>(code + 25);
    return code;
  }
  if (code == key::kF11 || code == key::kF12) {
    if (k.alt) return static_cast<uint8_t>(code + 6);
    if (k.ctrl) return static_cast<uint8_t>(code + 4);
    if (k.shift) return static_cast<uint8_t>(code + 2);
    return code;
  }
  if (k.ctrl && !k.alt) {
    if (const uint8_t with_ctrl = Lookup(kEditingWithCtrl, code); with_ctrl != 0) return with_ctrl;
  }
  return code;  // Shift and Alt leave the editing keys as they are
}

KeyBytes One(uint8_t b) {
  KeyBytes out;
  out.bytes[0] = static_cast<char>(b);
  out.size = 1;
  return out;
}

KeyBytes Two(uint8_t code) {
  KeyBytes out;
  out.bytes[1] = static_cast<char>(code);
  out.size = 2;
  return out;
}

}  // namespace

uint8_t CodePage437(char32_t c) {
  if (c < 0x80) return static_cast<uint8_t>(c);
  for (size_t i = 0; i < std::size(kUpperHalf); ++i)
    if (kUpperHalf[i] == c) return static_cast<uint8_t>(0x80 + i);
  return 0;
}

uint8_t ScanOfCharacter(char32_t c) {
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (c >= 'a' && c <= 'z') return kLetterScans[c - 'a'];
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(2 + (c - '1'));
  if (c == '0') return 11;
  return 0;
}

KeyBytes Translate(const KeyStroke& k) {
  if (k.extended != 0) return Two(ExtendedCode(k));
  const char32_t c = k.character;
  if (c == 0) return {};
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (k.alt && !k.ctrl) {
    if (letter) return Two(ScanOfCharacter(c));
    if (c >= '0' && c <= '9') return Two(static_cast<uint8_t>(c == '0' ? 129 : 120 + (c - '1')));
  }
  if (k.ctrl && !k.alt && letter) return One(static_cast<uint8_t>(c & 0x1F));
  if (c == '\t' && k.shift) return Two(key::kTabScan);
  if (const uint8_t b = CodePage437(c); b != 0) return One(b);
  return {};  // a character the code page has not
}

}  // namespace graph
