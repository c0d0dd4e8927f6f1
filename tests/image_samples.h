// Image files made byte by byte, of every kind the library reads, from a
// small picture: the fixtures of the image file tests and the seeds of the
// image fuzzers. Written here, by code that shares nothing with the
// library's readers.
#pragma once

#include <array>
#include <cstdint>
#include <random>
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
// One palette picture's PNG (Classic(false)) in chunk layouts that are
// valid though readers have tripped on them: empty IDAT chunks first,
// between others and last; the data a byte a chunk; unknown ancillary chunks
// around the data; bytes after the zlib stream; data after IEND; image data
// past the last row.
std::vector<Sample> PngLayouts();
// Every kind of BMP read: 1, 4, 8, 24 and 32 bits, bottom-up and top-down,
// RLE8 and RLE4 (with a move that skips pixels), 32 bits with bit masks and
// alpha, the core header.
std::vector<Sample> BmpSamples();

// An RGBA PNG or a 24-bit BMP of `width` x `height`, every pixel `colour`.
std::vector<uint8_t> PlainPng(int width, int height, Rgba colour);
std::vector<uint8_t> PlainBmp(int width, int height, Rgba colour);

// A 32-bit BMP with bit masks (red, green, blue, alpha; 0: no alpha) in
// the 124-byte header: one row of these pixels as they are stored.
std::vector<uint8_t> BitFieldsBmp(const std::array<uint32_t, 4>& masks,
                                  const std::vector<uint32_t>& row);

// The PNG's chunks, with their CRCs made right again after an edit: each
// chunk starts at the returned offsets.
std::vector<size_t> PngChunkOffsets(const std::vector<uint8_t>& png);
void FixPngCrcs(std::vector<uint8_t>& png);

// A PNG as its chunks, to lay them out anew: PngFrom writes them after the
// signature, each with its length and a right CRC.
struct PngChunk {
  std::string type;
  std::vector<uint8_t> body;
};
std::vector<PngChunk> PngChunks(const std::vector<uint8_t>& png);
std::vector<uint8_t> PngFrom(const std::vector<PngChunk>& chunks);

// A zlib stream of `data` as a real encoder might write it, in blocks of
// every kind chosen by `random`: stored, fixed codes, and codes of their own
// (now and then with codes of up to 15 bits), with matches reaching back
// across blocks.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, std::mt19937& random);

// A valid PNG made by `random`: any colour type and depth, interlaced or
// not, a random filter on each row, tRNS, its data deflated as above and cut
// into IDAT chunks of any length (empty ones too), ancillary chunks around
// them. At most 24 pixels a side; where `large_ones`, now and then a few
// hundred, so that the data outgrows a 32 KiB window many times.
Sample RandomPng(std::mt19937& random, bool large_ones = true);

// An RGBA PNG (8 or 16 bits a sample) of `width` x `height` white pixels,
// deflated to a few bits a row: a file of a few megabytes at most whose
// pixels take gigabytes.
std::vector<uint8_t> WhitePng(int width, int height, int depth);

}  // namespace image_samples
