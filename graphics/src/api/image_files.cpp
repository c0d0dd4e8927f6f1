// The public API: image files. SaveImageFile encodes a rectangle of the
// active page in the colours it is shown in (codecs/) and writes it whole
// (files/whole_file.h); LoadImageFile reads and decodes a whole file first,
// then draws it through the call's drawing target, each pixel in the index
// whose colour on show is nearest.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "api/state.h"
#include "codecs/codecs.h"
#include "files/regular_file.h"
#include "files/whole_file.h"
#include "graph/graph.h"
#include "raster/image.h"

namespace graph {

namespace {

// The largest file read as an image: a larger one is refused from its size,
// before a byte of it is read. A BMP of the largest size is at most 1 GiB and
// 1162 bytes (its headers, a full colour table, 32-bit pixels; runs take at
// most 2 bytes a pixel). A PNG has no such bound, as its chunks may hold
// anything, so it gets a generous one: the most the PNG reader takes in one
// piece (stb_image counts in ints), which leaves room for the largest image
// stored without compression at 8 bits a channel (1 GiB and 16 KiB of rows,
// with their framing) and for large colour profiles and texts besides.
constexpr std::size_t kLargestFile = INT_MAX;

enum class Format { kNone, kPng, kBmp };

// By the name's extension, in either case.
Format FormatOf(std::string_view name) {
  const auto ends_with = [name](std::string_view ext) {
    return name.size() >= ext.size() &&
           std::equal(
               ext.begin(), ext.end(), name.end() - static_cast<std::ptrdiff_t>(ext.size()),
               [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
  };
  if (ends_with(".png")) return Format::kPng;
  if (ends_with(".bmp")) return Format::kBmp;
  return Format::kNone;
}

// The index, among the first `count`, whose colour is nearest to (r, g, b)
// (squared distance; the lowest index of equals). Pictures hold few colours
// over many pixels, so the answers are kept, one per slot of a small table.
class NearestColour {
 public:
  NearestColour(const Palette& colours, int count) : colours_(colours), count_(count) {
    keys_.fill(kNoKey);
  }

  uint8_t operator()(uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t key = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
    const uint32_t slot = (key * 2654435761u) >> (32 - kSlotBits);
    if (keys_[slot] == key) return values_[slot];
    int best = 0, best_distance = INT32_MAX;
    for (int i = 0; i < count_; ++i) {
      const int dr = colours_[i].r - r, dg = colours_[i].g - g, db = colours_[i].b - b;
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < best_distance) {
        best = i;
        best_distance = distance;
      }
    }
    keys_[slot] = key;
    values_[slot] = static_cast<uint8_t>(best);
    return values_[slot];
  }

 private:
  static constexpr int kSlotBits = 12;
  static constexpr uint32_t kNoKey = 0xFFFFFFFFu;  // no colour has it: colours are 24 bits
  const Palette& colours_;
  int count_;
  std::array<uint32_t, 1 << kSlotBits> keys_;
  std::array<uint8_t, 1 << kSlotBits> values_{};
};

// Draws `picture` with its top-left corner at (x, y), the caller's
// coordinates: what the clip shows of it, each run of pixels that are there
// (alpha not 0) as one image of a row, as PutImage draws it.
void DrawPicture(Target& target, const Picture& picture, int x, int y, const GraphState& s) {
  const int left = target.X(x), top = target.Y(y);
  const Rect area =
      Rect{left, top, left + picture.width - 1, top + picture.height - 1}.Intersect(target.Clip());
  if (area.Empty()) return;
  NearestColour nearest(s.screen.colours, s.mode.colours);
  std::vector<uint8_t> run(kImageHeader + static_cast<std::size_t>(area.right - area.left + 1));
  for (int py = area.top; py <= area.bottom; ++py) {
    const int row = py - top;
    int px = area.left;
    while (px <= area.right) {
      if (picture.Pixel(px - left, row)[3] == 0) {
        ++px;
        continue;
      }
      const int start = px;
      std::size_t n = 0;
      for (; px <= area.right; ++px, ++n) {
        const uint8_t* p = picture.Pixel(px - left, row);
        if (p[3] == 0) break;
        run[kImageHeader + n] = nearest(p[0], p[1], p[2]);
      }
      const auto width = static_cast<uint16_t>(n - 1);
      run[0] = static_cast<uint8_t>(width & 0xFF);
      run[1] = static_cast<uint8_t>(width >> 8);
      run[2] = run[3] = 0;  // one row
      DrawImage(target, x + (start - left), y + row, run.data(), CopyPut,
                static_cast<uint8_t>(s.MaxColour()));
    }
  }
}

// Reads and decodes the file `name`.
Status ReadPicture(std::string_view name, Picture& picture) {
  std::vector<uint8_t> bytes;
  if (Status read = ReadWholeRegularFile(name, kLargestFile, bytes); !read.Ok()) return read;
  if (Status decoded = DecodeImage(bytes, picture); !decoded.Ok())
    return Status(decoded.Kind(), name, decoded.Why());
  return {};
}

}  // namespace

}  // namespace graph

using graph::State;

void SaveImageFile(std::string_view file_name, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!graph::Open(graph::Call::kSetting)) return;  // GrNoInitGraph, as a setting
  auto& s = State();
  const graph::Format format = graph::FormatOf(file_name);
  const graph::Target view = graph::ActiveTarget(graph::Through::kViewport);
  const graph::Surface& page = view.Page();
  const graph::Rect area = view.Area(x1, y1, x2, y2).Intersect(page.Whole());
  if (format == graph::Format::kNone || area.Empty()) return graph::Fail(GrError);

  graph::Attempt(GrNoLoadMem, [&]() -> graph::Status {
    // Straight from the page: only this thread draws on it.
    const graph::IndexedImage image{
        area.right - area.left + 1,     area.bottom - area.top + 1,
        page.Row(area.top) + area.left, static_cast<std::size_t>(page.width),
        s.screen.colours.data(),        s.mode.colours};
    const graph::Result<std::vector<uint8_t>> bytes =
        format == graph::Format::kPng ? graph::EncodePng(image) : graph::EncodeBmp(image);
    if (!bytes.Ok()) return graph::Status(bytes.Error().Kind(), file_name, bytes.Error().Why());
    graph::Status written =
        graph::WriteWholeFile(file_name, bytes.Value(), graph::NotRegular::kRefused);
    if (written.Ok()) s.backend->Saved(file_name, bytes.Value());
    return written;
  });
}

// The file is read and decoded whole before anything is drawn: a file that
// cannot be read draws nothing.
void LoadImageFile(std::string_view file_name, int16_t x, int16_t y) {
  graph::DrawingCall({.no_memory = GrNoLoadMem}, [&](graph::Target& t) -> graph::Status {
    graph::Picture picture;
    if (graph::Status read = graph::ReadPicture(file_name, picture); !read.Ok()) return read;
    graph::DrawPicture(t, picture, x, y, State());
    return {};
  });
}
