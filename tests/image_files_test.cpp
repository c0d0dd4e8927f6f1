// Image files: SaveImageFile and LoadImageFile on an offscreen page, with
// files of every kind made byte by byte (image_samples.h).
#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "address_space.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include "address_space.h"
#endif
#include "codecs/codecs.h"
#include "image_samples.h"
#include "offscreen.h"
#include "sheet.h"

namespace {

namespace fs = std::filesystem;
using image_samples::PngChunk;
using image_samples::Rgba;
using image_samples::Sample;
using testing_support::Snapshot;

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in the current folder, sorted.
std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What stands at `path`, as far as a save could change it: its kind, its
// permissions and, for a file, its bytes.
std::string Described(const fs::path& path) {
  const fs::file_status link = fs::symlink_status(path), status = fs::status(path);
  std::string what = std::to_string(static_cast<int>(link.type())) + " " +
                     std::to_string(static_cast<int>(status.type())) + " " +
                     std::to_string(static_cast<unsigned>(status.permissions())) + " ";
  if (fs::is_regular_file(status)) {
    const std::vector<uint8_t> bytes = Read(path);
    what += bytes.size() <= 16 ? std::string(bytes.begin(), bytes.end())
                               : std::to_string(bytes.size()) + " bytes";
  }
  return what;
}

// The lowest index shown in exactly this colour, as a nearest-colour search
// finds it.
int IndexShownIn(const Rgba& c) {
  const SurfaceView view = GetSurfaceView();
  for (int i = 0; i <= static_cast<int>(GetMaxColor()); ++i)
    if (view.palette[i] == Rgb{c.r, c.g, c.b}) return i;
  return -1;
}

constexpr uint16_t kMarker = 200;  // the page's colour before a load

void FillPage(uint16_t colour) {
  SetFillStyle(SolidFill, colour);
  Bar(0, 0, GetMaxX(), GetMaxY());
}

class ImageFilesTest : public testing_support::OffscreenTest<40, 30> {
 protected:
  testing_support::InEmptyFolder folder_;
};

// Every kind read, drawn at (3, 2): each pixel there in its colour's index,
// those not there (transparent, skipped by runs) and everything around it
// left as it was.
TEST_F(ImageFilesTest, EveryKindOfFileDrawsItsPixelsAndNothingElse) {
  std::vector<Sample> samples = image_samples::PngSamples();
  for (Sample& s : image_samples::PngLayouts()) samples.push_back(std::move(s));
  for (Sample& s : image_samples::BmpSamples()) samples.push_back(std::move(s));
  // White, deflated as the files of gigabytes below are.
  for (int depth : {8, 16})
    samples.push_back({"png-white-" + std::to_string(depth) + ".png",
                       image_samples::WhitePng(29, 3, depth),
                       {29, 3, std::vector<Rgba>(29 * 3, Rgba{255, 255, 255, 255})}});
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.name);
    Write(s.name, s.bytes);
    FillPage(kMarker);
    LoadImageFile(s.name, 3, 2);
    ASSERT_EQ(GraphResult(), GrOk);
    for (int y = 0; y <= GetMaxY(); ++y)
      for (int x = 0; x <= GetMaxX(); ++x) {
        const int px = x - 3, py = y - 2;
        int expected = kMarker;
        if (px >= 0 && py >= 0 && px < s.picture.width && py < s.picture.height &&
            s.picture.At(px, py).a != 0)
          expected = IndexShownIn(s.picture.At(px, py));
        ASSERT_EQ(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), expected)
            << "at " << x << "," << y;
      }
  }
}

// Saved and loaded again, a page comes back index for index: an index whose
// colour another, lower one shows too comes back as that lower one.
TEST_F(ImageFilesTest, APageSavedAndLoadedComesBackToTheSameIndices) {
  for (int colours : {16, 256}) {
    for (const char* name : {"page.png", "page.BMP"}) {
      SCOPED_TRACE(std::string(name) + " in " + std::to_string(colours) + " colours");
      int16_t driver = MemoryDriver, mode = MemoryMode(37, 29, static_cast<int16_t>(colours));
      InitGraph(driver, mode, "");
      ASSERT_EQ(GraphResult(), GrOk);
      for (int y = 0; y <= GetMaxY(); ++y)
        for (int x = 0; x <= GetMaxX(); ++x)
          PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
                   static_cast<uint16_t>((x * 7 + y * 37) % colours));
      const std::vector<uint8_t> before = Snapshot();
      SaveImageFile(name, 0, 0, GetMaxX(), GetMaxY());
      ASSERT_EQ(GraphResult(), GrOk);
      FillPage(1);
      LoadImageFile(name, 0, 0);
      ASSERT_EQ(GraphResult(), GrOk);
      const std::vector<uint8_t> after = Snapshot();
      const SurfaceView view = GetSurfaceView();
      int exact = 0;
      for (size_t i = 0; i < before.size(); ++i) {
        const int lowest = IndexShownIn(
            {view.palette[before[i]].r, view.palette[before[i]].g, view.palette[before[i]].b, 255});
        ASSERT_EQ(after[i], lowest) << "pixel " << i << " was " << int{before[i]};
        exact += after[i] == before[i];
      }
      if (colours == 16) {
        EXPECT_EQ(exact, static_cast<int>(before.size()));
      }
    }
  }
}

TEST_F(ImageFilesTest, TheTestSheetSavedAndLoadedIsTheSameSheet) {
  testing_support::OpenOffscreen(1280, 559);
  sheet::DrawSheet();
  GraphResult();  // no font files here: the sheet said so
  const std::vector<uint8_t> sheet = Snapshot();
  for (const char* name : {"sheet.png", "sheet.bmp"}) {
    SaveImageFile(name, 0, 0, GetMaxX(), GetMaxY());
    ASSERT_EQ(GraphResult(), GrOk) << name;
    ClearDevice();
    LoadImageFile(name, 0, 0);
    ASSERT_EQ(GraphResult(), GrOk) << name;
    EXPECT_EQ(Snapshot(), sheet) << name;
  }
}

// The rectangle counts from the viewport, its corners come in any order, and
// what lies off the page is left out.
TEST_F(ImageFilesTest, TheRectangleIsTheViewportsAnyWayRoundAndClippedToThePage) {
  for (int y = 0; y <= GetMaxY(); ++y)
    for (int x = 0; x <= GetMaxX(); ++x)
      PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
               static_cast<uint16_t>((x + y) % 16));
  SetViewPort(5, 4, 30, 20, ClipOn);
  SaveImageFile("part.png", 20, 10, 2, 3);  // page (7, 7) to (25, 14)
  ASSERT_EQ(GraphResult(), GrOk);
  SaveImageFile("edge.bmp", 30, 20, 100, 100);  // page (35, 24) to the corner (39, 29)
  ASSERT_EQ(GraphResult(), GrOk);

  struct Expected {
    const char* name;
    int left, top, width, height;
  };
  for (const Expected& e :
       {Expected{"part.png", 7, 7, 19, 8}, Expected{"edge.bmp", 35, 24, 5, 6}}) {
    SCOPED_TRACE(e.name);
    graph::Picture picture;
    ASSERT_TRUE(graph::DecodeImage(Read(e.name), picture).Ok());
    ASSERT_EQ(picture.width, e.width);
    ASSERT_EQ(picture.height, e.height);
    const SurfaceView view = GetSurfaceView();
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x) {
        const uint8_t* p = picture.Pixel(x, y);
        const Rgb shown = view.palette[(e.left + x + e.top + y) % 16];
        ASSERT_EQ((Rgb{p[0], p[1], p[2]}), shown) << x << "," << y;
      }
  }
}

// Loading goes through the viewport: placed from its corner, nothing drawn
// outside it with clipping on.
TEST_F(ImageFilesTest, ALoadedPictureIsPlacedInTheViewportAndClippedToIt) {
  Write("plain.png", image_samples::PlainPng(20, 20, {0xFF, 0xFF, 0x55, 255}));  // Yellow
  SetViewPort(10, 5, 19, 14, ClipOn);
  LoadImageFile("plain.png", -5, 2);
  ASSERT_EQ(GraphResult(), GrOk);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), ClipOn);
  for (int y = 0; y <= GetMaxY(); ++y)
    for (int x = 0; x <= GetMaxX(); ++x) {
      const bool inside = x >= 10 && x <= 19 && y >= 7 && y <= 14;
      ASSERT_EQ(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), inside ? Yellow : 0)
          << x << "," << y;
    }
}

// Saved in the colours on show, loaded by them: after a palette change both
// follow it.
TEST_F(ImageFilesTest, ColoursAreTheOnesOnShow) {
  SetRGBPalette(3, 10, 20, 30);
  SetBkColor(Red);  // index 0 shown in red
  PutPixel(1, 0, 3);
  SaveImageFile("shown.bmp", 0, 0, 1, 0);
  ASSERT_EQ(GraphResult(), GrOk);
  graph::Picture picture;
  ASSERT_TRUE(graph::DecodeImage(Read("shown.bmp"), picture).Ok());
  EXPECT_EQ((Rgb{picture.Pixel(0, 0)[0], picture.Pixel(0, 0)[1], picture.Pixel(0, 0)[2]}),
            (Rgb{0xAA, 0, 0}));
  EXPECT_EQ((Rgb{picture.Pixel(1, 0)[0], picture.Pixel(1, 0)[1], picture.Pixel(1, 0)[2]}),
            (Rgb{10, 20, 30}));

  Write("near.png", image_samples::PlainPng(1, 1, {12, 22, 29, 255}));
  LoadImageFile("near.png", 5, 5);
  EXPECT_EQ(GetPixel(5, 5), 3);
}

void OpenTrueColour(int width, int height) {
  int16_t driver = MemoryDriver,
          mode = MemoryMode(static_cast<int16_t>(width), static_cast<int16_t>(height), TrueColours);
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), GrOk);
}

void PaintPage(uint32_t colour) {
  for (int y = 0; y <= GetMaxY(); ++y)
    for (int x = 0; x <= GetMaxX(); ++x)
      PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
}

// In true colour a rectangle of random colours saved as a 24-bit PNG or BMP
// and loaded again comes back colour for colour. Widths of 37 to 40 give
// every padding a BMP row can have; the rectangle starts inside the page.
TEST_F(ImageFilesTest, InTrueColourAPageSavedAndLoadedComesBackExactly) {
  std::mt19937 random(26);
  for (int width : {37, 38, 39, 40})
    for (const char* name : {"page.png", "page.bmp"}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(width) + " wide");
      OpenTrueColour(41, 12);
      std::vector<uint32_t> before;
      for (int16_t y = 0; y < 12; ++y)
        for (int16_t x = 0; x < 41; ++x) {
          before.push_back(0x01000000u | (random() & 0xFFFFFFu));
          PutPixel(x, y, before.back());
        }
      SaveImageFile(name, 1, 2, static_cast<int16_t>(width), 11);
      ASSERT_EQ(GraphResult(), GrOk);
      const std::vector<uint8_t> file = Read(name);
      if (name[5] == 'p') {
        EXPECT_EQ(file[24], 8);  // bits a sample
        EXPECT_EQ(file[25], 2);  // RGB
      } else {
        EXPECT_EQ(file[28], 24);  // bits a pixel
      }
      PaintPage(RGBColour(1, 2, 3));
      LoadImageFile(name, 0, 0);
      ASSERT_EQ(GraphResult(), GrOk);
      for (int16_t y = 0; y < 12; ++y)
        for (int16_t x = 0; x < 41; ++x)
          ASSERT_EQ(GetPixel(x, y),
                    x < width && y < 10 ? before[(y + 2) * 41 + x + 1] : RGBColour(1, 2, 3))
              << x << "," << y;
      CloseGraph();
    }
}

// In true colour every kind of file read draws its own colours, opaque
// whatever its alpha (a faint one, random ones); what is not there is left as
// it was.
TEST_F(ImageFilesTest, InTrueColourEveryKindOfFileDrawsItsOwnColours) {
  std::vector<Sample> samples = image_samples::PngSamples();
  for (Sample& s : image_samples::PngLayouts()) samples.push_back(std::move(s));
  for (Sample& s : image_samples::BmpSamples()) samples.push_back(std::move(s));
  samples.push_back({"png-faint.png",
                     image_samples::PlainPng(3, 2, {10, 200, 30, 1}),
                     {3, 2, std::vector<Rgba>(6, Rgba{10, 200, 30, 1})}});
  std::mt19937 random(26);
  for (int i = 0; i < 8; ++i) samples.push_back(image_samples::RandomPng(random, false));
  OpenTrueColour(40, 30);
  const uint32_t marker = RGBColour(1, 2, 3);
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.name);
    Write(s.name, s.bytes);
    PaintPage(marker);
    LoadImageFile(s.name, 3, 2);
    ASSERT_EQ(GraphResult(), GrOk);
    for (int y = 0; y <= GetMaxY(); ++y)
      for (int x = 0; x <= GetMaxX(); ++x) {
        const int px = x - 3, py = y - 2;
        uint32_t expected = marker;
        if (px >= 0 && py >= 0 && px < s.picture.width && py < s.picture.height &&
            s.picture.At(px, py).a != 0) {
          const Rgba c = s.picture.At(px, py);
          expected = RGBColour(c.r, c.g, c.b);
        }
        ASSERT_EQ(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), expected)
            << "at " << x << "," << y;
      }
  }
}

// Names are UTF-8, on Windows too.
TEST_F(ImageFilesTest, NamesAreUtf8) {
  const char* name = "caf\xC3\xA9-\xC3\xB1.png";
  PutPixel(2, 2, LightRed);
  SaveImageFile(name, 0, 0, 4, 4);
  ASSERT_EQ(GraphResult(), GrOk);
  EXPECT_TRUE(fs::exists(fs::path(std::u8string(u8"caf\u00e9-\u00f1.png"))));
  ClearDevice();
  LoadImageFile(name, 10, 10);
  ASSERT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(GetPixel(12, 12), LightRed);
}

// A file that cannot be read draws nothing at all and says GrIOerror.
TEST_F(ImageFilesTest, AFileThatCannotBeReadDrawsNothing) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
  std::vector<Sample> samples = image_samples::PngSamples();
  for (Sample& s : image_samples::BmpSamples()) samples.push_back(std::move(s));
  for (const Sample& s : samples)  // cut short anywhere
    for (size_t n : {size_t{0}, size_t{1}, size_t{9}, s.bytes.size() / 2, s.bytes.size() - 4})
      bad.emplace_back(
          s.name + " cut at " + std::to_string(n),
          std::vector<uint8_t>(s.bytes.begin(), s.bytes.begin() + static_cast<long>(n)));
  const std::vector<uint8_t> png = samples[0].bytes;
  for (size_t at : image_samples::PngChunkOffsets(png)) {  // a byte of each chunk changed
    std::vector<uint8_t> b = png;
    b[at + 9] ^= 0x10;
    bad.emplace_back("png chunk at " + std::to_string(at), b);
  }
  const auto png_with = [&](size_t offset, uint8_t value) {  // an IHDR field, CRC made right
    std::vector<uint8_t> b = png;
    b[16 + offset] = value;
    image_samples::FixPngCrcs(b);
    return b;
  };
  bad.emplace_back("png of depth 3", png_with(8, 3));
  bad.emplace_back("png of colour type 5", png_with(9, 5));
  bad.emplace_back("png of width 0", png_with(3, 0));
  bad.emplace_back("png interlace 2", png_with(12, 2));
  std::vector<uint8_t> no_end = png;
  no_end.resize(no_end.size() - 12);
  bad.emplace_back("png without its end", no_end);
  // Chunks laid out anew, each file's CRCs right: IHDR, tEXt, PLTE, IDAT, IDAT, IEND.
  const auto png_chunks = [&](size_t sample,
                              const std::function<void(std::vector<PngChunk>&)>& edit) {
    std::vector<PngChunk> chunks = image_samples::PngChunks(samples[sample].bytes);
    edit(chunks);
    return image_samples::PngFrom(chunks);
  };
  const auto find = [](std::vector<PngChunk>& chunks, const std::string& type) -> PngChunk& {
    return *std::find_if(chunks.begin(), chunks.end(),
                         [&](const PngChunk& c) { return c.type == type; });
  };
  const auto short_palette = [&](size_t entries) {
    return [&find, entries](std::vector<PngChunk>& c) { find(c, "PLTE").body.resize(entries * 3); };
  };
  bad.emplace_back("png indices to 15, a palette of 4", png_chunks(0, short_palette(4)));
  bad.emplace_back("png of 4 bits, indices to 15, a palette of 15",
                   png_chunks(1, short_palette(15)));
  bad.emplace_back("png interlaced, indices to 15, a palette of 1",
                   png_chunks(3, short_palette(1)));
  bad.emplace_back("png with a wrong Adler-32",
                   png_chunks(0, [](auto& c) { c[4].body.back() ^= 1; }));
  bad.emplace_back("png with IDAT chunks apart", png_chunks(0, [](auto& c) {
                     c.insert(c.begin() + 4, PngChunk{"tEXt", {'a', 0, 'b'}});
                   }));
  bad.emplace_back("png with PLTE after IDAT", png_chunks(0, [](auto& c) {
                     std::rotate(c.begin() + 2, c.begin() + 3, c.begin() + 5);
                   }));
  bad.emplace_back("png with two PLTE",
                   png_chunks(0, [](auto& c) { c.insert(c.begin() + 2, c[2]); }));
  bad.emplace_back("png with tRNS before PLTE", png_chunks(0, [](auto& c) {
                     c.insert(c.begin() + 2, PngChunk{"tRNS", {0}});
                   }));
  bad.emplace_back("png with tRNS longer than PLTE", png_chunks(0, [](auto& c) {
                     c.insert(c.begin() + 3, PngChunk{"tRNS", std::vector<uint8_t>(17, 0)});
                   }));
  bad.emplace_back("png RGBA with tRNS", png_chunks(10, [](auto& c) {
                     c.insert(c.begin() + 2, PngChunk{"tRNS", {0, 0, 0, 0, 0, 0}});
                   }));
  bad.emplace_back("png with an unknown critical chunk", png_chunks(0, [](auto& c) {
                     c.insert(c.begin() + 1, PngChunk{"CRIT", {}});
                   }));
  bad.emplace_back("png with filter type 5", png_chunks(0, [](auto& c) {
                     c[3].body[7] = 5;  // the first row's, after the zlib and block headers
                   }));
  bad.emplace_back("png with a bad zlib header",
                   png_chunks(0, [](auto& c) { c[3].body[0] = 0x77; }));
  bad.emplace_back("png with its data cut short",
                   png_chunks(0, [](auto& c) { c[4].body.resize(c[4].body.size() - 6); }));
  bad.emplace_back("png with empty IDAT chunks alone", png_chunks(0, [](auto& c) {
                     c[3].body.clear();
                     c[4].body.clear();
                   }));
  bad.emplace_back("png without IDAT",
                   png_chunks(0, [](auto& c) { c.erase(c.begin() + 3, c.begin() + 5); }));

  const std::vector<uint8_t> bmp = image_samples::BmpSamples()[2].bytes;  // 8 bits, 7 x 5
  const auto bmp_with = [&](size_t offset, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = bmp;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(offset));
    return b;
  };
  bad.emplace_back("bmp of 16 bits", bmp_with(28, {16, 0}));
  bad.emplace_back("bmp of 8 bits, RLE4", bmp_with(30, {2, 0, 0, 0}));
  bad.emplace_back("bmp compressed as JPEG", bmp_with(30, {4, 0, 0, 0}));
  bad.emplace_back("bmp with 2 planes", bmp_with(26, {2, 0}));
  bad.emplace_back("bmp of width 0", bmp_with(18, {0, 0, 0, 0}));
  bad.emplace_back("bmp of height 0", bmp_with(22, {0, 0, 0, 0}));
  bad.emplace_back("bmp pixels past the end", bmp_with(10, {0xF0, 0xFF, 0, 0}));
  bad.emplace_back("bmp header of 41 bytes", bmp_with(14, {41, 0, 0, 0}));
  bad.emplace_back("bmp of 300 colours", bmp_with(46, {0x2C, 1, 0, 0}));
  bad.emplace_back("bmp indices past its 2 colours", bmp_with(46, {2, 0, 0, 0}));
  std::vector<uint8_t> rle = image_samples::BmpSamples()[10].bytes;  // RLE8
  ASSERT_EQ(rle[30], 1);
  rle[22] = 0xFC;  // height -4: top-down, which runs cannot be
  std::fill(rle.begin() + 23, rle.begin() + 26, 0xFF);
  bad.emplace_back("bmp top-down RLE8", rle);
  bad.emplace_back("text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'});

  FillPage(kMarker);
  const std::vector<uint8_t> page = Snapshot();
  for (const auto& [what, bytes] : bad) {
    Write("bad.img", bytes);
    LoadImageFile("bad.img", 0, 0);
    EXPECT_EQ(GraphResult(), GrIOerror) << what;
    ASSERT_EQ(Snapshot(), page) << what;
  }
}

// 16384 pixels on a side is the most: one more is refused before its pixels take memory.
TEST_F(ImageFilesTest, SixteenThousandThreeHundredAndEightyFourPixelsASideAtMost) {
  const Rgba white{255, 255, 255, 255};
  struct Case {
    std::vector<uint8_t> bytes;
    int16_t result;
  };
  const Case cases[] = {
      {image_samples::PlainPng(16384, 1, white), GrOk},
      {image_samples::PlainBmp(1, 16384, white), GrOk},
      {image_samples::PlainPng(16385, 1, white), GrIOerror},
      {image_samples::PlainPng(1, 16385, white), GrIOerror},
      {image_samples::PlainBmp(16385, 1, white), GrIOerror},
      {image_samples::PlainBmp(1, 16385, white), GrIOerror},
  };
  for (const Case& c : cases) {
    ClearDevice();
    Write("big.img", c.bytes);
    LoadImageFile("big.img", 0, 0);
    EXPECT_EQ(GraphResult(), c.result);
    EXPECT_EQ(GetPixel(0, 0), c.result == GrOk ? White : 0);
  }
}

// A PNG's signature and header chunk alone: a picture's size and kind.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> body;
  for (const uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) body.push_back(static_cast<uint8_t>(v >> shift));
  body.insert(body.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  return image_samples::PngFrom({PngChunk{"IHDR", body}});
}

// The size from the header alone, with or without graphics: of every kind
// of file read, of a file cut short after its header, and of pictures too
// large to load, up to 32767 on a side. What has no size says why and
// leaves the numbers as they were.
TEST_F(ImageFilesTest, ImageFileSizeReadsTheHeaderAlone) {
  std::vector<Sample> samples = image_samples::PngSamples();
  for (Sample& s : image_samples::BmpSamples()) samples.push_back(std::move(s));
  const Rgba white{255, 255, 255, 255};
  std::vector<uint8_t> header_only = image_samples::PlainBmp(3, 20000, white);
  header_only.resize(54);
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    int width, height;  // -1: no size
    int16_t result;
    std::string detail;
  };
  std::vector<Case> cases = {
      {"wide.png", PngHeader(32767, 2), 32767, 2, GrOk, ""},
      {"tall.bmp", header_only, 3, 20000, GrOk, ""},
      {"wider.png", PngHeader(32768, 2), -1, -1, GrIOerror,
       "wider.png: 32768x2 is larger than 32767 pixels on a side"},
      {"empty.png", PngHeader(0, 5), -1, -1, GrIOerror, "empty.png: empty: 0x5"},
      {"cut.bmp", {'B', 'M', 0}, -1, -1, GrIOerror, "cut.bmp: truncated after 3 of 26 bytes"},
      {"text.png", {'h', 'e', 'l', 'l', 'o'}, -1, -1, GrIOerror, "text.png: not a PNG or BMP file"},
      {"missing.png", {}, -1, -1, GrFileNotFound, "missing.png: no such file"},
  };
  for (const Sample& s : samples)
    cases.push_back({s.name, s.bytes, s.picture.width, s.picture.height, GrOk, ""});
  CloseGraph();
  for (const Case& c : cases) {
    if (c.name != "missing.png") Write(c.name, c.bytes);
    int16_t width = -1, height = -1;
    EXPECT_EQ(ImageFileSize(c.name, width, height), c.result == GrOk) << c.name;
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
    EXPECT_EQ(GraphResult(), c.result) << c.name;
    if (c.result != GrOk) {
      EXPECT_EQ(GraphErrorDetail(), c.detail);
    }
  }
  testing_support::OpenOffscreen(40, 30);
  LoadImageFile("wide.png", 0, 0);  // sized, but too large to load
  EXPECT_EQ(GraphResult(), GrIOerror);
}

// A file larger than any picture can be is refused from its size, whatever
// it begins with; such files are holes, taking no room on the disk.
TEST_F(ImageFilesTest, AFileLargerThanAnyPictureIsRefusedUnread) {
  const Rgba white{255, 255, 255, 255};
  const struct {
    const char* name;
    std::vector<uint8_t> start;
    uintmax_t size;
  } cases[] = {
      {"2GiB.png", image_samples::PlainPng(4, 4, white), uintmax_t{1} << 31},
      {"4GiB.png", image_samples::PlainPng(4, 4, white), uintmax_t{1} << 32},
      {"4GiB.bmp", image_samples::PlainBmp(4, 4, white), (uintmax_t{1} << 32) + 1},
  };
  FillPage(kMarker);
  const std::vector<uint8_t> page = Snapshot();
  for (const auto& c : cases) {
    Write(c.name, c.start);
    fs::resize_file(c.name, c.size);
    LoadImageFile(c.name, 0, 0);
    EXPECT_EQ(GraphResult(), GrIOerror) << c.name;
    EXPECT_EQ(Snapshot(), page) << c.name;
    fs::remove(c.name);
  }
}

// Names up to the longest a folder takes (255 bytes) are saved, over an old
// file or not: the file written first has a name that fits wherever the
// file's own does. One byte more names no file.
TEST_F(ImageFilesTest, NamesOfUpTo255BytesAreSaved) {
  PutPixel(1, 2, LightRed);
  std::vector<std::string> names;
  for (size_t length = 245; length <= 255; ++length) {
    const std::string name = std::string(length - 4, 'n') + (length % 2 ? ".png" : ".bmp");
    SCOPED_TRACE(length);
    if (length % 3 == 0) Write(name, {'o', 'l', 'd'});
    SaveImageFile(name, 0, 0, 3, 3);
    ASSERT_EQ(GraphResult(), GrOk);
    LoadImageFile(name, 10, 10);
    ASSERT_EQ(GraphResult(), GrOk);
    EXPECT_EQ(GetPixel(11, 12), LightRed);
    PutPixel(11, 12, 0);
    names.push_back(name);
  }
  SaveImageFile(std::string(252, 'n') + ".png", 0, 0, 3, 3);
  EXPECT_EQ(GraphResult(), GrIOerror);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(FolderNames(), names);
}

// What stands at the name and may not be written, an old file marked
// read-only or something that is no regular file, is left as it was: the
// save is GrIOerror and makes no other file.
TEST_F(ImageFilesTest, WhatMayNotBeWrittenIsLeftAsItWas) {
  const fs::perms read_only =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"a file marked read-only",
       [&](const fs::path& p) {
         Write(p, {'o', 'l', 'd'});
         fs::permissions(p, read_only);
       }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
#ifndef _WIN32
      {"a link to a file marked read-only",
       [&](const fs::path& p) {
         Write("target", {'o', 'l', 'd'});
         fs::permissions("target", read_only);
         fs::create_symlink("target", p);
       }},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
      {"a socket", [](const fs::path& p) { ASSERT_EQ(mknod(p.c_str(), S_IFSOCK | 0644, 0), 0); }},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::InEmptyFolder folder;
    const fs::path name = "x.png";
    c.make(name);
    const std::vector<std::string> names = FolderNames();
    const std::string before = Described(name);
    SaveImageFile(name.string(), 0, 0, 5, 5);
    EXPECT_EQ(GraphResult(), GrIOerror);
    EXPECT_EQ(Described(name), before);
    EXPECT_EQ(FolderNames(), names);
    for (const auto& entry : fs::directory_iterator("."))  // so that it can be removed
      if (!fs::is_symlink(entry.symlink_status()))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
  }
}

TEST_F(ImageFilesTest, ResultCodesOfNamesAndRectangles) {
  fs::create_directory("folder.png");
  LoadImageFile("missing.png", 0, 0);
  EXPECT_EQ(GraphResult(), GrFileNotFound);
  LoadImageFile("no/such/folder.png", 0, 0);
  EXPECT_EQ(GraphResult(), GrFileNotFound);
  LoadImageFile("folder.png", 0, 0);
  EXPECT_EQ(GraphResult(), GrIOerror);

  struct Save {
    const char* name;
    int16_t x1, y1, x2, y2;
    int16_t result;
  };
  const Save saves[] = {
      {"picture.jpg", 0, 0, 5, 5, GrError},
      {"png", 0, 0, 5, 5, GrError},
      {"off.png", 40, 0, 50, 5, GrError},    // wholly right of the page
      {"off.png", -9, -9, -1, -1, GrError},  // above and left of it
      {"no/such/folder.png", 0, 0, 5, 5, GrIOerror},
      {"folder.png", 0, 0, 5, 5, GrIOerror},
      {"", 0, 0, 5, 5, GrError},
      {"UPPER.PNG", 0, 0, 5, 5, GrOk},
      {"one.Bmp", 3, 3, 3, 3, GrOk},
  };
  for (const Save& s : saves) {
    SaveImageFile(s.name, s.x1, s.y1, s.x2, s.y2);
    EXPECT_EQ(GraphResult(), s.result) << s.name;
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator("."))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"UPPER.PNG", "folder.png", "one.Bmp"}));
}

#ifndef _WIN32
using ImageFilesDeathTest = ImageFilesTest;

// A write that fails half way (here at a file size limit) leaves the old file
// as it was and nothing else behind.
TEST_F(ImageFilesDeathTest, AFailedSaveLeavesTheOldFileAsItWas) {
  Write("old.png", {'o', 'l', 'd'});
  SetFillStyle(HatchFill, Yellow);
  Bar(0, 0, GetMaxX(), GetMaxY());
  const auto save_under_a_limit = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    SaveImageFile("old.png", 0, 0, GetMaxX(), GetMaxY());
    std::exit(GraphResult() == GrIOerror ? 0 : 1);
  };
  EXPECT_EXIT(save_under_a_limit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Read("old.png"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// A pipe at the name is refused at once, never opened: with no reader, an
// open for writing would wait for ever (here, until the alarm ends it).
TEST_F(ImageFilesDeathTest, APipeAtTheNameIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo("pipe.png", 0644), 0);
  const auto save = [] {
    alarm(30);
    SaveImageFile("pipe.png", 0, 0, 5, 5);
    std::_Exit(GraphResult() == GrIOerror ? 0 : 1);
  };
  EXPECT_EXIT(save(), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status("pipe.png")));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"pipe.png"});
}

// A file is written only in a folder one may write to, so one in a folder
// one may not write to is not replaced, however writable the file itself.
// (Not so for root, for whom the folder's permissions do not hold: there the
// test is run as an unprivileged user too.)
TEST_F(ImageFilesTest, AFolderThatMayNotBeWrittenKeepsItsFiles) {
  fs::create_directory("locked");
  Write("locked/old.png", {'o', 'l', 'd'});
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  const bool writable = access("locked", W_OK) == 0;
  SaveImageFile("locked/old.png", 0, 0, 5, 5);
  const int16_t replaced = GraphResult();
  SaveImageFile("locked/new.png", 0, 0, 5, 5);
  const int16_t made = GraphResult();
  fs::permissions("locked", fs::perms::owner_all);
  if (writable) GTEST_SKIP() << "permissions do not apply to this user";
  EXPECT_EQ(replaced, GrIOerror);
  EXPECT_EQ(made, GrIOerror);
  EXPECT_EQ(Read("locked/old.png"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(std::distance(fs::directory_iterator("locked"), fs::directory_iterator()), 1);
}

// Refused from its size: under an address space limit far below the file's
// size, a read of it would run out of memory (GrNoLoadMem) first.
void LoadAHugeFileWithLittleMemory() {
  testing_support::LimitAddressSpace(64u << 20);
  LoadImageFile("huge.png", 0, 0);
  testing_support::Require(GraphResult() == GrIOerror, "not refused from its size");
  std::_Exit(0);
}

TEST_F(ImageFilesDeathTest, AFileLargerThanAnyPictureTakesNoMemory) {
  if (testing_support::kSanitized)
    GTEST_SKIP() << "a limited address space and the sanitizers do not go together";
  Write("huge.png", image_samples::PlainPng(4, 4, {255, 255, 255, 255}));
  fs::resize_file("huge.png", uintmax_t{1} << 32);
  EXPECT_EXIT(LoadAHugeFileWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}
#endif

#ifndef _WIN32
// A valid file whose pixels take more memory than is left (1 GiB of RGBA;
// the 16-bit one's samples 2 GiB): GrNoLoadMem, and nothing drawn.
void LoadUnderAnAddressSpaceLimit(const std::vector<uint8_t>& png) {
  Write("huge.png", png);
  FillPage(kMarker);
  const std::vector<uint8_t> before = Snapshot();
  const rlimit old = testing_support::LimitAddressSpace(900u << 20);
  LoadImageFile("huge.png", 0, 0);
  const int16_t result = GraphResult();
  setrlimit(RLIMIT_AS, &old);
  testing_support::Require(result == GrNoLoadMem, "LoadImageFile did not leave GrNoLoadMem");
  testing_support::Require(Snapshot() == before, "something was drawn");
  std::_Exit(0);
}

TEST_F(ImageFilesDeathTest, PicturesLargerThanTheMemoryLeftAreNoLoadMemWithNothingDrawn) {
  if (testing_support::kSanitized)
    GTEST_SKIP() << "a limited address space and the sanitizers do not go together";
  for (int depth : {8, 16}) {
    const std::vector<uint8_t> png = image_samples::WhitePng(16384, 16384, depth);
    EXPECT_LT(png.size(), size_t{3} << 20) << depth;
    EXPECT_EXIT(LoadUnderAnAddressSpaceLimit(png), ::testing::ExitedWithCode(0), "") << depth;
  }
}
#endif

TEST(ImageFilesWithoutGraphicsDeathTest, SavingIsNoInitGraphAndLoadingEndsTheProcess) {
  testing_support::InEmptyFolder folder;
  SaveImageFile("x.png", 0, 0, 5, 5);
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
  EXPECT_FALSE(fs::exists("x.png"));
  EXPECT_EXIT(LoadImageFile("x.png", 0, 0), ::testing::ExitedWithCode(1), "Not in graphics mode");
}

}  // namespace
