// BMP, read and written by our own code. Read: the core (12-byte) header and
// the Windows headers of 40 to 124 bytes; 1, 4 and 8 bits through a colour
// table, 24 bits, and 32 bits plain or with bit masks (alpha included);
// uncompressed rows bottom-up or top-down, or run-length encoded (8 and 4
// bits), where what the runs skip is left out (transparent). Written: 8 bits
// with the colour table, or 24 bits for a true-colour page, bottom-up,
// uncompressed.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "codecs/codecs.h"
#include "codecs/reason.h"

namespace graph {

namespace {

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

uint32_t Little(std::span<const uint8_t> file, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | file[at + static_cast<std::size_t>(i)];
  return v;
}

// One channel of a 32-bit pixel by its mask, scaled to 0-255, in 64 bits:
// a mask may be up to 32 bits wide.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t top = 0;  // the mask shifted down: the channel's largest value

  static bool Make(uint32_t mask, Channel& c) {
    c.mask = mask;
    if (mask == 0) return true;
    while (((mask >> c.shift) & 1) == 0) ++c.shift;
    c.top = mask >> c.shift;
    return (c.top & (c.top + 1)) == 0;  // its bits side by side
  }
  uint8_t Of(uint32_t pixel, uint8_t otherwise) const {
    if (mask == 0) return otherwise;
    return static_cast<uint8_t>(uint64_t{(pixel & mask) >> shift} * 255 / top);
  }
};

struct Header {
  int width = 0, height = 0;  // height > 0
  bool top_down = false;
  int bits = 0;
  uint32_t compression = kRgb;
  std::size_t pixels = 0;  // where they start
  std::array<uint8_t, 256 * 4> table{};
  int colours = 0;  // entries in the table
  Channel red, green, blue, alpha;
};

// A file cut short: it holds fewer bytes than the `needed` it announces.
bool Truncated(std::span<const uint8_t> file, uint64_t needed, Reason& why) {
  return why.Refuse("truncated after %llu of %llu bytes",
                    static_cast<unsigned long long>(file.size()),
                    static_cast<unsigned long long>(needed));
}

// Runs that stop before the image's end: how many more there were is not said.
bool TruncatedRuns(std::span<const uint8_t> file, Reason& why) {
  return why.Refuse("truncated after %llu bytes, within its runs",
                    static_cast<unsigned long long>(file.size()));
}

// What the info header says beside the size, for the rest of the header.
struct Info {
  uint32_t size = 0;  // of the info header
  std::size_t table_at = 0, entry = 4;
  uint32_t colours_used = 0;
};

// The file header and the info header up to the picture's size, which is
// checked: enough to know the size (ImageSize reads no more).
bool ReadSize(std::span<const uint8_t> file, int largest_side, Header& h, Info& info, Reason& why) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return why.Refuse("not a BMP file");
  if (file.size() < 14 + 12) return Truncated(file, 14 + 12, why);
  h.pixels = Little(file, 10, 4);
  const uint32_t size = Little(file, 14, 4);
  info.size = size;
  int64_t width = 0, height = 0;
  int planes = 0;
  info.table_at = 14 + std::size_t{size};
  if (size == 12) {
    width = Little(file, 18, 2);
    height = Little(file, 20, 2);
    planes = static_cast<int>(Little(file, 22, 2));
    h.bits = static_cast<int>(Little(file, 24, 2));
    info.entry = 3;
  } else if (size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124) {
    if (file.size() < 14 + std::size_t{size}) return Truncated(file, 14 + std::size_t{size}, why);
    width = static_cast<int32_t>(Little(file, 18, 4));
    height = static_cast<int32_t>(Little(file, 22, 4));
    planes = static_cast<int>(Little(file, 26, 2));
    h.bits = static_cast<int>(Little(file, 28, 2));
    h.compression = Little(file, 30, 4);
    info.colours_used = Little(file, 46, 4);
  } else {
    return why.Refuse("header of %u bytes", static_cast<unsigned>(size));
  }
  h.top_down = height < 0;
  height = height < 0 ? -height : height;
  if (width < 1 || height < 1)
    return why.Refuse("empty: %dx%d", static_cast<int>(width), static_cast<int>(height));
  if (width > largest_side || height > largest_side)
    return why.Refuse("%lldx%lld is larger than %d pixels on a side", static_cast<long long>(width),
                      static_cast<long long>(height), largest_side);
  if (planes != 1) return why.Refuse("%d planes", planes);
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  return true;
}

bool ReadHeader(std::span<const uint8_t> file, int largest_side, Header& h, Reason& why) {
  Info info;
  if (!ReadSize(file, largest_side, h, info, why)) return false;
  const uint32_t size = info.size, colours_used = info.colours_used;
  const std::size_t entry = info.entry;
  std::size_t table_at = info.table_at;

  const bool paletted = h.bits == 1 || h.bits == 4 || h.bits == 8;
  const bool kinds = (h.compression == kRgb && (paletted || h.bits == 24 || h.bits == 32)) ||
                     (h.compression == kRle8 && h.bits == 8 && !h.top_down) ||
                     (h.compression == kRle4 && h.bits == 4 && !h.top_down) ||
                     (h.compression == kBitFields && h.bits == 32 && size != 12 && size != 64);
  if (!kinds)
    return why.Refuse("%d bits, compression %u", h.bits, static_cast<unsigned>(h.compression));

  if (h.compression == kBitFields) {
    // The masks follow a 40-byte header, or are part of the longer ones.
    constexpr std::size_t masks = 14 + 40;
    const bool with_alpha = size >= 56;
    if (size == 40) table_at += 12;
    if (file.size() < masks + 12) return Truncated(file, masks + 12, why);
    if (!Channel::Make(Little(file, masks, 4), h.red) ||
        !Channel::Make(Little(file, masks + 4, 4), h.green) ||
        !Channel::Make(Little(file, masks + 8, 4), h.blue) ||
        !Channel::Make(with_alpha ? Little(file, masks + 12, 4) : 0, h.alpha))
      return why.Refuse("a mask whose bits are not side by side");
    if (h.red.mask == 0 || h.green.mask == 0 || h.blue.mask == 0)
      return why.Refuse("a colour mask of 0");
  } else if (h.bits == 32) {
    Channel::Make(0x00FF0000, h.red);
    Channel::Make(0x0000FF00, h.green);
    Channel::Make(0x000000FF, h.blue);  // the fourth byte is no alpha here
  }

  if (paletted) {
    const uint32_t most = 1u << h.bits;
    if (colours_used > most)
      return why.Refuse("%u colours at %d bits", static_cast<unsigned>(colours_used), h.bits);
    h.colours = static_cast<int>(colours_used != 0 ? colours_used : most);
    // The core header's table has no count: as many entries as fit before the pixels.
    if (size == 12 && h.pixels > table_at)
      h.colours = static_cast<int>(std::min<std::size_t>(most, (h.pixels - table_at) / entry));
    if (table_at > file.size() || (file.size() - table_at) / entry < std::size_t(h.colours))
      return Truncated(file, table_at + std::size_t(h.colours) * entry, why);
    for (int i = 0; i < h.colours; ++i)
      std::memcpy(&h.table[static_cast<std::size_t>(i) * 4], &file[table_at + i * entry], 3);
  }
  return h.pixels < file.size() || Truncated(file, uint64_t{h.pixels} + 1, why);
}

void Put(Picture& p, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  uint8_t* out = const_cast<uint8_t*>(p.Pixel(x, y));
  out[0] = r;
  out[1] = g;
  out[2] = b;
  out[3] = a;
}

// A table entry; false for an index past the table.
bool PutIndex(const Header& h, Picture& p, int x, int y, unsigned index) {
  if (index >= static_cast<unsigned>(h.colours)) return false;
  const uint8_t* bgr = &h.table[index * 4];
  Put(p, x, y, bgr[2], bgr[1], bgr[0], 255);
  return true;
}

// Why a table index failed.
bool BeyondTable(const Header& h, unsigned index, Reason& why) {
  return why.Refuse("palette index %u beyond a palette of %d %s", index, h.colours,
                    h.colours == 1 ? "entry" : "entries");
}

bool Uncompressed(std::span<const uint8_t> file, const Header& h, Picture& p, Reason& why) {
  const uint64_t row_bits = uint64_t(h.width) * static_cast<uint64_t>(h.bits);
  const uint64_t stride = (row_bits + 31) / 32 * 4;
  // The last row's padding may be left out.
  const uint64_t rows = stride * uint64_t(h.height - 1) + (row_bits + 7) / 8;
  if (file.size() - h.pixels < rows) return Truncated(file, h.pixels + rows, why);
  for (int row = 0; row < h.height; ++row) {
    const uint8_t* in = &file[h.pixels + static_cast<std::size_t>(stride) * std::size_t(row)];
    const int y = h.top_down ? row : h.height - 1 - row;
    for (int x = 0; x < h.width; ++x) {
      switch (h.bits) {
        case 1:
        case 4:
        case 8: {
          const int bit = x * h.bits;
          const unsigned index = (in[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
          if (!PutIndex(h, p, x, y, index)) return BeyondTable(h, index, why);
          break;
        }
        case 24:
          Put(p, x, y, in[x * 3 + 2], in[x * 3 + 1], in[x * 3], 255);
          break;
        default: {
          const uint8_t* q = in + x * 4;
          const uint32_t v =
              uint32_t{q[0]} | uint32_t{q[1]} << 8 | uint32_t{q[2]} << 16 | uint32_t{q[3]} << 24;
          Put(p, x, y, h.red.Of(v, 0), h.green.Of(v, 0), h.blue.Of(v, 0), h.alpha.Of(v, 255));
        }
      }
    }
  }
  return true;
}

// Runs: (count, index) pairs, and escapes after a 0: end of line, end of the
// image, a move, or a number of indices as they are. 4 bits a pixel packs two
// indices in a byte, which a run alternates.
bool RunLength(std::span<const uint8_t> file, const Header& h, Picture& p, Reason& why) {
  const bool four = h.compression == kRle4;
  std::size_t at = h.pixels;
  int64_t x = 0, row = 0;  // row 0 is the bottom one
  const auto put = [&](unsigned index) {
    if (x < h.width && row < h.height &&
        !PutIndex(h, p, static_cast<int>(x), static_cast<int>(h.height - 1 - row), index))
      return BeyondTable(h, index, why);
    ++x;
    return true;
  };
  while (row < h.height) {
    if (file.size() - at < 2) return TruncatedRuns(file, why);  // no end of the image
    const unsigned count = file[at], value = file[at + 1];
    at += 2;
    if (count > 0) {
      for (unsigned i = 0; i < count && x < h.width; ++i)
        if (!put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value)) return false;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of the image
      return true;
    } else if (value == 2) {  // a move right and up
      if (file.size() - at < 2) return TruncatedRuns(file, why);
      x += file[at];
      row += file[at + 1];
      at += 2;
    } else {  // `value` indices as they are, padded to a 16-bit word
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (file.size() - at < bytes + bytes % 2) return TruncatedRuns(file, why);
      for (unsigned i = 0; i < value; ++i) {
        const uint8_t b = file[at + (four ? i / 2 : i)];
        if (!put(four ? (i % 2 == 0 ? b >> 4 : b & 15) : b)) return false;
      }
      at += bytes + bytes % 2;
    }
  }
  return true;  // moved past the top row: nothing more can be drawn
}

// Stores `v` at `out` as `bytes` bytes, least significant first; returns
// where the next value goes.
uint8_t* PutLittle(uint8_t* out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) *out++ = static_cast<uint8_t>(v >> (8 * i));
  return out;
}

// A file of an image of `width` x `height` pixels at `bits` a pixel, with a
// colour table of `count` entries, its rows' bytes `stride` apart: all of it
// zero after the headers, and where its table starts. Throws std::bad_alloc
// when memory runs out, or the file would be larger than a BMP's sizes can
// say.
std::vector<uint8_t> Start(int width, int height, int bits, int count, std::size_t stride,
                           uint8_t*& table) {
  const std::size_t start = 14 + 40 + static_cast<std::size_t>(count) * 4;
  const std::size_t pixels = stride * static_cast<std::size_t>(height);
  if (start + pixels > UINT32_MAX) throw std::bad_alloc();
  std::vector<uint8_t> file(start + pixels, 0);  // padding and the table's fourth bytes 0
  uint8_t* out = file.data();
  *out++ = 'B';
  *out++ = 'M';
  out = PutLittle(out, static_cast<uint32_t>(file.size()), 4);
  out = PutLittle(out, 0, 4);
  out = PutLittle(out, static_cast<uint32_t>(start), 4);
  out = PutLittle(out, 40, 4);
  out = PutLittle(out, static_cast<uint32_t>(width), 4);
  out = PutLittle(out, static_cast<uint32_t>(height), 4);  // bottom-up
  out = PutLittle(out, 1, 2);                              // planes
  out = PutLittle(out, static_cast<uint32_t>(bits), 2);
  out = PutLittle(out, kRgb, 4);
  out = PutLittle(out, static_cast<uint32_t>(pixels), 4);
  out = PutLittle(out, 3780, 4);  // 96 pixels an inch, as pixels a metre
  out = PutLittle(out, 3780, 4);
  out = PutLittle(out, static_cast<uint32_t>(count), 4);
  table = PutLittle(out, 0, 4);
  return file;
}

// Throws std::bad_alloc as Start does.
std::vector<uint8_t> Encode(const IndexedImage& image) {
  const auto width = static_cast<std::size_t>(image.width);
  const std::size_t stride = (width + 3) / 4 * 4;
  uint8_t* out = nullptr;
  std::vector<uint8_t> file = Start(image.width, image.height, 8, image.count, stride, out);
  for (int i = 0; i < image.count; ++i, out += 4) {
    out[0] = image.colours[i].b;
    out[1] = image.colours[i].g;
    out[2] = image.colours[i].r;
  }
  for (int y = image.height - 1; y >= 0; --y, out += stride)
    std::memcpy(out, image.pixels + static_cast<std::size_t>(y) * image.stride, width);
  return file;
}

// 24 bits a pixel, blue, green, red, with no table. Throws as Start does.
std::vector<uint8_t> Encode(const ColourImage& image) {
  const auto width = static_cast<std::size_t>(image.width);
  const std::size_t stride = (width * 3 + 3) / 4 * 4;
  uint8_t* out = nullptr;
  std::vector<uint8_t> file = Start(image.width, image.height, 24, 0, stride, out);
  for (int y = image.height - 1; y >= 0; --y, out += stride) {
    const uint32_t* in = image.pixels + static_cast<std::size_t>(y) * image.stride;
    for (std::size_t x = 0; x < width; ++x) PutLittle(out + 3 * x, in[x], 3);
  }
  return file;
}

}  // namespace

Status DecodeBmp(std::span<const uint8_t> file, Picture& picture, int largest_side) {
  Reason why;
  Header h;
  if (!ReadHeader(file, largest_side, h, why)) return why.Failed(Failure::kCorrupt);
  Picture p;
  p.width = h.width;
  p.height = h.height;
  // Zeroed: what run-length data skips stays transparent.
  p.rgba.reset(static_cast<uint8_t*>(
      std::calloc(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height), 4)));
  if (!p.rgba) {
    why.Refuse("out of memory for %dx%d pixels", h.width, h.height);
    return why.Failed(Failure::kNoMemory);
  }
  const bool ok = h.compression == kRle8 || h.compression == kRle4 ? RunLength(file, h, p, why)
                                                                   : Uncompressed(file, h, p, why);
  if (!ok) return why.Failed(Failure::kCorrupt);
  picture = std::move(p);
  return {};
}

Result<std::vector<uint8_t>> EncodeBmp(const IndexedImage& image) {
  try {
    return Encode(image);
  } catch (const std::bad_alloc&) {
    return Status(Failure::kNoMemory, "no memory to make the BMP file");
  }
}

Result<std::vector<uint8_t>> EncodeBmp(const ColourImage& image) {
  try {
    return Encode(image);
  } catch (const std::bad_alloc&) {
    return Status(Failure::kNoMemory, "no memory to make the BMP file");
  }
}

Status BmpSize(std::span<const uint8_t> head, int& width, int& height, int largest_side) {
  Reason why;
  Header h;
  Info info;
  if (!ReadSize(head, largest_side, h, info, why)) return why.Failed(Failure::kCorrupt);
  width = h.width;
  height = h.height;
  return {};
}

Status ImageFileSize(std::span<const uint8_t> head, int& width, int& height, int largest_side) {
  switch (ImageKind(head)) {
    case ImageFormat::kBmp:
      return BmpSize(head, width, height, largest_side);
    case ImageFormat::kPng:
      return PngSize(head, width, height, largest_side);
    case ImageFormat::kNone:
      break;
  }
  return Status(Failure::kCorrupt, "not a PNG or BMP file");
}

Status DecodeImage(std::span<const uint8_t> file, Picture& picture, int largest_side) {
  switch (ImageKind(file)) {
    case ImageFormat::kBmp:
      return DecodeBmp(file, picture, largest_side);
    case ImageFormat::kPng:
      return DecodePng(file, picture, largest_side);
    case ImageFormat::kNone:
      break;
  }
  return Status(Failure::kCorrupt, "not a PNG or BMP file");
}

}  // namespace graph
