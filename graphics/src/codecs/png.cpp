// PNG, read by our own code: the chunks, the image data's zlib stream
// inflated, the five filters, Adam7, every colour type and depth, tRNS.
// Written as an 8-bit palette PNG, or 8-bit RGB for a true-colour page, by
// our own chunk writer around stb_image_write's deflate, compiled into this
// file alone with internal linkage, so that a program that uses stb itself
// does not meet ours.
//
// Reading takes three steps, each refusing what it cannot vouch for before
// the next takes memory: the chunks are walked whole (CRCs, order, sizes);
// the picture's pixels and a small fixed working set are allocated; then the
// image data is inflated through a 32 KiB window, each row unfiltered and
// turned into RGBA as soon as it is whole. Memory is the picture's and about
// 300 KiB, whatever the file says. 16-bit samples keep their high byte.
//
// What is refused, beyond what the format leaves no choice about:
//   - a palette index beyond the palette (nothing to show for it);
//   - a bad Adler-32 at the end of the image data: common writers get it
//     right, and a wrong one means damaged data;
//   - IDAT chunks with other chunks between them, as the format says;
//   - a second PLTE or tRNS, either after the image data, tRNS before PLTE
//     or in an image with alpha of its own, an unknown critical chunk;
//   - a bad CRC in any chunk, ancillary ones included.
// What is let pass, as common readers do:
//   - empty IDAT chunks, anywhere in the run;
//   - data after the image's last row, inflated (for its checksum) and
//     dropped, and bytes after the end of the zlib stream;
//   - anything after IEND;
//   - a PLTE in a grey image (ignored), or with more entries than the
//     depth can index;
//   - incomplete Huffman codes, as long as no unused code is met;
//   - a tRNS key beyond the depth's range: at 8 bits and fewer only its low
//     byte is compared.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "codecs/codecs.h"
#include "codecs/reason.h"

namespace graph::stb {

// stb_image_write grows its buffers without looking at what realloc gave:
// here a failure ends the encoding as std::bad_alloc (what the deflate had
// taken so far is lost then, a rare and small leak against a crash).
inline void* GrowOrThrow(void* p, std::size_t size) {
  void* grown = std::realloc(p, size);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

}  // namespace graph::stb

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBIW_MALLOC(size) std::malloc(size)
#define STBIW_FREE(p) std::free(p)
#define STBIW_REALLOC_SIZED(p, old, size) graph::stb::GrowOrThrow(p, size)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace graph {

namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflate turns no more than 1032 bytes out of one byte in: a file whose
// data could not fill its image is cut short or corrupt, and is refused
// before its pixels take memory.
constexpr uint64_t kMostInflation = 1032;

constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

uint32_t Crc(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Big32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Channels of each colour type, 0 for one that does not exist, and whether
// the bit depth goes with it.
int Channels(int colour_type, int depth) {
  const bool small = depth == 1 || depth == 2 || depth == 4;
  switch (colour_type) {
    case 0:
      return small || depth == 8 || depth == 16 ? 1 : 0;  // grey
    case 2:
      return depth == 8 || depth == 16 ? 3 : 0;  // RGB
    case 3:
      return small || depth == 8 ? 1 : 0;  // palette
    case 4:
      return depth == 8 || depth == 16 ? 2 : 0;  // grey and alpha
    case 6:
      return depth == 8 || depth == 16 ? 4 : 0;  // RGBA
    default:
      return 0;
  }
}

// ---- The chunks

// A chunk's type as text for a reason, whatever its bytes.
struct TypeName {
  char text[5];
  explicit TypeName(const uint8_t* type) {
    for (int i = 0; i < 4; ++i) {
      const bool letter = (type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z');
      text[i] = letter ? static_cast<char>(type[i]) : '?';
    }
    text[4] = '\0';
  }
};

// What the chunks say about the image, and where its data starts.
struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colour_type = 0, channels = 0;
  bool interlaced = false;
  std::array<uint8_t, 256 * 4> palette{};  // RGBA, alpha from tRNS
  int palette_size = 0;
  bool keyed = false;  // grey or RGB with a tRNS colour key
  std::array<uint16_t, 3> key{};
  std::size_t data = 0;  // the first IDAT chunk's offset
};

bool ReadHeaderChunk(const uint8_t* body, uint32_t length, int largest_side, Header& h,
                     Reason& why) {
  if (length != 13) return why.Refuse("IHDR of %u bytes", static_cast<unsigned>(length));
  h.width = Big32(body);
  h.height = Big32(body + 4);
  h.depth = body[8];
  h.colour_type = body[9];
  h.interlaced = body[12] == 1;
  h.channels = Channels(h.colour_type, h.depth);
  if (h.width == 0 || h.height == 0)
    return why.Refuse("empty: %ux%u", static_cast<unsigned>(h.width),
                      static_cast<unsigned>(h.height));
  if (h.width > static_cast<uint32_t>(largest_side) ||
      h.height > static_cast<uint32_t>(largest_side))
    return why.Refuse("%ux%u is larger than %d pixels on a side", static_cast<unsigned>(h.width),
                      static_cast<unsigned>(h.height), largest_side);
  if (h.channels == 0) return why.Refuse("colour type %d at %d bits", h.colour_type, h.depth);
  if (body[10] != 0) return why.Refuse("compression method %d", body[10]);
  if (body[11] != 0) return why.Refuse("filter method %d", body[11]);
  if (body[12] > 1) return why.Refuse("interlace method %d", body[12]);
  return true;
}

bool ReadTransparency(const uint8_t* body, uint32_t length, Header& h, Reason& why) {
  if (h.colour_type == 3) {
    if (h.palette_size == 0) return why.Refuse("tRNS before PLTE");
    if (length > static_cast<uint32_t>(h.palette_size))
      return why.Refuse("tRNS of %u entries for a palette of %d", static_cast<unsigned>(length),
                        h.palette_size);
    for (uint32_t i = 0; i < length; ++i) h.palette[i * 4 + 3] = body[i];
    return true;
  }
  if (h.colour_type == 4 || h.colour_type == 6) return why.Refuse("tRNS with an alpha channel");
  const uint32_t samples = h.colour_type == 0 ? 1 : 3;
  if (length != samples * 2) return why.Refuse("tRNS of %u bytes", static_cast<unsigned>(length));
  for (uint32_t i = 0; i < samples; ++i)
    h.key[i] = static_cast<uint16_t>(body[2 * i] << 8 | body[2 * i + 1]);
  h.keyed = true;
  return true;
}

// A file cut short: it holds fewer bytes than the `needed` it announces.
bool Truncated(std::span<const uint8_t> file, uint64_t needed, Reason& why) {
  return why.Refuse("truncated after %llu of %llu bytes",
                    static_cast<unsigned long long>(file.size()),
                    static_cast<unsigned long long>(needed));
}

// Walks the chunks: each whole, with its CRC right; the header first, of a
// size, depth and kind that exist; the palette and transparency before the
// image data, which is one run of IDAT chunks that can fill the image; then
// the end chunk.
bool ReadChunks(std::span<const uint8_t> file, int largest_side, Header& h, Reason& why) {
  if (file.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), file.begin()))
    return why.Refuse("not a PNG file");
  enum class Data { kBefore, kIn, kAfter } data = Data::kBefore;
  bool header = false, palette = false, transparency = false;
  uint64_t data_size = 0;
  std::size_t at = kSignature.size();
  for (;;) {
    if (file.size() - at < 12) return Truncated(file, at + 12, why);
    const uint32_t length = Big32(&file[at]);
    if (length > 0x7FFFFFFFu) return why.Refuse("chunk length %u", static_cast<unsigned>(length));
    if (file.size() - at - 12 < length) return Truncated(file, at + 12 + length, why);
    const uint8_t* type = &file[at + 4];
    const uint8_t* body = type + 4;
    const TypeName name(type);
    if (Crc({type, 4 + std::size_t{length}}) != Big32(body + length))
      return why.Refuse("bad checksum in %s", name.text);
    const auto is = [type](const char* t) { return std::memcmp(type, t, 4) == 0; };
    if (is("IDAT")) {
      if (data == Data::kAfter) return why.Refuse("IDAT chunks not consecutive");
      if (data == Data::kBefore) h.data = at;
      data = Data::kIn;
      data_size += length;
    } else if (data == Data::kIn) {
      data = Data::kAfter;
    }
    if (is("IHDR") != !header) return why.Refuse(header ? "two IHDR chunks" : "IHDR not first");
    if (is("IHDR")) {
      if (!ReadHeaderChunk(body, length, largest_side, h, why)) return false;
      header = true;
    } else if (is("PLTE")) {
      if (palette) return why.Refuse("two PLTE chunks");
      if (data != Data::kBefore) return why.Refuse("PLTE after IDAT");
      if (length == 0 || length > 256 * 3 || length % 3 != 0)
        return why.Refuse("PLTE of %u bytes", static_cast<unsigned>(length));
      h.palette_size = static_cast<int>(length / 3);
      for (int i = 0; i < h.palette_size; ++i) {
        std::memcpy(&h.palette[static_cast<std::size_t>(i) * 4], body + i * 3, 3);
        h.palette[static_cast<std::size_t>(i) * 4 + 3] = 255;
      }
      palette = true;
    } else if (is("tRNS")) {
      if (transparency) return why.Refuse("two tRNS chunks");
      if (data != Data::kBefore) return why.Refuse("tRNS after IDAT");
      if (!ReadTransparency(body, length, h, why)) return false;
      transparency = true;
    } else if (is("IEND")) {
      break;  // what follows is not read
    } else if (!is("IDAT") && (type[0] & 0x20) == 0) {
      return why.Refuse("unknown critical chunk %s", name.text);
    }
    at += 12 + std::size_t{length};
  }
  if (data == Data::kBefore) return why.Refuse("no IDAT");
  if (h.colour_type == 3 && !palette) return why.Refuse("no PLTE");
  const uint64_t least_data =
      uint64_t{h.width} * h.height * static_cast<uint64_t>(h.channels * h.depth) / 8;
  if (data_size * kMostInflation < least_data)
    return why.Refuse("too little image data for %ux%u", static_cast<unsigned>(h.width),
                      static_cast<unsigned>(h.height));
  return true;
}

// ---- Rows: unfiltered and turned into RGBA as the data arrives

struct Pass {
  int x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole[1] = {{0, 0, 1, 1}};

uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Calls f(0), f(1) ... f(B - 1), written out, so that arrays indexed by
// them can live in registers.
template <int B, typename F>
void EachOf(F&& f) {
  [&f]<int... K>(std::integer_sequence<int, K...>) {
    (f(K), ...);
  }
  (std::make_integer_sequence<int, B>{});
}

// The filters that look left, for pixels of B bytes (at least 1): the bytes
// to the left (and above them) carried from pixel to pixel rather than read
// back from the row just written. `n` is a whole number of pixels.
template <int B>
struct LeftFilters {
  static void Sub(const uint8_t* in, const uint8_t*, uint8_t* cur, std::size_t n) {
    uint8_t left[B] = {};
    for (std::size_t i = 0; i < n; i += B)
      EachOf<B>([&](int k) { cur[i + k] = left[k] = static_cast<uint8_t>(in[i + k] + left[k]); });
  }
  static void Average(const uint8_t* in, const uint8_t* prev, uint8_t* cur, std::size_t n) {
    uint8_t left[B] = {};
    for (std::size_t i = 0; i < n; i += B)
      EachOf<B>([&](int k) {
        cur[i + k] = left[k] = static_cast<uint8_t>(in[i + k] + ((left[k] + prev[i + k]) >> 1));
      });
  }
  static void PaethFilter(const uint8_t* in, const uint8_t* prev, uint8_t* cur, std::size_t n) {
    uint8_t left[B] = {}, upper_left[B] = {};
    for (std::size_t i = 0; i < n; i += B)
      EachOf<B>([&](int k) {
        const uint8_t up = prev[i + k];
        cur[i + k] = left[k] = static_cast<uint8_t>(in[i + k] + Paeth(left[k], up, upper_left[k]));
        upper_left[k] = up;
      });
  }
};

using Unfilter = void (*)(const uint8_t* in, const uint8_t* prev, uint8_t* cur, std::size_t n);
struct Unfilters {
  Unfilter sub, average, paeth;
};

template <int B>
constexpr Unfilters kUnfilters = {LeftFilters<B>::Sub, LeftFilters<B>::Average,
                                  LeftFilters<B>::PaethFilter};

// By bytes a pixel: 1 (8 bits or fewer), 2, 3, 4, 6 or 8.
Unfilters UnfiltersFor(int bpp) {
  switch (bpp) {
    case 2:
      return kUnfilters<2>;
    case 3:
      return kUnfilters<3>;
    case 4:
      return kUnfilters<4>;
    case 6:
      return kUnfilters<6>;
    case 8:
      return kUnfilters<8>;
    default:
      return kUnfilters<1>;
  }
}

// out[i] = a[i] + b[i] for each byte, eight at a time: each byte's low
// seven bits added, its top bit put in by exclusive or, so that no carry
// crosses into the next byte.
void AddBytes(const uint8_t* a, const uint8_t* b, uint8_t* out, std::size_t n) {
  constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Full, kHigh = ~kLow;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    const uint64_t sum = ((x & kLow) + (y & kLow)) ^ ((x ^ y) & kHigh);
    std::memcpy(out + i, &sum, 8);
  }
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(a[i] + b[i]);
}

class Rows;
// Turns `count` unfiltered pixels into RGBA at `out`; false for a palette
// index beyond the palette.
using Convert = bool (*)(Rows& rows, const uint8_t* in, int count, uint8_t* out);

class Rows {
 public:
  // Takes the working memory for `h`'s rows, drawing into `picture`; false
  // when there is none. `why` says why a row could not be read.
  bool Start(const Header& h, Picture& picture, Reason& why);
  // The next `n` bytes of the image data; false, with the reason, for a row
  // that cannot be read. Bytes past the last row are dropped.
  bool Take(const uint8_t* p, std::size_t n);
  bool Done() const { return pass_ == passes_.size(); }

  // For the conversions.
  const Header& header() const { return *h_; }
  std::array<uint8_t, 256 * 4> lut;  // RGBA by index or grey level
  int lut_size = 0;                  // entries of `lut` that exist
  uint8_t* indices = nullptr;        // a row's samples of fewer than 8 bits, one a byte

 private:
  bool Row(const uint8_t* raw);
  void BeginPass();

  const Header* h_ = nullptr;
  Picture* picture_ = nullptr;
  Reason* why_ = nullptr;
  Convert convert_ = nullptr;
  std::span<const Pass> passes_;
  std::size_t pass_ = 0;
  int row_ = 0, pass_width_ = 0, pass_height_ = 0;
  std::size_t row_bytes_ = 0, fill_ = 0;
  Unfilters unfilters_{};
  std::unique_ptr<uint8_t[]> memory_;
  uint8_t* raw_ = nullptr;   // a row put together across pieces, filter byte first
  uint8_t* cur_ = nullptr;   // the row unfiltered
  uint8_t* prev_ = nullptr;  // the row above it likewise
  uint8_t* line_ = nullptr;  // RGBA of an interlaced pass's row
};

// Samples of 1, 2 or 4 bits, one a byte.
void Unpack(const uint8_t* in, int depth, int count, uint8_t* out) {
  const int per_byte = 8 / depth;
  const unsigned mask = (1u << depth) - 1;
  for (int i = 0; i < count; ++i) {
    const int shift = 8 - depth * (i % per_byte + 1);
    out[i] = static_cast<uint8_t>((in[i / per_byte] >> shift) & mask);
  }
}

bool ByTable(Rows& rows, const uint8_t* in, int count, uint8_t* out) {
  const int depth = rows.header().depth;
  if (depth < 8) {
    Unpack(in, depth, count, rows.indices);
    in = rows.indices;
  }
  if (rows.lut_size < 256) {
    uint8_t most = 0;
    for (int i = 0; i < count; ++i) most = std::max(most, in[i]);
    if (most >= rows.lut_size) return false;
  }
  for (int i = 0; i < count; ++i) std::memcpy(out + i * 4, &rows.lut[in[i] * 4u], 4);
  return true;
}

bool Grey16(Rows& rows, const uint8_t* in, int count, uint8_t* out) {
  const Header& h = rows.header();
  for (int i = 0; i < count; ++i, in += 2, out += 4) {
    out[0] = out[1] = out[2] = in[0];
    out[3] = h.keyed && (in[0] << 8 | in[1]) == h.key[0] ? 0 : 255;
  }
  return true;
}

bool GreyAlpha8(Rows&, const uint8_t* in, int count, uint8_t* out) {
  for (int i = 0; i < count; ++i, in += 2, out += 4) {
    out[0] = out[1] = out[2] = in[0];
    out[3] = in[1];
  }
  return true;
}

bool GreyAlpha16(Rows&, const uint8_t* in, int count, uint8_t* out) {
  for (int i = 0; i < count; ++i, in += 4, out += 4) {
    out[0] = out[1] = out[2] = in[0];
    out[3] = in[2];
  }
  return true;
}

bool Rgb8(Rows&, const uint8_t* in, int count, uint8_t* out) {
  // Four bytes at a time, the fourth made an opaque alpha; the last pixel
  // by itself, so that nothing past the row is read.
  constexpr uint32_t kOpaque = std::endian::native == std::endian::little ? 0xFF000000u : 0xFFu;
  int i = 0;
  for (; i + 1 < count; ++i, in += 3, out += 4) {
    uint32_t v;
    std::memcpy(&v, in, 4);
    v |= kOpaque;
    std::memcpy(out, &v, 4);
  }
  for (; i < count; ++i, in += 3, out += 4) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    out[3] = 255;
  }
  return true;
}

bool Rgb8Keyed(Rows& rows, const uint8_t* in, int count, uint8_t* out) {
  const auto& key = rows.header().key;
  const uint8_t r = key[0] & 0xFF, g = key[1] & 0xFF, b = key[2] & 0xFF;
  for (int i = 0; i < count; ++i, in += 3, out += 4) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    out[3] = in[0] == r && in[1] == g && in[2] == b ? 0 : 255;
  }
  return true;
}

bool Rgb16(Rows& rows, const uint8_t* in, int count, uint8_t* out) {
  const Header& h = rows.header();
  for (int i = 0; i < count; ++i, in += 6, out += 4) {
    out[0] = in[0];
    out[1] = in[2];
    out[2] = in[4];
    out[3] = h.keyed && (in[0] << 8 | in[1]) == h.key[0] && (in[2] << 8 | in[3]) == h.key[1] &&
                     (in[4] << 8 | in[5]) == h.key[2]
                 ? 0
                 : 255;
  }
  return true;
}

bool Rgba8(Rows&, const uint8_t* in, int count, uint8_t* out) {
  std::memcpy(out, in, static_cast<std::size_t>(count) * 4);
  return true;
}

bool Rgba16(Rows&, const uint8_t* in, int count, uint8_t* out) {
  for (int i = 0; i < count; ++i, in += 8, out += 4) {
    out[0] = in[0];
    out[1] = in[2];
    out[2] = in[4];
    out[3] = in[6];
  }
  return true;
}

bool Rows::Start(const Header& h, Picture& picture, Reason& why) {
  h_ = &h;
  picture_ = &picture;
  why_ = &why;
  passes_ = h.interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole);
  const int bits = h.channels * h.depth;
  unfilters_ = UnfiltersFor(std::max(1, bits / 8));
  switch (h.colour_type * 100 + h.depth) {
    case 16:
      convert_ = Grey16;
      break;
    case 408:
      convert_ = GreyAlpha8;
      break;
    case 416:
      convert_ = GreyAlpha16;
      break;
    case 208:
      convert_ = h.keyed ? Rgb8Keyed : Rgb8;
      break;
    case 216:
      convert_ = Rgb16;
      break;
    case 608:
      convert_ = Rgba8;
      break;
    case 616:
      convert_ = Rgba16;
      break;
    default:  // palette, or grey of 8 bits or fewer
      convert_ = ByTable;
      if (h.colour_type == 3) {
        lut = h.palette;
        lut_size = h.palette_size;
      } else {
        const int levels = 1 << h.depth;
        for (int v = 0; v < levels; ++v) {
          const auto grey = static_cast<uint8_t>(v * 255 / (levels - 1));
          uint8_t* entry = &lut[static_cast<std::size_t>(v) * 4];
          entry[0] = entry[1] = entry[2] = grey;
          entry[3] = h.keyed && (h.key[0] & 0xFF) == v ? 0 : 255;
        }
        lut_size = levels;
      }
  }
  const std::size_t most_row = (std::size_t{h.width} * static_cast<std::size_t>(bits) + 7) / 8;
  const std::size_t width = h.width;
  const std::size_t size =
      (most_row + 1) + 2 * most_row + (h.interlaced ? width * 4 : 0) + (h.depth < 8 ? width : 0);
  memory_.reset(new (std::nothrow) uint8_t[size]);
  if (!memory_) return false;
  raw_ = memory_.get();
  cur_ = raw_ + most_row + 1;
  prev_ = cur_ + most_row;
  line_ = prev_ + most_row;
  indices = line_ + (h.interlaced ? width * 4 : 0);
  pass_ = 0;
  BeginPass();
  return true;
}

// Moves to the next pass that has pixels, from `pass_` on.
void Rows::BeginPass() {
  const auto width = static_cast<int>(h_->width), height = static_cast<int>(h_->height);
  for (; pass_ < passes_.size(); ++pass_) {
    const Pass& p = passes_[pass_];
    pass_width_ = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
    pass_height_ = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
    if (pass_width_ > 0 && pass_height_ > 0) break;
  }
  row_ = 0;
  fill_ = 0;
  row_bytes_ =
      (static_cast<std::size_t>(pass_width_) * static_cast<std::size_t>(h_->channels * h_->depth) +
       7) /
      8;
  std::memset(prev_, 0, row_bytes_);  // the first row's "row above"
}

bool Rows::Take(const uint8_t* p, std::size_t n) {
  while (n > 0 && !Done()) {
    const std::size_t whole = row_bytes_ + 1;  // a pass's rows have their own length
    if (fill_ == 0 && n >= whole) {            // a whole row here: read in place
      if (!Row(p)) return false;
      p += whole;
      n -= whole;
      continue;
    }
    const std::size_t k = std::min(whole - fill_, n);
    std::memcpy(raw_ + fill_, p, k);
    fill_ += k;
    p += k;
    n -= k;
    if (fill_ == whole && !Row(raw_)) return false;
  }
  return true;
}

bool Rows::Row(const uint8_t* raw) {
  const int filter = raw[0];
  const uint8_t* in = raw + 1;
  uint8_t* cur = cur_;
  const uint8_t* prev = prev_;
  switch (filter) {
    case 0:
      std::memcpy(cur, in, row_bytes_);
      break;
    case 1:
      unfilters_.sub(in, prev, cur, row_bytes_);
      break;
    case 2:
      AddBytes(in, prev, cur, row_bytes_);
      break;
    case 3:
      unfilters_.average(in, prev, cur, row_bytes_);
      break;
    case 4:
      unfilters_.paeth(in, prev, cur, row_bytes_);
      break;
    default:
      return why_->Refuse("filter type %d", filter);
  }

  const Pass& p = passes_[pass_];
  const int y = p.y0 + row_ * p.dy;
  uint8_t* row = picture_->rgba.get() + static_cast<std::size_t>(y) * h_->width * 4;
  const bool whole = passes_.size() == 1;
  if (!convert_(*this, cur, pass_width_, whole ? row : line_)) {
    int index = 0;
    for (int i = 0; i < pass_width_; ++i)
      index = std::max<int>(index, h_->depth < 8 ? indices[i] : cur[i]);
    return why_->Refuse("palette index %d beyond a palette of %d %s", index, h_->palette_size,
                        h_->palette_size == 1 ? "entry" : "entries");
  }
  if (!whole)
    for (int i = 0; i < pass_width_; ++i)
      std::memcpy(row + static_cast<std::size_t>(p.x0 + i * p.dx) * 4, line_ + i * 4, 4);

  std::swap(cur_, prev_);
  fill_ = 0;
  if (++row_ == pass_height_) {
    ++pass_;
    BeginPass();
  }
  return true;
}

// ---- Inflate

// A Huffman code as a table: the next `root` bits of the input index its
// first level, whose entries are a symbol and its code's length (1-15),
// 0 for a code that no symbol has, or a link to a second-level table for
// longer codes: its offset, kLink and the bits that index it.
constexpr uint32_t kLink = 0x10;
constexpr int kRootBits = 10;
constexpr int kMostCodeBits = 15;

constexpr std::array<uint8_t, 256> kReversed = [] {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int bit = 0; bit < 8; ++bit) r |= ((i >> bit) & 1) << (7 - bit);
    table[static_cast<std::size_t>(i)] = static_cast<uint8_t>(r);
  }
  return table;
}();

uint32_t Reverse(uint32_t code, int length) {
  const uint32_t r = uint32_t{kReversed[code & 0xFF]} << 8 | kReversed[(code >> 8) & 0xFF];
  return r >> (16 - length);
}

// Second-level tables take at most 2^(longest - root) entries for each
// symbol.
template <int Symbols, int Root, int Longest = kMostCodeBits>
struct Code {
  static constexpr int kRoot = Root;
  std::array<uint32_t, (1 << Root) + Symbols*(1 << (Longest - Root))> entries;

  // From each symbol's code length (0: none). False for lengths that
  // over-subscribe the code; an incomplete code is taken as it is.
  bool Build(const uint8_t* lengths, int count) {
    std::array<int, kMostCodeBits + 1> counts{};
    for (int s = 0; s < count; ++s) ++counts[lengths[s]];
    counts[0] = 0;
    int left = 1;
    for (int bits = 1; bits <= kMostCodeBits; ++bits) {
      left = left * 2 - counts[bits];
      if (left < 0) return false;
    }
    std::array<uint32_t, kMostCodeBits + 1> first{};
    uint32_t code = 0;
    for (int bits = 1; bits <= kMostCodeBits; ++bits) {
      code = (code + static_cast<uint32_t>(counts[bits - 1])) << 1;
      first[bits] = code;
    }
    constexpr uint32_t size = 1u << Root, mask = size - 1;
    std::fill(entries.begin(), entries.begin() + size, 0);
    // The second-level tables: as many index bits as the longest code under
    // each first-level entry needs.
    std::array<uint8_t, size> deeper{};
    std::array<uint32_t, kMostCodeBits + 1> next = first;
    for (int s = 0; s < count; ++s) {
      const int bits = lengths[s];
      if (bits <= Root) continue;
      const uint32_t index = Reverse(next[bits]++, bits) & mask;
      deeper[index] = std::max<uint8_t>(deeper[index], static_cast<uint8_t>(bits - Root));
    }
    uint32_t used = size;
    for (uint32_t i = 0; i < size; ++i) {
      if (deeper[i] == 0) continue;
      // Each second-level table holds a symbol's code at least, so they
      // fit; said here for the compiler's bounds checks.
      if (used + (1u << deeper[i]) > entries.size()) return false;
      entries[i] = used << 16 | kLink | deeper[i];
      std::fill(entries.begin() + used, entries.begin() + used + (1u << deeper[i]), 0);
      used += 1u << deeper[i];
    }
    next = first;
    for (int s = 0; s < count; ++s) {
      const int bits = lengths[s];
      if (bits == 0) continue;
      const uint32_t reversed = Reverse(next[bits]++, bits);
      const uint32_t entry = static_cast<uint32_t>(s) << 16 | static_cast<uint32_t>(bits);
      if (bits <= Root) {
        for (uint32_t i = reversed; i < size; i += 1u << bits) entries[i] = entry;
      } else {
        const uint32_t link = entries[reversed & mask];
        const uint32_t base = link >> 16, span = 1u << (link & 15);
        for (uint32_t i = reversed >> Root; i < span; i += 1u << (bits - Root))
          entries[base + i] = entry;
      }
    }
    return true;
  }
};

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                    4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                    9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The zlib stream of a run of IDAT chunks, inflated into a window of the
// last 32 KiB and handed to the rows a stretch at a time.
class Inflater {
 public:
  Inflater(std::span<const uint8_t> file, std::size_t first_chunk, Reason& why)
      : file_(file), next_chunk_(first_chunk), in_(file.data()), in_end_(file.data()), why_(why) {}

  // The window; false when there is no memory for it.
  bool Allocate();
  // Inflates the whole stream into `rows`; false, with the reason, for
  // data that cannot be read.
  bool Run(Rows& rows);

 private:
  static constexpr std::size_t kHistory = 32768, kStretch = 65536;
  // Room a match may overrun its end by (whole 8-byte copies).
  static constexpr std::size_t kMostMatch = 258 + 8;

  bool NextChunk();
  bool RefillSlowly();
  // At least 56 bits in `bits_` (zeros past the end of the data); false once
  // a bit past the end was used.
  bool Refill() {
    if (in_end_ - in_ >= 8) {
      uint64_t v;
      std::memcpy(&v, in_, 8);
      if constexpr (std::endian::native == std::endian::big) v = ByteSwap(v);
      bits_ |= v << count_;
      in_ += (63 - count_) >> 3;
      count_ |= 56;
      return true;
    }
    return RefillSlowly();
  }
  static uint64_t ByteSwap(uint64_t v) {
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r = r << 8 | ((v >> (8 * i)) & 0xFF);
    return r;
  }
  uint32_t Take(int n) {
    const auto v = static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1));
    bits_ >>= n;
    count_ -= n;
    return v;
  }
  // The entry of the next code: its symbol above bit 16, its length below
  // (0: no such code, nothing taken).
  template <typename Table>
  uint32_t Decode(const Table& t) {
    uint32_t e = t.entries[bits_ & ((1u << Table::kRoot) - 1)];
    if (e & kLink) e = t.entries[(e >> 16) + ((bits_ >> Table::kRoot) & ((1u << (e & 15)) - 1))];
    const int n = static_cast<int>(e & 15);
    bits_ >>= n;
    count_ -= n;
    return e;
  }
  bool Truncated() { return why_.Refuse("truncated image data"); }
  bool Flush();
  bool Stored();
  bool DynamicCodes();
  template <typename Lengths, typename Distances>
  bool Block(const Lengths& lengths, const Distances& distances);
  void Adler(const uint8_t* p, std::size_t n);

  std::span<const uint8_t> file_;
  std::size_t next_chunk_;  // offset of the chunk after the one being read
  const uint8_t* in_;
  const uint8_t* in_end_;
  uint64_t bits_ = 0;
  int count_ = 0;   // bits in `bits_`
  int padded_ = 0;  // zero bytes put in past the end of the data
  Reason& why_;
  Rows* rows_ = nullptr;
  std::unique_ptr<uint8_t[]> window_;
  std::size_t pos_ = 0, handed_ = 0;  // written, and handed to the rows
  uint32_t adler_a_ = 1, adler_b_ = 0;
  bool fixed_built_ = false;
  Code<288, kRootBits> lengths_;
  Code<30, kRootBits> distances_;
  Code<288, kRootBits> fixed_lengths_;
  Code<30, kRootBits> fixed_distances_;
  Code<19, 7, 7> code_lengths_;
};

// Moves to the next IDAT chunk with data in the run; the walk over the
// chunks vouched for their lengths.
bool Inflater::NextChunk() {
  for (;;) {
    const uint8_t* chunk = &file_[next_chunk_];
    if (std::memcmp(chunk + 4, "IDAT", 4) != 0) return false;
    const uint32_t length = Big32(chunk);
    in_ = chunk + 8;
    in_end_ = in_ + length;
    next_chunk_ += 12 + std::size_t{length};
    if (length > 0) return true;
  }
}

bool Inflater::RefillSlowly() {
  while (count_ <= 56) {
    if (in_ < in_end_) {
      bits_ |= uint64_t{*in_++} << count_;
    } else if (!NextChunk()) {
      ++padded_;
    } else {
      continue;
    }
    count_ += 8;
  }
  return padded_ * 8 <= count_;
}

void Inflater::Adler(const uint8_t* p, std::size_t n) {
  uint32_t a = adler_a_, b = adler_b_;
  while (n > 0) {
    std::size_t k = std::min<std::size_t>(n, 5552);  // no overflow before the modulo
    n -= k;
    for (; k >= 4; k -= 4, p += 4) {
      a += p[0];
      b += a;
      a += p[1];
      b += a;
      a += p[2];
      b += a;
      a += p[3];
      b += a;
    }
    for (; k > 0; --k) {
      a += *p++;
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  adler_a_ = a;
  adler_b_ = b;
}

// Hands what was written since the last time to the rows, and keeps the
// last 32 KiB at the start of the window.
bool Inflater::Flush() {
  uint8_t* w = window_.get();
  Adler(w + handed_, pos_ - handed_);
  if (!rows_->Take(w + handed_, pos_ - handed_)) return false;
  if (pos_ > kHistory) {
    std::memmove(w, w + pos_ - kHistory, kHistory);
    pos_ = kHistory;
  }
  handed_ = pos_;
  return true;
}

bool Inflater::Stored() {
  Take(count_ & 7);
  if (!Refill()) return Truncated();
  const uint32_t length = Take(16), complement = Take(16);
  if (padded_ * 8 > count_) return Truncated();
  if (length != (~complement & 0xFFFF)) return why_.Refuse("bad stored block length");
  uint32_t left = length;
  uint8_t* w = window_.get();
  constexpr std::size_t limit = kHistory + kStretch;
  while (left > 0 && count_ >= 8) {  // whole bytes still in `bits_` first
    if (pos_ >= limit && !Flush()) return false;
    w[pos_++] = static_cast<uint8_t>(Take(8));
    --left;
  }
  if (padded_ * 8 > count_) return Truncated();
  if (left == 0) return true;
  bits_ = 0;  // a byte Refill read ahead is read again below
  while (left > 0) {
    if (pos_ >= limit && !Flush()) return false;
    if (in_ == in_end_ && !NextChunk()) return Truncated();
    const std::size_t k =
        std::min({std::size_t{left}, static_cast<std::size_t>(in_end_ - in_), limit - pos_});
    std::memcpy(w + pos_, in_, k);
    in_ += k;
    pos_ += k;
    left -= static_cast<uint32_t>(k);
  }
  return true;
}

bool Inflater::DynamicCodes() {
  if (!Refill()) return Truncated();
  const int literals = static_cast<int>(Take(5)) + 257, distances = static_cast<int>(Take(5)) + 1;
  const int code_lengths = static_cast<int>(Take(4)) + 4;
  if (literals > 286 || distances > 30) return why_.Refuse("bad Huffman code lengths");
  constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::array<uint8_t, 19> sizes{};
  for (int i = 0; i < code_lengths; ++i) {
    if (!Refill()) return Truncated();
    sizes[kOrder[i]] = static_cast<uint8_t>(Take(3));
  }
  if (!code_lengths_.Build(sizes.data(), 19)) return why_.Refuse("bad Huffman code lengths");
  std::array<uint8_t, 286 + 30> lengths{};
  const int total = literals + distances;
  for (int n = 0; n < total;) {
    if (!Refill()) return Truncated();
    const uint32_t e = Decode(code_lengths_);
    if ((e & 15) == 0) return why_.Refuse("bad Huffman code lengths");
    const uint32_t symbol = e >> 16;
    if (symbol < 16) {
      lengths[static_cast<std::size_t>(n++)] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t value = 0;
    uint32_t repeat = 0;
    if (symbol == 16) {
      if (n == 0) return why_.Refuse("bad Huffman code lengths");
      value = lengths[static_cast<std::size_t>(n - 1)];
      repeat = 3 + Take(2);
    } else {
      repeat = symbol == 17 ? 3 + Take(3) : 11 + Take(7);
    }
    if (repeat > static_cast<uint32_t>(total - n)) return why_.Refuse("bad Huffman code lengths");
    std::fill_n(lengths.begin() + n, repeat, value);
    n += static_cast<int>(repeat);
  }
  if (lengths[256] == 0) return why_.Refuse("no end-of-block code");
  if (!lengths_.Build(lengths.data(), literals) ||
      !distances_.Build(lengths.data() + literals, distances))
    return why_.Refuse("bad Huffman code lengths");
  return true;
}

// A block's literals and matches, up to its end code.
template <typename Lengths, typename Distances>
bool Inflater::Block(const Lengths& lengths, const Distances& distances) {
  uint8_t* const w = window_.get();
  constexpr std::size_t limit = kHistory + kStretch;
  for (;;) {
    if (!Refill()) return Truncated();
    if (pos_ >= limit && !Flush()) return false;
    const uint32_t e = Decode(lengths);
    if ((e & 15) == 0) return why_.Refuse("bad Huffman code");
    uint32_t symbol = e >> 16;
    if (symbol < 256) {
      w[pos_++] = static_cast<uint8_t>(symbol);
      continue;
    }
    if (symbol == 256) return true;
    symbol -= 257;
    if (symbol >= kLengthBase.size()) return why_.Refuse("bad length code");
    const uint32_t length = kLengthBase[symbol] + Take(kLengthExtra[symbol]);
    const uint32_t d = Decode(distances);
    if ((d & 15) == 0) return why_.Refuse("bad Huffman code");
    const uint32_t code = d >> 16;
    if (code >= kDistanceBase.size()) return why_.Refuse("bad distance code");
    const uint32_t distance = kDistanceBase[code] + Take(kDistanceExtra[code]);
    if (distance > pos_) return why_.Refuse("distance too far back");
    uint8_t* out = w + pos_;
    const uint8_t* from = out - distance;
    pos_ += length;
    if (distance >= 8) {  // whole 8-byte pieces, each read before it is written
      uint8_t* const end = out + length;
      do {
        std::memcpy(out, from, 8);
        out += 8;
        from += 8;
      } while (out < end);
    } else if (distance == 1) {
      std::memset(out, *from, length);
    } else {
      for (uint32_t i = 0; i < length; ++i) out[i] = from[i];
    }
  }
}

bool Inflater::Allocate() {
  window_.reset(new (std::nothrow) uint8_t[kHistory + kStretch + kMostMatch]);
  return window_ != nullptr;
}

bool Inflater::Run(Rows& rows) {
  rows_ = &rows;
  if (!Refill()) return Truncated();
  const uint32_t method = Take(8), flags = Take(8);
  if ((method << 8 | flags) % 31 != 0 || (method & 15) != 8 || (method >> 4) > 7)
    return why_.Refuse("bad zlib header");
  if (flags & 0x20) return why_.Refuse("zlib preset dictionary");

  for (bool last = false; !last;) {
    if (!Refill()) return Truncated();
    last = Take(1) != 0;
    const uint32_t type = Take(2);
    bool ok = false;
    if (type == 0) {
      ok = Stored();
    } else if (type == 1) {
      if (!fixed_built_) {
        std::array<uint8_t, 288> fixed{};
        std::fill(fixed.begin(), fixed.begin() + 144, 8);
        std::fill(fixed.begin() + 144, fixed.begin() + 256, 9);
        std::fill(fixed.begin() + 256, fixed.begin() + 280, 7);
        std::fill(fixed.begin() + 280, fixed.end(), 8);
        std::array<uint8_t, 30> five{};
        five.fill(5);
        fixed_lengths_.Build(fixed.data(), 288);
        fixed_distances_.Build(five.data(), 30);
        fixed_built_ = true;
      }
      ok = Block(fixed_lengths_, fixed_distances_);
    } else if (type == 2) {
      ok = DynamicCodes() && Block(lengths_, distances_);
    } else {
      return why_.Refuse("bad deflate block type");
    }
    if (!ok) return false;
  }

  Take(count_ & 7);
  if (!Refill()) return Truncated();
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored = stored << 8 | Take(8);
  if (padded_ * 8 > count_) return Truncated();
  if (!Flush()) return false;
  if (stored != (adler_b_ << 16 | adler_a_)) return why_.Refuse("bad checksum of the image data");
  if (!rows.Done()) return Truncated();
  return true;
}

}  // namespace

ImageFormat ImageKind(std::span<const uint8_t> file) {
  if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return ImageFormat::kBmp;
  if (file.size() >= kSignature.size() &&
      std::equal(kSignature.begin(), kSignature.end(), file.begin()))
    return ImageFormat::kPng;
  return ImageFormat::kNone;
}

// The signature and the header chunk, checked as ReadChunks checks them.
Status PngSize(std::span<const uint8_t> head, int& width, int& height, int largest_side) {
  Reason why;
  if (ImageKind(head) != ImageFormat::kPng) return Status(Failure::kCorrupt, "not a PNG file");
  constexpr std::size_t at = kSignature.size();
  Header h;
  if (head.size() - at < 12) {
    Truncated(head, at + 12, why);
    return why.Failed(Failure::kCorrupt);
  }
  const uint32_t length = Big32(&head[at]);
  const uint8_t* type = &head[at + 4];
  if (std::memcmp(type, "IHDR", 4) != 0) return Status(Failure::kCorrupt, "IHDR not first");
  if (length == 13 && head.size() - at - 12 < length) {
    Truncated(head, at + 12 + length, why);
    return why.Failed(Failure::kCorrupt);
  }
  if (length == 13 && Crc({type, 4 + std::size_t{length}}) != Big32(type + 4 + length))
    return Status(Failure::kCorrupt, "bad checksum in IHDR");
  if (!ReadHeaderChunk(type + 4, length, largest_side, h, why))
    return why.Failed(Failure::kCorrupt);
  width = static_cast<int>(h.width);
  height = static_cast<int>(h.height);
  return {};
}

Status DecodePng(std::span<const uint8_t> file, Picture& picture, int largest_side) {
  Reason why;
  Header h;
  if (!ReadChunks(file, largest_side, h, why)) return why.Failed(Failure::kCorrupt);
  Picture p;
  p.width = static_cast<int>(h.width);
  p.height = static_cast<int>(h.height);
  p.rgba.reset(static_cast<uint8_t*>(std::malloc(std::size_t{h.width} * h.height * 4)));
  if (!p.rgba) {
    why.Refuse("out of memory for %ux%u pixels", static_cast<unsigned>(h.width),
               static_cast<unsigned>(h.height));
    return why.Failed(Failure::kNoMemory);
  }
  std::unique_ptr<Rows> rows(new (std::nothrow) Rows);
  std::unique_ptr<Inflater> inflater(new (std::nothrow) Inflater(file, h.data, why));
  if (!rows || !inflater || !rows->Start(h, p, why) || !inflater->Allocate()) {
    why.Refuse("out of memory");
    return why.Failed(Failure::kNoMemory);
  }
  if (!inflater->Run(*rows)) return why.Failed(Failure::kCorrupt);
  picture = std::move(p);
  return {};
}

namespace {

// The file of an image of `width` x `height` pixels of 8-bit samples, of PNG
// colour type `colour_type` (2, RGB, or 3, palette, with `palette`'s
// entries), around `rows`, each row its filter byte then its bytes; `rows`
// is used up. Throws std::bad_alloc when memory runs out.
std::vector<uint8_t> Wrap(int width, int height, uint8_t colour_type, std::vector<uint8_t>& rows,
                          std::span<const uint8_t> palette) {
  if (rows.size() > INT_MAX) throw std::bad_alloc();
  int packed_size = 0;
  std::unique_ptr<uint8_t, Picture::Free> packed(
      stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &packed_size, 8));
  if (!packed) throw std::bad_alloc();
  rows = {};

  std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
  const auto chunk = [&out](const char* type, std::span<const uint8_t> body) {
    PutBig32(out, static_cast<uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, Crc({out.data() + start, out.size() - start}));
  };
  std::vector<uint8_t> header;
  PutBig32(header, static_cast<uint32_t>(width));
  PutBig32(header, static_cast<uint32_t>(height));
  // 8 bits, the colour type, deflate, filters, no interlace
  for (uint8_t field : {uint8_t{8}, colour_type, uint8_t{0}, uint8_t{0}, uint8_t{0}})
    header.push_back(field);
  chunk("IHDR", header);
  if (colour_type == 3) chunk("PLTE", palette);
  chunk("IDAT", {packed.get(), static_cast<std::size_t>(packed_size)});
  chunk("IEND", {});
  return out;
}

// Throws std::bad_alloc when memory runs out.
std::vector<uint8_t> Encode(const IndexedImage& image) {
  // Each row after its filter byte: 0, none, which suits indices best.
  const auto width = static_cast<std::size_t>(image.width);
  std::vector<uint8_t> rows((width + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = rows.data() + static_cast<std::size_t>(y) * (width + 1);
    row[0] = 0;
    std::memcpy(row + 1, image.pixels + static_cast<std::size_t>(y) * image.stride, width);
  }
  std::vector<uint8_t> palette;
  for (int i = 0; i < image.count; ++i)
    for (uint8_t component : {image.colours[i].r, image.colours[i].g, image.colours[i].b})
      palette.push_back(component);
  return Wrap(image.width, image.height, 3, rows, palette);
}

// Row `cur` of `n` bytes, 3 a pixel, filtered into out[1, n] with the row
// above, `prev` (zeros for the first): of the five filters, the one whose
// bytes, as signed numbers, have the least sum of magnitudes, the usual
// choice for colour. Its number goes to out[0]; `trial` holds n bytes.
void FilterRow(const uint8_t* cur, const uint8_t* prev, std::size_t n, uint8_t* out,
               uint8_t* trial) {
  constexpr std::size_t kBpp = 3;
  uint64_t best_cost = UINT64_MAX;
  const auto filtered = [&](uint8_t filter, auto predict) {
    uint64_t cost = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const int a = i >= kBpp ? cur[i - kBpp] : 0, b = prev[i], c = i >= kBpp ? prev[i - kBpp] : 0;
      const auto v = static_cast<uint8_t>(cur[i] - predict(a, b, c));
      trial[i] = v;
      cost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(v)));
    }
    if (cost < best_cost) {
      best_cost = cost;
      out[0] = filter;
      std::memcpy(out + 1, trial, n);
    }
  };
  filtered(0, [](int, int, int) { return 0; });
  filtered(1, [](int a, int, int) { return a; });
  filtered(2, [](int, int b, int) { return b; });
  filtered(3, [](int a, int b, int) { return (a + b) / 2; });
  filtered(4, [](int a, int b, int c) { return int{Paeth(a, b, c)}; });
}

// Throws std::bad_alloc when memory runs out.
std::vector<uint8_t> Encode(const ColourImage& image) {
  const std::size_t n = static_cast<std::size_t>(image.width) * 3;
  std::vector<uint8_t> rows((n + 1) * static_cast<std::size_t>(image.height));
  std::vector<uint8_t> cur(n), prev(n, 0), trial(n);
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* in = image.pixels + static_cast<std::size_t>(y) * image.stride;
    for (std::size_t x = 0; x < n / 3; ++x) {
      cur[3 * x] = static_cast<uint8_t>(in[x] >> 16);
      cur[3 * x + 1] = static_cast<uint8_t>(in[x] >> 8);
      cur[3 * x + 2] = static_cast<uint8_t>(in[x]);
    }
    FilterRow(cur.data(), prev.data(), n, rows.data() + static_cast<std::size_t>(y) * (n + 1),
              trial.data());
    std::swap(cur, prev);
  }
  return Wrap(image.width, image.height, 2, rows, {});
}

}  // namespace

Result<std::vector<uint8_t>> EncodePng(const IndexedImage& image) {
  try {
    return Encode(image);
  } catch (const std::bad_alloc&) {
    return Status(Failure::kNoMemory, "no memory to make the PNG file");
  }
}

Result<std::vector<uint8_t>> EncodePng(const ColourImage& image) {
  try {
    return Encode(image);
  } catch (const std::bad_alloc&) {
    return Status(Failure::kNoMemory, "no memory to make the PNG file");
  }
}

}  // namespace graph
