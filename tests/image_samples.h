// Image files made byte by byte, of every kind the library reads, from a
// small picture: the fixtures of the image file tests and the seeds of the
// image fuzzers. Written here, by code that shares nothing with the
// library's readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace image_samples {

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// A picture, row by row from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;
  const Rgba& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// 7 x 5 pixels of the classic colours (0-15 of the default palette), the
// corner (6, 4) transparent where `transparent_corner`.
Picture Classic(bool transparent_corner);
// 6 x 3 pixels of black, dark grey, light grey and white: what grey files hold.
Picture Greys(bool transparent_corner);

struct Sample {
  std::string name;  // its kind, e.g. "png-rgb-16"; also a file name
  std::vector<uint8_t> bytes;
  Picture picture;  // what it shows (alpha 0: a pixel not there)
};

// Every kind of PNG read: palette (8 and 4 bits, with and without tRNS),
// grey (8 and 16 bits), grey with alpha, RGB (8 and 16 bits), RGBA (8 and
// 16 bits), some of them interlaced.
std::vector<Sample> PngSamples();
// Every kind of BMP read: 1, 4, 8, 24 and 32 bits, bottom-up and top-down,
// RLE8 and RLE4 (with a move that skips pixels), 32 bits with bit masks and
// alpha, the core header.
std::vector<Sample> BmpSamples();

// An RGBA PNG or a 24-bit BMP of `width` x `height`, every pixel `colour`.
std::vector<uint8_t> PlainPng(int width, int height, Rgba colour);
std::vector<uint8_t> PlainBmp(int width, int height, Rgba colour);

// The PNG's chunks, with their CRCs made right again after an edit: each
// chunk starts at the returned offsets.
std::vector<size_t> PngChunkOffsets(const std::vector<uint8_t>& png);
void FixPngCrcs(std::vector<uint8_t>& png);

}  // namespace image_samples
