// The public API: image files. SaveImageFile encodes a rectangle of the
// active page in the colours it is shown in (codecs/), its indices with the
// palette or a true-colour page's colours exactly, and writes it whole
// (files/whole_file.h); LoadImageFile reads and decodes a whole file first,
// then draws it through the call's drawing target, each pixel in its colour
// on a true-colour page, in the index whose colour on show is nearest on a
// palette one.
#include <algorithm>
#include <climits>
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
  if (format == graph::Format::kNone)
    return graph::Fail(graph::Status(graph::Failure::kInvalid, file_name,
                                     "cannot write: the name ends in neither .png nor .bmp"),
                       {GrNoLoadMem});
  if (area.Empty())
    return graph::Fail(GrError, "SaveImageFile: (%d, %d)-(%d, %d) lies wholly off the page", x1, y1,
                       x2, y2);

  graph::Attempt(GrNoLoadMem, [&]() -> graph::Status {
    // Straight from the page: only this thread draws on it.
    const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    const auto encode = [&](const auto& image) {
      return format == graph::Format::kPng ? graph::EncodePng(image) : graph::EncodeBmp(image);
    };
    const graph::Result<std::vector<uint8_t>> bytes =
        page.true_colour
            ? encode(graph::ColourImage{width, height, page.RowOf<uint32_t>(area.top) + area.left,
                                        static_cast<std::size_t>(page.width)})
            : encode(graph::IndexedImage{width, height, page.Row(area.top) + area.left,
                                         static_cast<std::size_t>(page.width),
                                         s.screen.colours.data(), s.mode.colours});
    if (!bytes.Ok()) return graph::Status(bytes.Error().Kind(), file_name, bytes.Error().Why());
    graph::Status written =
        graph::WriteWholeFile(file_name, bytes.Value(), graph::NotRegular::kRefused);
    if (written.Ok()) s.backend->Saved(file_name, bytes.Value());
    return written;
  });
}

// The header alone: a file's first bytes, read whatever graphics are doing.
bool ImageFileSize(std::string_view file_name, int16_t& width, int16_t& height) {
  int w = 0, h = 0;
  const graph::Status read = graph::Guarded([&]() -> graph::Status {
    std::vector<uint8_t> head;
    if (graph::Status r = graph::ReadRegularFile(file_name, graph::kImageHeadBytes, head); !r.Ok())
      return r;
    if (graph::Status sized = graph::ImageFileSize(head, w, h); !sized.Ok())
      return graph::Status(sized.Kind(), file_name, sized.Why());
    return {};
  });
  if (!read.Ok()) {
    graph::Fail(read, {GrNoLoadMem});
    return false;
  }
  width = static_cast<int16_t>(w);
  height = static_cast<int16_t>(h);
  return true;
}

// The file is read and decoded whole before anything is drawn: a file that
// cannot be read draws nothing.
void LoadImageFile(std::string_view file_name, int16_t x, int16_t y) {
  graph::DrawingCall({.no_memory = GrNoLoadMem}, [&](graph::Target& t) -> graph::Status {
    graph::Picture picture;
    if (graph::Status read = graph::ReadPicture(file_name, picture); !read.Ok()) return read;
    const auto& s = State();
    graph::DrawTrueColour(t, x, y, {picture.width, picture.height, picture.rgba.get()},
                          s.screen.colours, s.mode.colours);
    return {};
  });
}
