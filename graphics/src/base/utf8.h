// UTF-8 read a character at a time: the one decoder of the library, for
// whatever text comes in as UTF-8 (a window's title, typed text, a page's
// key names).
#pragma once

#include <cstddef>
#include <string_view>

namespace graph {

// What bytes that are not UTF-8 read as: a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, or past U+10FFFF.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

struct Utf8Character {
  char32_t code;  // or kNotUtf8
  size_t size;    // the bytes it took: at least one
};

// The character `text` (not empty) starts with. Bytes that are not UTF-8
// are taken as far as they could have begun a character (at least one
// byte), so that reading goes on at the next byte that can.
constexpr Utf8Character FirstCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1};
  // The length a lead byte gives, its bits, and the range of the byte
  // after it, narrower where the sequence would be overlong, a surrogate
  // or past U+10FFFF.
  size_t size = 0;
  char32_t code = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kNotUtf8, 1};
  }
  for (size_t i = 1; i < size; ++i) {
    if (i >= text.size()) return {kNotUtf8, i};
    const auto next = static_cast<unsigned char>(text[i]);
    if (next < low || next > high) return {kNotUtf8, i};
    code = code << 6 | (next & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {code, size};
}

}  // namespace graph
