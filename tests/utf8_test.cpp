// The one UTF-8 decoder: each character of a text in turn, and bytes that
// are not UTF-8 read as such, as far as they could have begun a character.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using graph::kNotUtf8;

// The text read a character at a time: each character, and its size.
std::vector<std::pair<char32_t, size_t>> Read(std::string_view text) {
  std::vector<std::pair<char32_t, size_t>> read;
  while (!text.empty()) {
    const graph::Utf8Character c = graph::FirstCharacter(text);
    read.emplace_back(c.code, c.size);
    text.remove_prefix(c.size);
  }
  return read;
}

TEST(Utf8, EachCharacterInTurnAndWhatIsNotUtf8) {
  struct Case {
    const char* what;
    std::string_view text;
    std::vector<std::pair<char32_t, size_t>> read;
  };
  const Case cases[] = {
      {"ASCII", "a\x7f", {{U'a', 1}, {0x7F, 1}}},
      {"two bytes, the first and last", "\xc2\x80\xdf\xbf", {{0x80, 2}, {0x7FF, 2}}},
      {"three bytes", "\xe2\x82\xac\xef\xbf\xbf", {{0x20AC, 3}, {0xFFFF, 3}}},
      {"four bytes, the last character there is",
       "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf",
       {{0x1F600, 4}, {0x10FFFF, 4}}},
      {"a stray continuation byte",
       "\x80"
       "a",
       {{kNotUtf8, 1}, {U'a', 1}}},
      {"leads that begin nothing",
       "\xc0\xc1\xf5\xff",
       {{kNotUtf8, 1}, {kNotUtf8, 1}, {kNotUtf8, 1}, {kNotUtf8, 1}}},
      {"an overlong slash", "\xc0\xaf", {{kNotUtf8, 1}, {kNotUtf8, 1}}},
      {"an overlong three-byte form",
       "\xe0\x9f\xbf",
       {{kNotUtf8, 1}, {kNotUtf8, 1}, {kNotUtf8, 1}}},
      {"a surrogate", "\xed\xa0\x80", {{kNotUtf8, 1}, {kNotUtf8, 1}, {kNotUtf8, 1}}},
      {"past U+10FFFF",
       "\xf4\x90\x80\x80",
       {{kNotUtf8, 1}, {kNotUtf8, 1}, {kNotUtf8, 1}, {kNotUtf8, 1}}},
      {"cut short by the end", "a\xe2\x82", {{U'a', 1}, {kNotUtf8, 2}}},
      {"cut short by the next character",
       "\xf0\x9f\x98"
       "b\xc3"
       "c",
       {{kNotUtf8, 3}, {U'b', 1}, {kNotUtf8, 1}, {U'c', 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.read) << c.what;
}

}  // namespace
