// The PNG reader's reference: stb_image, long used and slow, kept for the
// tests and the PNG fuzzer alone. What both read must be the same pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace png_reference {

struct Decoded {
  bool ok = false;
  bool out_of_memory = false;  // refused for memory, not for what the file holds
  std::string reason;          // stb's, when refused
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, row by row from the top
};

// The file as RGBA. Empty IDAT chunks are left out first: stb copies them
// from a null pointer, which the sanitizers stop on.
Decoded Decode(std::span<const uint8_t> png);

}  // namespace png_reference
