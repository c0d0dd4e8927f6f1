// The image readers below the API: the PNG reader against the pictures its
// files were made from and against a long-used reference decoder (stb_image,
// png_reference.h), the reasons it gives, and BMP bit masks of any width.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "codecs/codecs.h"
#include "image_samples.h"
#include "png_reference.h"

namespace {

using image_samples::PngChunk;
using image_samples::Sample;

// Under the sanitizers, which are many times slower, fewer random files.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRandomFiles = 100;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kRandomFiles = 100;
#else
constexpr int kRandomFiles = 600;
#endif
#else
constexpr int kRandomFiles = 600;
#endif

// `picture`'s RGBA, or where it first differs from `rgba`.
std::string Compare(const graph::Picture& picture, const std::vector<uint8_t>& rgba) {
  const size_t size = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4;
  if (rgba.size() != size) return "sizes differ";
  for (size_t i = 0; i < size; i += 4)
    if (std::memcmp(picture.rgba.get() + i, &rgba[i], 4) != 0)
      return "pixel " + std::to_string(i / 4) + " differs";
  return "";
}

std::vector<uint8_t> Rgba(const image_samples::Picture& p) {
  std::vector<uint8_t> rgba;
  for (const image_samples::Rgba& c : p.pixels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  return rgba;
}

// Reads the file as the reference does, and as its picture says when it
// has one.
void ExpectLikeTheReference(const std::vector<uint8_t>& png, const std::string& name,
                            const std::vector<uint8_t>* expected = nullptr) {
  SCOPED_TRACE(name);
  graph::Picture picture;
  const graph::Status read = graph::DecodePng(png, picture);
  ASSERT_TRUE(read.Ok()) << read.Why();
  EXPECT_EQ(read.Why(), "");
  const png_reference::Decoded reference = png_reference::Decode(png);
  ASSERT_TRUE(reference.ok) << reference.reason;
  ASSERT_EQ(picture.width, reference.width);
  ASSERT_EQ(picture.height, reference.height);
  EXPECT_EQ(Compare(picture, reference.rgba), "");
  if (expected != nullptr) {
    EXPECT_EQ(Compare(picture, *expected), "");
  }
}

TEST(PngReaderTest, SamplesAndOurOwnFilesReadAsTheReferenceReadsThem) {
  for (const Sample& s : image_samples::PngSamples()) {
    const std::vector<uint8_t> rgba = Rgba(s.picture);
    ExpectLikeTheReference(s.bytes, s.name, &rgba);
  }
  // Files of our own writer: long runs and matches, fixed codes.
  std::mt19937 random(7);
  for (int size : {1, 17, 300}) {
    std::vector<uint8_t> indices(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (size_t i = 0; i < indices.size(); ++i)
      indices[i] = static_cast<uint8_t>(i % 97 < 40 ? 3 : random() % 256);
    std::vector<Rgb> colours(256);
    for (int i = 0; i < 256; ++i)
      colours[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                         static_cast<uint8_t>(i * 3)};
    const graph::IndexedImage image{size,           size, indices.data(), static_cast<size_t>(size),
                                    colours.data(), 256};
    const graph::Result<std::vector<uint8_t>> png = graph::EncodePng(image);
    ASSERT_TRUE(png.Ok());
    ExpectLikeTheReference(png.Value(), "written " + std::to_string(size));
  }
}

// Random valid files of every kind: every colour type and depth, interlaced
// or not, every filter, deflate blocks of every kind and codes of up to 15
// bits, the data in IDAT chunks of any length.
TEST(PngReaderTest, RandomFilesReadAsTheyWereMadeAndAsTheReferenceReadsThem) {
  std::mt19937 random(2024);
  for (int i = 0; i < kRandomFiles; ++i) {
    const Sample s = image_samples::RandomPng(random);
    const std::vector<uint8_t> rgba = Rgba(s.picture);
    ExpectLikeTheReference(s.bytes, std::to_string(i) + ": " + s.name, &rgba);
    if (HasFatalFailure()) return;
  }
}

// Random files with bits of their image data changed (CRCs made right):
// what the reference refuses as corrupt we refuse too, and what both read
// is the same picture. We refuse more: the data's checksum, which the
// reference does not look at, finds nearly every change.
TEST(PngReaderTest, DamagedDataIsRefusedWhereTheReferenceRefusesIt) {
  std::mt19937 random(99);
  int refused = 0;
  for (int i = 0; i < 2 * kRandomFiles; ++i) {
    const Sample s = image_samples::RandomPng(random, false);
    std::vector<PngChunk> chunks = image_samples::PngChunks(s.bytes);
    std::vector<PngChunk*> data;
    for (PngChunk& c : chunks)
      if (c.type == "IDAT" && !c.body.empty()) data.push_back(&c);
    for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
      std::vector<uint8_t>& body = data[random() % data.size()]->body;
      body[random() % body.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    }
    const std::vector<uint8_t> png = image_samples::PngFrom(chunks);
    graph::Picture picture;
    const graph::Status ours = graph::DecodePng(png, picture);
    const png_reference::Decoded reference = png_reference::Decode(png);
    SCOPED_TRACE(std::to_string(i) + ": " + s.name + ", ours: " + ours.Why() +
                 ", the reference's: " + reference.reason);
    ASSERT_NE(ours.Kind(), graph::Failure::kNoMemory);
    if (!reference.ok && !reference.out_of_memory) {
      ASSERT_EQ(ours.Kind(), graph::Failure::kCorrupt);
      ++refused;
    }
    if (ours.Ok() && reference.ok) {
      ASSERT_EQ(Compare(picture, reference.rgba), "");
    }
  }
  EXPECT_GT(refused, kRandomFiles / 2);  // the cases that show anything happened
}

// Each refusal says why, in a few words; a call's reason is its own.
TEST(PngReaderTest, ARefusalSaysWhy) {
  const std::vector<uint8_t> palette_png =
      image_samples::PngSamples()[0].bytes;  // 7 x 5, 16 colours
  const auto edited = [&](const std::function<void(std::vector<PngChunk>&)>& edit) {
    std::vector<PngChunk> chunks = image_samples::PngChunks(palette_png);
    edit(chunks);
    return image_samples::PngFrom(chunks);
  };
  const auto find = [](std::vector<PngChunk>& chunks, const std::string& type) -> PngChunk& {
    for (PngChunk& c : chunks)
      if (c.type == type) return c;
    throw std::logic_error("no " + type);
  };
  struct Case {
    std::vector<uint8_t> png;
    const char* reason;
  };
  std::vector<uint8_t> cut = palette_png;
  cut.resize(cut.size() - 20);
  const std::vector<size_t> chunks = image_samples::PngChunkOffsets(palette_png);
  const size_t cut_chunk =  // the end of the chunk the cut falls in
      *std::find_if(chunks.begin(), chunks.end(), [&](size_t at) { return at > cut.size(); });
  const std::string truncated = "truncated after " + std::to_string(cut.size()) + " of " +
                                std::to_string(cut_chunk) + " bytes";
  std::vector<uint8_t> crc = palette_png;
  crc[image_samples::PngChunkOffsets(crc)[3] + 10] ^= 1;  // in the first IDAT
  const Case cases[] = {
      {{'G', 'I', 'F', '8'}, "not a PNG file"},
      {cut, truncated.c_str()},
      {crc, "bad checksum in IDAT"},
      {image_samples::PlainPng(16385, 1, {0, 0, 0, 255}),
       "16385x1 is larger than 16384 pixels on a side"},
      {edited([&](auto& c) { find(c, "PLTE").body.resize(12); }),
       "palette index 6 beyond a palette of 4 entries"},
      {edited([&](auto& c) {
         std::vector<uint8_t>& body = c[c.size() - 2].body;  // the last IDAT: the checksum's end
         body.back() ^= 1;
       }),
       "bad checksum of the image data"},
      {edited([&](auto& c) {
         c.insert(c.end() - 2, PngChunk{"tEXt", {'a', 0}});
       }),
       "IDAT chunks not consecutive"},
      {edited([&](auto& c) {
         c.insert(c.begin() + 1, PngChunk{"ABCD", {}});
       }),
       "unknown critical chunk ABCD"},
  };
  for (const Case& c : cases) {
    graph::Picture picture;
    const graph::Status read = graph::DecodePng(c.png, picture);
    EXPECT_EQ(read.Kind(), graph::Failure::kCorrupt);
    EXPECT_EQ(read.Why(), c.reason);
    EXPECT_EQ(picture.rgba, nullptr);
  }
  graph::Picture picture;
  const graph::Status read = graph::DecodePng(palette_png, picture);
  EXPECT_TRUE(read.Ok());
  EXPECT_EQ(read.Why(), "");
  const graph::Status bmp =
      graph::DecodeImage(image_samples::PlainBmp(1, 16385, {0, 0, 0, 255}), picture);
  EXPECT_EQ(bmp.Kind(), graph::Failure::kCorrupt);
  EXPECT_EQ(bmp.Why(), "1x16385 is larger than 16384 pixels on a side");
  EXPECT_EQ(graph::DecodeImage(std::vector<uint8_t>{'G', 'I', 'F', '8'}, picture).Why(),
            "not a PNG or BMP file");
}

// 32-bit BMPs with bit masks: each channel scaled from its mask's width to
// 8 bits exactly, for masks up to 32 bits wide: all ones is 255, half is 127.
TEST(BmpReaderTest, BitMasksOfAnyWidthScaleExactly) {
  struct Case {
    std::array<uint32_t, 4> masks;  // red, green, blue, alpha
  };
  const Case cases[] = {
      {{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
      {{0xFFFFFF80, 0x00000070, 0x0000000F, 0}},  // red 25 bits
      {{0xFFFFFFF0, 0x0000000C, 0x00000003, 0}},  // red 28 bits
      {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0}},  // grey in 32 bits
      {{0x7FFFFFFE, 0x80000000, 0x00000001, 0}},  // red 30 bits, a bit each for the others
      {{0x0000FFFF, 0x00FF0000, 0xFF000000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.masks[0] << " " << c.masks[1] << " "
                                      << c.masks[2] << " " << c.masks[3]);
    // All bits set, none, and half of each channel's largest value (v / top
    // of 255, rounded down).
    uint32_t all = 0, half = 0;
    std::vector<uint8_t> halves;
    for (uint32_t m : c.masks) {
      all |= m;
      if (m == 0) continue;
      const int shift = std::countr_zero(m);
      const uint64_t top = m >> shift;
      half |= static_cast<uint32_t>(top / 2) << shift;
      halves.push_back(static_cast<uint8_t>(top / 2 * 255 / top));
    }
    if (c.masks[3] == 0) halves.push_back(255);
    const std::vector<uint8_t> bmp = image_samples::BitFieldsBmp(c.masks, {all, 0, half});
    graph::Picture picture;
    const graph::Status read = graph::DecodeBmp(bmp, picture);
    ASSERT_TRUE(read.Ok()) << read.Why();
    const uint8_t alpha_of_none = c.masks[3] == 0 ? 255 : 0;
    std::vector<uint8_t> expected = {255, 255, 255, 255, 0, 0, 0, alpha_of_none};
    expected.insert(expected.end(), halves.begin(), halves.end());
    EXPECT_EQ(Compare(picture, expected), "");
  }
}

// True-colour pictures written as PNGs of 8-bit RGB and as 24-bit BMPs read
// back exactly, the PNGs as the reference reads them too. Widths 1 to 4 give
// each padding a BMP row can have; the rows lie further apart than their
// width, so a writer that reads past a row shows; rows of noise and of smooth
// gradients give the PNG writer's filters each something to do.
TEST(ColourWritersTest, RandomPicturesComeBackExactly) {
  std::mt19937 random(26);
  for (int width : {1, 2, 3, 4, 5, 37}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const int height = 6;
    const size_t stride = static_cast<size_t>(width) + 3;
    std::vector<uint32_t> pixels(stride * height);
    std::vector<uint8_t> expected;
    for (int y = 0; y < height; ++y)
      for (size_t x = 0; x < stride; ++x) {
        uint32_t& p = pixels[y * stride + x];
        p = y % 2 ? random() & 0xFFFFFF
                  : static_cast<uint32_t>((x * 7 + y) << 16 | (x * 3 + y * 5) << 8 | (250 - x));
        if (x < static_cast<size_t>(width))
          expected.insert(expected.end(),
                          {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                           static_cast<uint8_t>(p), 255});
      }
    const graph::ColourImage image{width, height, pixels.data(), stride};

    graph::Result<std::vector<uint8_t>> png = graph::EncodePng(image);
    ASSERT_TRUE(png.Ok());
    EXPECT_EQ(png.Value()[24], 8);  // bits a sample
    EXPECT_EQ(png.Value()[25], 2);  // RGB
    ExpectLikeTheReference(png.Value(), "png", &expected);

    graph::Result<std::vector<uint8_t>> bmp = graph::EncodeBmp(image);
    ASSERT_TRUE(bmp.Ok());
    const std::vector<uint8_t>& file = bmp.Value();
    EXPECT_EQ(file[28], 24);  // bits a pixel
    EXPECT_EQ(file.size(), 54u + height * ((width * 3u + 3) / 4 * 4));
    graph::Picture picture;
    const graph::Status read = graph::DecodeBmp(file, picture);
    ASSERT_TRUE(read.Ok()) << read.Why();
    EXPECT_EQ(Compare(picture, expected), "");
  }
}

}  // namespace
