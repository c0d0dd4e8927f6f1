/*
 * Builds PNG and BMP files in memory, byte by byte, and pairs many of them with the picture a
 * reader should get from them. A Picture is drawn first, its pixels become samples or palette
 * indices, BitWriter packs these into rows, and Chunk or Bmp wraps the result in the file format.
 * PNG data gets its zlib stream in one of three ways: plain stored blocks, a randomly varied
 * Deflate, or the hand-made code in WhitePng. The random builders draw from the caller's
 * generator, so the order of the draws decides the bytes: adding, dropping or moving one changes
 * the output for a given seed. PNG files can also be split into chunks, edited and put together
 * again with fresh lengths and checksums.
 */
#include "image_samples.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

namespace image_samples {

namespace {

// The order matters: the run-length BMP data and the rows of RunLengthPicture name these colours
// by their index here.
constexpr Rgba kClassic[16] = {
    {0x00, 0x00, 0x00, 255}, {0x00, 0x00, 0xAA, 255}, {0x00, 0xAA, 0x00, 255},
    {0x00, 0xAA, 0xAA, 255}, {0xAA, 0x00, 0x00, 255}, {0xAA, 0x00, 0xAA, 255},
    {0xAA, 0x55, 0x00, 255}, {0xAA, 0xAA, 0xAA, 255}, {0x55, 0x55, 0x55, 255},
    {0x55, 0x55, 0xFF, 255}, {0x55, 0xFF, 0x55, 255}, {0x55, 0xFF, 0xFF, 255},
    {0xFF, 0x55, 0x55, 255}, {0xFF, 0x55, 0xFF, 255}, {0xFF, 0xFF, 0x55, 255},
    {0xFF, 0xFF, 0xFF, 255},
};

using Bytes = std::vector<uint8_t>;

// The seven passes of an interlaced PNG: first column, first row, and the
// steps between columns and between rows.
constexpr int kAdam7Passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Highest byte first, the order of PNG's integers and of the checksum that ends a zlib stream.
void Big32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
// Lowest byte first, as BMP stores its numbers. Bits above `bytes` bytes are dropped, and a
// negative number cast to uint32_t comes out in two's complement: -5 in 4 bytes is FB FF FF FF.
void Little(Bytes& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The CRC-32 of PNG chunks, one bit at a time: the register starts as all ones, is shifted right
// under the reflected polynomial, and is complemented at the end.
uint32_t Crc(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

// A zlib stream of stored (uncompressed) blocks.
Bytes Stored(const Bytes& data) {
  // The two header bytes, read as one big-endian number, must be a multiple of 31: 0x7801 is
  // 30721, or 31 * 991.
  Bytes out = {0x78, 0x01};
  size_t at = 0;
  // The body runs at least once, so empty data still gets its one final block, of length 0.
  do {
    // A stored block keeps its length in 16 bits, so longer data is cut into several blocks.
    const size_t n = std::min<size_t>(data.size() - at, 65535);
    // The lowest bit marks the last block and the next two, both 0, mean stored. The other five
    // are padding, since the length has to start on a byte boundary.
    out.push_back(at + n == data.size() ? 1 : 0);
    Little(out, static_cast<uint32_t>(n), 2);
    // The length is repeated with its bits inverted, which lets a reader check it.
    Little(out, static_cast<uint32_t>(~n & 0xFFFF), 2);
    out.insert(out.end(), data.begin() + static_cast<long>(at),
               data.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < data.size());
  // The Adler-32 sum, taken over the data itself and not over the block headers written around it.
  uint32_t a = 1, b = 0;
  for (uint8_t v : data) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Big32(out, b << 16 | a);
  return out;
}

// `type` must point to at least four characters, as exactly four are copied. The length field
// counts the body alone, while the checksum covers the type and the body.
void Chunk(Bytes& png, const char* type, const Bytes& body) {
  Big32(png, static_cast<uint32_t>(body.size()));
  // Taken after the length field has been written, so that the checksum starts at the type.
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  Big32(png, Crc(png.data() + start, png.size() - start));
}

// Packs samples of `bits` each, most significant first, into bytes.
struct BitWriter {
  Bytes& out;
  int bits;
  // Bits taken in the last byte of `out`. Starting at 8, as if that byte were full, makes the
  // first small sample open a new one, so a fresh writer for each row starts it on a byte
  // boundary.
  int used = 8;
  // Samples of 8 bits or more go out as whole bytes, highest first. Smaller ones must have a width
  // that divides 8, so that none straddles two bytes, and a value that fits, or it would spill
  // into its neighbour. With 4 bits, 1 and then 2 give 0x10 and then 0x12.
  void Put(uint32_t v) {
    if (bits >= 8) {
      for (int s = bits - 8; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
      return;
    }
    if (used == 8) {
      out.push_back(0);
      used = 0;
    }
    used += bits;
    out.back() = static_cast<uint8_t>(out.back() | v << (8 - used));
  }
};

// The PNG of `picture` as colour type `type` at `depth` bits; `samples`
// gives a pixel's samples. Adam7 when `interlaced`; `beyond` follows the
// last row in the image data.
Bytes Png(const Picture& picture, int type, int depth, const Bytes& palette, const Bytes& trns,
          const std::function<std::vector<uint32_t>(const Rgba&)>& samples, bool interlaced,
          const Bytes& beyond = {}) {
  Bytes raw;
  // Writes one pass. A pass with no columns must add nothing, not even filter bytes, hence the
  // early return; one with no rows never enters the loop.
  const auto scanlines = [&](int x0, int y0, int dx, int dy) {
    for (int y = y0; y < picture.height; y += dy) {
      if (x0 >= picture.width) return;
      // The filter byte in front of each row: 0, the samples as they are.
      raw.push_back(0);
      BitWriter writer{raw, depth};
      for (int x = x0; x < picture.width; x += dx)
        for (uint32_t v : samples(picture.At(x, y))) writer.Put(v);
    }
  };
  if (interlaced) {
    for (const auto& p : kAdam7Passes) scanlines(p[0], p[1], p[2], p[3]);
  } else {
    scanlines(0, 0, 1, 1);
  }
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Big32(header, static_cast<uint32_t>(picture.width));
  Big32(header, static_cast<uint32_t>(picture.height));
  // After depth and colour type come the compression and filter methods, which are 0 in PNG, and
  // the interlace flag.
  header.insert(header.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(type), 0, 0,
                               static_cast<uint8_t>(interlaced ? 1 : 0)});
  Chunk(png, "IHDR", header);
  Chunk(png, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'});  // read past
  if (!palette.empty()) Chunk(png, "PLTE", palette);
  if (!trns.empty()) Chunk(png, "tRNS", trns);
  // Added before compression, so these bytes lie inside the zlib stream and are covered by its
  // checksum.
  raw.insert(raw.end(), beyond.begin(), beyond.end());
  const Bytes data = Stored(raw);
  // In two IDAT chunks, as files often have it.
  const size_t half = data.size() / 2;
  // The cut falls at the middle of the stream wherever that may be, so a reader has to join the
  // chunk bodies before it inflates them.
  Chunk(png, "IDAT", Bytes(data.begin(), data.begin() + static_cast<long>(half)));
  Chunk(png, "IDAT", Bytes(data.begin() + static_cast<long>(half), data.end()));
  Chunk(png, "IEND", {});
  return png;
}

// The picture's colours, each once, in the order met; `with_alpha` tells
// colours apart by alpha too.
std::vector<Rgba> Colours(const Picture& p, bool with_alpha) {
  std::vector<Rgba> colours;
  for (Rgba c : p.pixels) {
    if (!with_alpha) c.a = 255;
    if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
  }
  return colours;
}

// The colour must be in the list; for one that is not, the result is the list's size. The callers
// build the list from the same picture and treat alpha in the same way.
uint32_t IndexOf(const std::vector<Rgba>& colours, Rgba c) {
  return static_cast<uint32_t>(std::find(colours.begin(), colours.end(), c) - colours.begin());
}

// The palette is the list from Colours, and a pixel's sample is its place in that list, so the
// number of colours must fit in `depth` bits. Classic(false) has 16 and fits in 4 bits;
// Classic(true) has 17, because its clear corner counts apart from the opaque colour, and needs 8.
Bytes PalettePng(const Picture& p, int depth, bool with_alpha, bool interlaced = false) {
  const std::vector<Rgba> colours = Colours(p, with_alpha);
  Bytes palette, trns;
  for (const Rgba& c : colours) {
    palette.insert(palette.end(), {c.r, c.g, c.b});
    trns.push_back(c.a);
  }
  // With no entries left, Png writes no tRNS chunk at all.
  if (!with_alpha) trns.clear();
  return Png(
      p, 3, depth, palette, trns,
      [&](const Rgba& c) {
        // Alpha is levelled here just as Colours did it, or a clear pixel would not be found in
        // the list.
        Rgba key = c;
        if (!with_alpha) key.a = 255;
        return std::vector<uint32_t>{IndexOf(colours, key)};
      },
      interlaced);
}

// BMP: the file header, an info header of `header_size` bytes (12 the core
// one), `extra` (masks), the table, and the pixel data.
Bytes Bmp(int width, int height, int bits, uint32_t compression, int header_size,
          const std::vector<Rgba>& table, const Bytes& masks, const Bytes& data) {
  // The core header goes with table entries of three bytes; the longer headers go with entries of
  // four.
  const int entry = header_size == 12 ? 3 : 4;
  // Where the pixel data begins. The masks add to it only after a 40-byte header, since a longer
  // header already counts them in its own size. For 16 table entries and no masks it is 14 + 40 +
  // 64 = 118, or 14 + 12 + 48 = 74 with the core header.
  const uint32_t start =
      static_cast<uint32_t>(14 + header_size + masks.size() * (header_size == 40 ? 1 : 0) +
                            table.size() * static_cast<size_t>(entry));
  Bytes out = {'B', 'M'};
  Little(out, static_cast<uint32_t>(start + data.size()), 4);
  Little(out, 0, 4);
  Little(out, start, 4);
  Little(out, static_cast<uint32_t>(header_size), 4);
  if (header_size == 12) {
    // The core header holds width and height in 16 bits each and ends after the bit count.
    Little(out, static_cast<uint32_t>(width), 2);
    Little(out, static_cast<uint32_t>(height), 2);
    Little(out, 1, 2);
    Little(out, static_cast<uint32_t>(bits), 2);
  } else {
    Little(out, static_cast<uint32_t>(width), 4);
    // A negative height says that the rows run from the top down, so it must agree with the order
    // Rows used for the data.
    Little(out, static_cast<uint32_t>(height), 4);
    Little(out, 1, 2);
    Little(out, static_cast<uint32_t>(bits), 2);
    Little(out, compression, 4);
    Little(out, static_cast<uint32_t>(data.size()), 4);
    // The resolution across and down, in pixels per metre: about 72 to the inch.
    Little(out, 2835, 4);
    Little(out, 2835, 4);
    Little(out, static_cast<uint32_t>(table.size()), 4);
    Little(out, 0, 4);
    Bytes rest = masks;  // the masks: after the 40 bytes, or inside the longer header
    // Zeros fill the header up to the size it claims: with 124 bytes, 84 follow the first 40, and
    // four masks take 16 of them.
    if (header_size > 40) rest.resize(static_cast<size_t>(header_size - 40), 0);
    out.insert(out.end(), rest.begin(), rest.end());
  }
  for (const Rgba& c : table) {
    // Blue comes first in the table; a four-byte entry ends in a byte that is left at 0.
    out.insert(out.end(), {c.b, c.g, c.r});
    if (entry == 4) out.push_back(0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Uncompressed rows, bottom-up unless `top_down`, each padded to 4 bytes.
Bytes Rows(const Picture& p, bool top_down, const std::function<void(BitWriter&, const Rgba&)>& put,
           int bits) {
  Bytes data;
  for (int i = 0; i < p.height; ++i) {
    const int y = top_down ? i : p.height - 1 - i;
    // Padding is counted from the start of the row: 9 pixels of 1 bit take 2 bytes and get 2 more,
    // 7 pixels of 24 bits take 21 and get 3.
    const size_t start = data.size();
    // From 8 bits up the writer takes single bytes, so `put` calls it once for each channel.
    BitWriter writer{data, bits >= 8 ? 8 : bits};
    for (int x = 0; x < p.width; ++x) put(writer, p.At(x, y));
    while ((data.size() - start) % 4 != 0) data.push_back(0);
  }
  return data;
}

// `top_down` goes both to Rows and into the sign of the height, which keeps the data and the
// header in agreement.
Bytes PaletteBmp(const Picture& p, int bits, bool top_down, int header_size = 40) {
  const std::vector<Rgba> table = Colours(p, false);
  const Bytes data = Rows(
      p, top_down, [&](BitWriter& w, const Rgba& c) { w.Put(IndexOf(table, c)); }, bits);
  return Bmp(p.width, top_down ? -p.height : p.height, bits, 0, header_size, table, {}, data);
}

// Calls `at` row by row from the top, left to right, which fixes the order of the pixels.
Picture Make(int width, int height, const std::function<Rgba(int, int)>& at) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(at(x, y));
  return p;
}

// Only alpha changes. The colour underneath stays, so a picture compared with this one has to keep
// the colour of a clear pixel too.
Rgba Clear(Rgba c) {
  c.a = 0;
  return c;
}

// The run-length pictures: 8 x 4 of classic colours; the top row and two
// pixels of the third are left out by the encoding. In 4 bits a run
// alternates the two indices of its byte.
Picture RunLengthPicture(bool four_bits) {
  // Indices into kClassic, top row first; -1 marks a pixel the encoding never sets, expected as 0
  // in all four channels.
  const int rows[4][8] = {
      {-1, -1, -1, -1, -1, -1, -1, -1},
      {13, 13, 13, 13, 14, 15, 1, 1},
      {9, 9, -1, -1, 10, 11, 12, 12},
      {1, 2, 3, 4, 5, 6, 7, 8},
  };
  // Row 1 as the 4-bit data gives it: a run of four from 0xDE is 13, 14, 13, 14, then come 15, 1,
  // 1 as they are, and a run of one from 0x11.
  const int four_bit_row[8] = {13, 14, 13, 14, 15, 1, 1, 1};
  return Make(8, 4, [&](int x, int y) {
    const int i = four_bits && y == 1 ? four_bit_row[x] : rows[y][x];
    return i < 0 ? Rgba{0, 0, 0, 0} : kClassic[i];
  });
}

// The whole table in its own order, so that the indices in the run-length data mean the same
// colours as in RunLengthPicture.
std::vector<Rgba> ClassicTable() {
  return std::vector<Rgba>(std::begin(kClassic), std::end(kClassic));
}

// ---- Deflate, written here from the format's description

// A deflate stream's bits, each value's lowest bit first.
struct DeflateBits {
  Bytes& out;
  // Bits not yet written, the oldest lowest; `count` tells how many, and is below 8 whenever Put
  // returns.
  uint64_t pending = 0;
  int count = 0;
  // `value` must have no bits above `bits`, or they would mix with what follows. Put(1, 1) and
  // then Put(2, 2) leave binary 101 pending: the header of a last block with its own codes.
  void Put(uint32_t value, int bits) {
    pending |= uint64_t{value} << count;
    count += bits;
    for (; count >= 8; count -= 8, pending >>= 8) out.push_back(static_cast<uint8_t>(pending));
  }
  // A Huffman code goes highest bit first.
  void PutCode(uint32_t code, int length) {
    // Put sends the lowest bit first, so the code is turned round before it: 110 of length 3 goes
    // in as 011.
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
    Put(reversed, length);
  }
  // Fills the open byte with zeros and so writes it out; on a byte boundary it adds nothing.
  void Align() {
    if (count > 0) Put(0, 8 - count);
  }
};

// Entry i belongs to symbol 257 + i, and the extra bits are added to the base. Length 258 has a
// last entry of its own with no extra bits; CodeFor searches from the end and so picks it.
constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Entry i is the lowest distance of symbol i, with the extra bits counting up from it: symbol 4
// with its one bit covers 5 and 6.
constexpr int kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The last entry of `base` not above `value`.
template <size_t N>
int CodeFor(const int (&base)[N], int value) {
  // `value` must not be below base[0], where the search stops at the latest. For length 12 it
  // stops at index 8, base 11, which leaves 1 for the extra bit.
  int i = static_cast<int>(N) - 1;
  while (base[i] > value) --i;
  return i;
}

// Lengths for a code of symbols of these weights (0: not used), none longer
// than `longest`: Huffman's construction, on flatter weights until it fits.
std::vector<int> CodeLengths(std::vector<uint64_t> weights, int longest) {
  std::vector<int> lengths(weights.size(), 0);
  std::vector<size_t> used;
  for (size_t s = 0; s < weights.size(); ++s)
    if (weights[s] > 0) used.push_back(s);
  // A lone symbol still needs one bit, since a length of 0 would say it is not used. With no
  // symbols all lengths stay 0.
  if (used.size() == 1) lengths[used[0]] = 1;
  if (used.size() < 2) return lengths;
  for (;;) {
    // The tree as links upward: the first entries are the used symbols, later ones the joined
    // nodes, and -1 is a node that has no parent.
    std::vector<int> parent(used.size(), -1);
    using Item = std::pair<uint64_t, int>;
    // The smallest weight comes out first. Equal weights are ordered by node number, so the same
    // weights give the same lengths each time.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    for (size_t i = 0; i < used.size(); ++i) queue.push({weights[used[i]], static_cast<int>(i)});
    while (queue.size() > 1) {
      const Item a = queue.top();
      queue.pop();
      const Item b = queue.top();
      queue.pop();
      parent.push_back(-1);
      // The two lightest nodes get the new node as their parent, and it goes back into the queue
      // with their summed weight.
      parent[static_cast<size_t>(a.second)] = parent[static_cast<size_t>(b.second)] =
          static_cast<int>(parent.size() - 1);
      queue.push({a.first + b.first, static_cast<int>(parent.size() - 1)});
    }
    int most = 0;
    for (size_t i = 0; i < used.size(); ++i) {
      int depth = 0;
      // A symbol's code length is the number of steps from its leaf up to the root.
      for (int k = static_cast<int>(i); parent[static_cast<size_t>(k)] >= 0;
           k = parent[static_cast<size_t>(k)])
        ++depth;
      lengths[used[i]] = depth;
      most = std::max(most, depth);
    }
    if (most <= longest) return lengths;
    // Halving and adding 1 draws the weights together without losing a symbol: 1 and 1000 become 1
    // and 501. Repeated, it brings them all down to 1 or 2, which makes the tree nearly even.
    for (size_t s : used) weights[s] = weights[s] / 2 + 1;
  }
}

// The canonical codes of these lengths.
std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  // The arrays limit lengths to 15, deflate's longest code.
  int count[16] = {};
  for (int l : lengths) ++count[l];
  // Unused symbols must not count, or they would push up the first code of length 1.
  count[0] = 0;
  uint32_t next[16] = {}, code = 0;
  // The first code of each length follows on from the last one a bit shorter. Lengths 2, 1, 3, 3
  // give the codes 10, 0, 110, 111.
  for (int bits = 1; bits < 16; ++bits) next[bits] = code = (code + count[bits - 1]) << 1;
  std::vector<uint32_t> codes(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s] > 0) codes[s] = next[lengths[s]]++;
  return codes;
}

// A block's own codes: their sizes, then the code lengths, run-length coded
// with a code of their own. Runs of a length before are taken or not by
// `repeat_runs`.
void PutCodeLengths(DeflateBits& bits, const std::vector<int>& literals,
                    const std::vector<int>& distances, bool repeat_runs) {
  // Both sets of lengths are coded as one sequence, so a run may cross from the literals into the
  // distances.
  std::vector<int> all(literals);
  all.insert(all.end(), distances.begin(), distances.end());
  std::vector<std::pair<int, int>> items;  // symbol, extra bits' value
  for (size_t i = 0; i < all.size();) {
    size_t run = 1;
    while (i + run < all.size() && all[i + run] == all[i]) ++run;
    if (all[i] == 0 && run >= 11) {
      // Symbol 18 stands for 11 to 138 zeros, with the number above 11 in seven extra bits.
      const size_t n = std::min<size_t>(run, 138);
      items.push_back({18, static_cast<int>(n - 11)});
      i += n;
    } else if (all[i] == 0 && run >= 3) {
      // Symbol 17 stands for 3 to 10 zeros, with the number above 3 in three extra bits.
      const size_t n = std::min<size_t>(run, 10);
      items.push_back({17, static_cast<int>(n - 3)});
      i += n;
    } else if (repeat_runs && run >= 4) {
      // Symbol 16 repeats the length before it 3 to 6 times, so that length is sent once by itself
      // first. Nine equal lengths become one plain, a repeat of six, and two more plain ones.
      const size_t n = std::min<size_t>(run - 1, 6);
      items.push_back({all[i], 0});
      items.push_back({16, static_cast<int>(n - 3)});
      i += n + 1;
    } else {
      items.push_back({all[i], 0});
      ++i;
    }
  }
  std::vector<uint64_t> weights(19, 0);
  for (const auto& item : items) ++weights[static_cast<size_t>(item.first)];
  if (std::count_if(weights.begin(), weights.end(), [](uint64_t w) { return w > 0; }) == 1)
    ++weights[items[0].first == 0 ? 1 : 0];  // a complete code needs two symbols
  // These sizes are sent in three bits each, so none may exceed 7.
  const std::vector<int> sizes = CodeLengths(weights, 7);
  const std::vector<uint32_t> codes = CanonicalCodes(sizes);
  // The order the format lays down for these sizes. Zeros at its end need not be sent, but at
  // least four sizes always are.
  constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int count = 19;
  while (count > 4 && sizes[static_cast<size_t>(kOrder[count - 1])] == 0) --count;
  // The counts are sent less their smallest values, so `literals` must have at least 257 entries
  // and `distances` at least one.
  bits.Put(static_cast<uint32_t>(literals.size() - 257), 5);
  bits.Put(static_cast<uint32_t>(distances.size() - 1), 5);
  bits.Put(static_cast<uint32_t>(count - 4), 4);
  for (int i = 0; i < count; ++i)
    bits.Put(static_cast<uint32_t>(sizes[static_cast<size_t>(kOrder[i])]), 3);
  for (const auto& [symbol, extra] : items) {
    const auto s = static_cast<size_t>(symbol);
    bits.PutCode(codes[s], sizes[s]);
    if (symbol >= 16)
      bits.Put(static_cast<uint32_t>(extra), symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
  }
}

// A literal, or a match that copies `length` bytes from `distance` bytes back. The fields of the
// other kind are not read.
struct Token {
  int length;  // 0 for a literal
  int distance;
  uint8_t literal;
};

// Literals and matches, each symbol coded by `codes` and `lengths` (the
// literal/length code's 286 or 288 entries, then the distance code's).
void PutTokens(DeflateBits& bits, const std::vector<Token>& tokens, const std::vector<int>& lengths,
               const std::vector<uint32_t>& codes, const std::vector<int>& distance_lengths,
               const std::vector<uint32_t>& distance_codes) {
  for (const Token& t : tokens) {
    if (t.length == 0) {
      bits.PutCode(codes[t.literal], lengths[t.literal]);
      continue;
    }
    // A match is a length symbol, its extra bits, a distance symbol and its extra bits, in that
    // order. Length 20 is symbol 269 with 1 in two bits; distance 100 is symbol 13 with 3 in five
    // bits.
    const int l = CodeFor(kLengthBase, t.length);
    bits.PutCode(codes[static_cast<size_t>(257 + l)], lengths[static_cast<size_t>(257 + l)]);
    bits.Put(static_cast<uint32_t>(t.length - kLengthBase[l]), kLengthExtra[l]);
    const int d = CodeFor(kDistanceBase, t.distance);
    bits.PutCode(distance_codes[static_cast<size_t>(d)], distance_lengths[static_cast<size_t>(d)]);
    bits.Put(static_cast<uint32_t>(t.distance - kDistanceBase[d]), kDistanceExtra[d]);
  }
  // Symbol 256 ends the block, so it needs a code even when there are no tokens.
  bits.PutCode(codes[256], lengths[256]);
}

// Two running sums, `a` of the bytes and `b` of the values of `a`, reduced at each byte so that
// they cannot overflow. A single byte 1 gives 0x00020002.
uint32_t Adler32(const Bytes& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t v : data) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// Call Align first if the number is to start on a byte boundary, as the checksum at the end of a
// zlib stream must.
void PutBig32(DeflateBits& bits, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) bits.Put((v >> s) & 0xFF, 8);
}

}  // namespace

// Writes a valid zlib stream of `data` in blocks of random kinds and sizes, so that a reader meets
// many paths of the format. The data must come out unchanged whatever is drawn.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, std::mt19937& random) {
  const auto below = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  // Each of the four second bytes makes a multiple of 31 with 0x78, as the header check requires.
  Bytes out = {0x78, std::array<uint8_t, 4>{0x01, 0x5E, 0x9C, 0xDA}[below(4)]};
  DeflateBits bits{out};
  size_t at = 0;
  do {
    // All three random sizes are drawn on each round, whichever one is used. A size of 0 makes an
    // empty block, after which the loop goes on from the same place.
    const size_t sizes[] = {0, 1 + below(16), 1 + below(2000), 1 + below(70000)};
    size_t size = std::min(sizes[below(4)], data.size() - at);
    const int kind = static_cast<int>(below(3));  // stored, fixed codes, codes of its own
    // Cut to the 16-bit length field before `last` is worked out; otherwise a shortened block
    // could be marked as the last one.
    if (kind == 0) size = std::min<size_t>(size, 65535);
    const bool last = at + size == data.size();
    bits.Put(last ? 1 : 0, 1);
    bits.Put(static_cast<uint32_t>(kind), 2);
    if (kind == 0) {
      // The three header bits can end anywhere in a byte, but the length of a stored block starts
      // on a boundary.
      bits.Align();
      bits.Put(static_cast<uint32_t>(size), 16);
      bits.Put(static_cast<uint32_t>(~size & 0xFFFF), 16);
      for (size_t i = 0; i < size; ++i) bits.Put(data[at + i], 8);
      at += size;
      continue;
    }
    // Greedy matches at a few distances, the nearest ones and some at random.
    std::vector<Token> tokens;
    // A match stops at the end of its block, yet may copy from earlier blocks.
    const size_t end = at + size;
    while (at < end) {
      int best = 0, best_distance = 0;
      // Deflate can look back 32768 bytes, and no further than the start of the data.
      const size_t reach = std::min<size_t>(at, 32768);
      for (int k = 0; k < 8 && reach > 0; ++k) {
        const size_t distance = k < 4 ? static_cast<size_t>(k + 1) : 1 + below(reach);
        if (distance > reach) continue;
        int n = 0;
        // The source may overlap the bytes being matched: at distance 1 a single byte repeats for
        // as long as the run lasts, up to 258.
        while (n < 258 && at + static_cast<size_t>(n) < end &&
               data[at + static_cast<size_t>(n)] == data[at + static_cast<size_t>(n) - distance])
          ++n;
        if (n > best) {
          best = n;
          best_distance = static_cast<int>(distance);
        }
      }
      // Three bytes is the shortest match the format knows. One usable match in eight is passed
      // over, and one in four of those taken is cut to a length from 3 to `best`, for more varied
      // tokens.
      if (best >= 3 && below(8) != 0) {
        const int length =
            below(4) == 0 ? 3 + static_cast<int>(below(static_cast<size_t>(best - 2))) : best;
        tokens.push_back({length, best_distance, 0});
        at += static_cast<size_t>(length);
      } else {
        tokens.push_back({0, 0, data[at++]});
      }
    }
    // The fixed code is defined over 288 symbols. The last two are never sent, but they count when
    // the codes are numbered.
    std::vector<int> lengths(288, 0), distance_lengths(30, 0);
    if (kind == 1) {
      std::fill(lengths.begin(), lengths.begin() + 144, 8);
      std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
      std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
      std::fill(lengths.begin() + 280, lengths.end(), 8);
      std::fill(distance_lengths.begin(), distance_lengths.end(), 5);
    } else {
      std::vector<uint64_t> weights(286, 0), distance_weights(30, 0);
      for (const Token& t : tokens) {
        if (t.length == 0) {
          ++weights[t.literal];
        } else {
          ++weights[static_cast<size_t>(257 + CodeFor(kLengthBase, t.length))];
          ++distance_weights[static_cast<size_t>(CodeFor(kDistanceBase, t.distance))];
        }
      }
      // The end of the block is sent exactly once, so its symbol must have a code.
      weights[256] = 1;
      if (below(3) == 0)  // a skewed code: long codes, second-level tables
        for (uint64_t& w : weights)
          if (w > 0) w <<= below(24);
      if (below(4) == 0)  // symbols with codes that are never used
        for (int i = 0; i < 20; ++i) weights[below(286)] += 1;
      // With no matches in the block, the distance weights are all 0 and so are the lengths; one
      // distance length of 0 is then sent.
      lengths = CodeLengths(weights, 15);
      distance_lengths = CodeLengths(distance_weights, 15);
      size_t literals = 286, distances = 30;
      while (literals > 257 && lengths[literals - 1] == 0) --literals;
      while (distances > 1 && distance_lengths[distances - 1] == 0) --distances;
      // PutCodeLengths reads the counts from these sizes, so the unused tail goes first. Symbol
      // 256 is in use, which keeps at least 257 literals.
      lengths.resize(literals);
      distance_lengths.resize(distances);
      PutCodeLengths(bits, lengths, distance_lengths, below(2) == 0);
    }
    // The codes are derived from the lengths alone, just as a reader has to do it.
    PutTokens(bits, tokens, lengths, CanonicalCodes(lengths), distance_lengths,
              CanonicalCodes(distance_lengths));
  } while (at < data.size());
  // Only the end of the stream is aligned here; a block with codes starts at whatever bit the last
  // one stopped.
  bits.Align();
  PutBig32(bits, Adler32(data));
  return out;
}

std::vector<uint8_t> WhitePng(int width, int height, int depth) {
  // Row 0 by Sub: one white pixel, then zeros that repeat it; every other
  // row by Up: zeros. The data as runs of one byte value.
  const int bpp = 4 * depth / 8;
  // Bytes in one row without its filter byte: four samples a pixel, of one or two bytes each.
  const uint32_t row = static_cast<uint32_t>(width * bpp);
  std::vector<std::pair<uint8_t, uint32_t>> runs = {
      {1, 1}, {0xFF, static_cast<uint32_t>(bpp)}, {0, row - static_cast<uint32_t>(bpp)}};
  for (int y = 1; y < height; ++y) {
    runs.push_back({2, 1});
    runs.push_back({0, row});
  }
  // Its own code: a match of 258 at distance 1 in one bit each, the literals in 2 or 4.
  std::vector<int> lengths(286, 0);
  // One code of 1 bit, one of 2 and four of 4 fill the code space exactly: 1/2 + 1/4 + 4/16 = 1.
  // The codes become 0 for the match, 10 for the zero byte, and 1100 to 1111 for the rest.
  lengths[285] = 1;
  lengths[0] = 2;
  lengths[1] = lengths[2] = lengths[255] = lengths[256] = 4;
  // One distance symbol, for distance 1, with the one-bit code 0. A match of 258 bytes thus costs
  // two bits in all, and even a huge picture makes a small file.
  const std::vector<int> distance_lengths = {1};
  const std::vector<uint32_t> codes = CanonicalCodes(lengths), distance_codes = {0};
  Bytes stream = {0x78, 0xDA};
  DeflateBits bits{stream};
  // One last block with its own codes holds all the data.
  bits.Put(1, 1);
  bits.Put(2, 2);
  PutCodeLengths(bits, lengths, distance_lengths, false);
  uint64_t a = 1, b = 0;
  for (const auto& [value, count] : runs) {
    // A run's first byte goes out as a literal, so that the matches at distance 1 have it to copy.
    std::vector<Token> tokens = {{0, 0, value}};
    for (uint32_t left = count - 1; left > 0;) {
      // What is left below 258 goes out as literals. For a run of 1000 that is the first byte,
      // three matches, and 225 more literals.
      if (left >= 258) {
        tokens.push_back({258, 1, 0});
        left -= 258;
      } else {
        tokens.push_back({0, 0, value});
        --left;
      }
    }
    for (const Token& t : tokens) {
      if (t.length == 0) {
        bits.PutCode(codes[t.literal], lengths[t.literal]);
      } else {
        bits.PutCode(codes[285], 1);
        bits.PutCode(distance_codes[0], 1);
      }
    }
    // Adler-32 over a whole run at once. `b` gains the old `a` for each byte plus `value` times 1
    // + 2 + ... + count, so it must be updated before `a`. From a = 1 and b = 0, three bytes of 2
    // give b = 3 + 12 = 15 and a = 7.
    b = (b + count * a + uint64_t{value} * count * (count + 1) / 2) % 65521;
    a = (a + uint64_t{value} * count) % 65521;
  }
  bits.PutCode(codes[256], lengths[256]);
  bits.Align();
  PutBig32(bits, static_cast<uint32_t>(b << 16 | a));

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Big32(header, static_cast<uint32_t>(width));
  Big32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {static_cast<uint8_t>(depth), 6, 0, 0, 0});
  Chunk(png, "IHDR", header);
  // Chunks of at most 1 MiB; the last takes what remains.
  for (size_t at = 0; at < stream.size(); at += 1 << 20)
    Chunk(png, "IDAT",
          Bytes(stream.begin() + static_cast<long>(at),
                stream.begin() + static_cast<long>(std::min(stream.size(), at + (1 << 20)))));
  Chunk(png, "IEND", {});
  return png;
}

// The 35 pixels go through all 16 colours, and the odd width leaves a 4-bit row ending in half a
// byte. The clear corner is the last pixel, index 34 % 16 = 2.
Picture Classic(bool transparent_corner) {
  return Make(7, 5, [&](int x, int y) {
    Rgba c = kClassic[(x + y * 7) % 16];
    if (transparent_corner && x == 6 && y == 4) c = Clear(c);
    return c;
  });
}

// The three channels are equal, so a grey file can take its sample from red alone.
Picture Greys(bool transparent_corner) {
  const uint8_t levels[4] = {0x00, 0x55, 0xAA, 0xFF};
  return Make(6, 3, [&](int x, int y) {
    const uint8_t v = levels[(x + y) % 4];
    Rgba c{v, v, v, 255};
    if (transparent_corner && x == 5 && y == 2) c = Clear(c);
    return c;
  });
}

std::vector<Sample> PngSamples() {
  const Picture classic = Classic(false), holed = Classic(true);
  const Picture greys = Greys(false), holed_greys = Greys(true);
  const auto rgb = [](int depth, bool alpha) {
    return [depth, alpha](const Rgba& c) {
      // Times 257 repeats the byte: 0xAA becomes 0xAAAA, whose high byte is the 8-bit value again.
      const uint32_t k = depth == 16 ? 257 : 1;
      std::vector<uint32_t> v = {c.r * k, c.g * k, c.b * k};
      if (alpha) v.push_back(c.a * k);
      return v;
    };
  };
  const auto grey = [](int depth, bool alpha) {
    return [depth, alpha](const Rgba& c) {
      const uint32_t k = depth == 16 ? 257 : 1;
      std::vector<uint32_t> v = {c.r * k};
      if (alpha) v.push_back(c.a * k);
      return v;
    };
  };
  // Each file comes with the picture it has to decode to. In the interlaced 6 x 3 grey one the
  // third pass is empty, as it would start at row 4.
  return {
      {"png-palette-8.png", PalettePng(classic, 8, false), classic},
      {"png-palette-4.png", PalettePng(classic, 4, false), classic},
      {"png-palette-8-trns.png", PalettePng(holed, 8, true), holed},
      {"png-palette-8-interlaced.png", PalettePng(classic, 8, false, true), classic},
      {"png-grey-8.png", Png(greys, 0, 8, {}, {}, grey(8, false), false), greys},
      {"png-grey-16.png", Png(greys, 0, 16, {}, {}, grey(16, false), false), greys},
      {"png-grey-alpha-8.png", Png(holed_greys, 4, 8, {}, {}, grey(8, true), false), holed_greys},
      {"png-grey-alpha-16.png", Png(holed_greys, 4, 16, {}, {}, grey(16, true), true), holed_greys},
      {"png-rgb-8.png", Png(classic, 2, 8, {}, {}, rgb(8, false), false), classic},
      {"png-rgb-16.png", Png(classic, 2, 16, {}, {}, rgb(16, false), true), classic},
      {"png-rgba-8.png", Png(holed, 6, 8, {}, {}, rgb(8, true), false), holed},
      {"png-rgba-16.png", Png(holed, 6, 16, {}, {}, rgb(16, true), false), holed},
  };
}

std::vector<Sample> BmpSamples() {
  const Picture classic = Classic(false), holed = Classic(true);
  // Two colours, 9 wide: the bits of a row run into a second byte.
  const Picture two = Make(9, 3, [](int x, int y) { return kClassic[(x + y) % 3 == 0 ? 15 : 0]; });

  std::vector<Sample> samples = {
      {"bmp-1.bmp", PaletteBmp(two, 1, false), two},
      {"bmp-4.bmp", PaletteBmp(classic, 4, false), classic},
      {"bmp-8.bmp", PaletteBmp(classic, 8, false), classic},
      {"bmp-8-top-down.bmp", PaletteBmp(classic, 8, true), classic},
      {"bmp-8-core-header.bmp", PaletteBmp(classic, 8, false, 12), classic},
  };
  // `bits` decides only whether a fourth byte follows each pixel; Rows is given 8 because the
  // channels are written as single bytes.
  const auto direct = [](const Picture& p, int bits, bool top_down) {
    return Rows(
        p, top_down,
        [bits](BitWriter& w, const Rgba& c) {
          w.Put(c.b);
          w.Put(c.g);
          w.Put(c.r);
          if (bits == 32) w.Put(0);  // no alpha in a plain 32-bit file
        },
        8);
  };
  samples.push_back(
      {"bmp-24.bmp", Bmp(7, 5, 24, 0, 40, {}, {}, direct(classic, 24, false)), classic});
  // The -5 in the header and the `true` given to `direct` belong together.
  samples.push_back(
      {"bmp-24-top-down.bmp", Bmp(7, -5, 24, 0, 40, {}, {}, direct(classic, 24, true)), classic});
  samples.push_back(
      {"bmp-32.bmp", Bmp(7, 5, 32, 0, 40, {}, {}, direct(classic, 32, false)), classic});

  // 32 bits with masks after a 40-byte header, in an unusual order: red
  // highest, then green, then blue, the low byte unused.
  Bytes masks;
  // Red, green, blue is the order the format expects. Stored low byte first, a pixel's bytes are
  // therefore 0, blue, green, red.
  Little(masks, 0xFF000000u, 4);
  Little(masks, 0x00FF0000u, 4);
  Little(masks, 0x0000FF00u, 4);
  const Bytes shifted = Rows(
      classic, false,
      [](BitWriter& w, const Rgba& c) {
        w.Put(0);
        w.Put(c.b);
        w.Put(c.g);
        w.Put(c.r);
      },
      8);
  samples.push_back({"bmp-32-masks.bmp", Bmp(7, 5, 32, 3, 40, {}, masks, shifted), classic});
  // 32 bits with alpha, in the 124-byte header.
  Bytes alpha_masks;
  // Red, green, blue, then alpha in the top byte, which puts the bytes of a pixel in the order
  // blue, green, red, alpha.
  for (uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Little(alpha_masks, m, 4);
  const Bytes with_alpha = Rows(
      holed, false,
      [](BitWriter& w, const Rgba& c) {
        w.Put(c.b);
        w.Put(c.g);
        w.Put(c.r);
        w.Put(c.a);
      },
      8);
  samples.push_back(
      {"bmp-32-alpha.bmp", Bmp(7, 5, 32, 3, 124, {}, alpha_masks, with_alpha), holed});

  // Run-length encoded, bottom row first: runs, pixels as they are, a move
  // over two pixels, ends of lines, and the end of the image before the top row.
  const Bytes rle8 = {0, 8,  1, 2, 3,  4,  5, 6, 7,  8,  0,  0,               // row 3
                      2, 9,  0, 2, 2,  0,  0, 3, 10, 11, 12, 0, 1, 12, 0, 0,  // row 2
                      4, 13, 0, 3, 14, 15, 1, 0, 1,  1,  0,  0,               // row 1
                      0, 1};
  samples.push_back(
      {"bmp-rle8.bmp", Bmp(8, 4, 8, 1, 40, ClassicTable(), {}, rle8), RunLengthPicture(false)});
  // Counts are in pixels, not bytes: 0, 3, 0xAB, 0xC0 is the three pixels 10, 11, 12 and an unused
  // half byte, and needs no padding because two bytes are already even.
  const Bytes rle4 = {0, 8,    0x12, 0x34, 0x56, 0x78, 0, 0,                                // row 3
                      2, 0x99, 0,    2,    2,    0,    0, 3,    0xAB, 0xC0, 1, 0xCC, 0, 0,  // row 2
                      4, 0xDE, 0,    3,    0xF1, 0x10, 1, 0x11, 0,    0,                    // row 1
                      0, 1};
  samples.push_back(
      {"bmp-rle4.bmp", Bmp(8, 4, 4, 2, 40, ClassicTable(), {}, rle4), RunLengthPicture(true)});
  return samples;
}

// Goes through Png and so through stored blocks: the file grows with the number of pixels.
std::vector<uint8_t> PlainPng(int width, int height, Rgba colour) {
  const Picture p = Make(width, height, [&](int, int) { return colour; });
  return Png(
      p, 6, 8, {}, {},
      [](const Rgba& c) {
        return std::vector<uint32_t>{c.r, c.g, c.b, c.a};
      },
      false);
}

// Three bytes a pixel, so the alpha of `colour` is not stored.
std::vector<uint8_t> PlainBmp(int width, int height, Rgba colour) {
  const Picture p = Make(width, height, [&](int, int) { return colour; });
  return Bmp(width, height, 24, 0, 40, {}, {},
             Rows(
                 p, false,
                 [](BitWriter& w, const Rgba& c) {
                   w.Put(c.b);
                   w.Put(c.g);
                   w.Put(c.r);
                 },
                 8));
}

// One row of 32-bit pixels, written just as given. The masks lie inside the 124-byte header, in
// the order red, green, blue, alpha; they and the values are not checked against each other.
std::vector<uint8_t> BitFieldsBmp(const std::array<uint32_t, 4>& masks,
                                  const std::vector<uint32_t>& row) {
  Bytes stored, rest;
  for (uint32_t v : row) Little(stored, v, 4);
  for (uint32_t m : masks) Little(rest, m, 4);
  return Bmp(static_cast<int>(row.size()), 1, 32, 3, 124, {}, rest, stored);
}

std::vector<size_t> PngChunkOffsets(const std::vector<uint8_t>& png) {
  std::vector<size_t> offsets;
  // Starts after the 8-byte signature and needs 12 bytes for a chunk's length, type and checksum.
  // Each offset is that of the length field: IHDR at 8 with a body of 13 puts the next chunk at 8
  // + 12 + 13 = 33.
  for (size_t at = 8; at + 12 <= png.size();) {
    offsets.push_back(at);
    const uint32_t length = uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 |
                            uint32_t{png[at + 2]} << 8 | png[at + 3];
    at += 12 + length;
  }
  return offsets;
}

// For use after changing bytes in place. The lengths are taken from the file as they stand, since
// they lead from chunk to chunk.
void FixPngCrcs(std::vector<uint8_t>& png) {
  for (size_t at : PngChunkOffsets(png)) {
    const uint32_t length = uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 |
                            uint32_t{png[at + 2]} << 8 | png[at + 3];
    // Skips the length field and covers the four bytes of the type and the body.
    const uint32_t crc = Crc(png.data() + at + 4, 4 + length);
    for (int i = 0; i < 4; ++i)
      png[at + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  }
}

// The checksums are left out, as PngFrom works them out anew.
std::vector<PngChunk> PngChunks(const std::vector<uint8_t>& png) {
  std::vector<PngChunk> chunks;
  for (size_t at : PngChunkOffsets(png)) {
    const uint32_t length = uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 |
                            uint32_t{png[at + 2]} << 8 | png[at + 3];
    chunks.push_back({std::string(png.begin() + static_cast<long>(at + 4),
                                  png.begin() + static_cast<long>(at + 8)),
                      Bytes(png.begin() + static_cast<long>(at + 8),
                            png.begin() + static_cast<long>(at + 8 + length))});
  }
  return chunks;
}

// Lengths and checksums come from the chunks as they are now, so bodies may have been changed to
// any size. Each type needs four characters.
std::vector<uint8_t> PngFrom(const std::vector<PngChunk>& chunks) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const PngChunk& c : chunks) Chunk(png, c.type.c_str(), c.body);
  return png;
}

Sample RandomPng(std::mt19937& random, bool large_ones) {
  const auto below = [&random](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  const int type = std::array<int, 5>{0, 2, 3, 4, 6}[static_cast<size_t>(below(5))];
  // The depths PNG allows for each colour type.
  const std::vector<int> depths = type == 0   ? std::vector<int>{1, 2, 4, 8, 16}
                                  : type == 3 ? std::vector<int>{1, 2, 4, 8}
                                              : std::vector<int>{8, 16};
  const int depth = depths[static_cast<size_t>(below(static_cast<int>(depths.size())))];
  // Without `large_ones` the first draw is skipped, so the same seed gives other files.
  const bool large = large_ones && below(16) == 0, interlaced = below(2) == 0;
  const int width = large ? 100 + below(300) : 1 + below(24);
  const int height = large ? 100 + below(150) : 1 + below(24);
  const int channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
  // From one entry up to as many as `depth` bits can number; `most` then keeps each index inside
  // the palette.
  const int palette_size = type == 3 ? 1 + below(1 << depth) : 0;
  const uint32_t most = type == 3 ? static_cast<uint32_t>(palette_size - 1) : (1u << depth) - 1;

  // Samples row by row: noise, runs, a copy of the row above, or a ramp, so
  // that the data has matches near and far.
  std::vector<std::vector<uint32_t>> samples(static_cast<size_t>(height));
  const size_t row_samples = static_cast<size_t>(width * channels);
  for (int y = 0; y < height; ++y) {
    std::vector<uint32_t>& row = samples[static_cast<size_t>(y)];
    // The first row has none above it to copy, so kind 3 is left out there.
    const int kind = y > 0 ? below(4) : below(3);
    uint32_t run = 0;
    for (size_t i = 0; i < row_samples; ++i) {
      if (kind == 0) row.push_back(static_cast<uint32_t>(random()) % (most + 1));
      if (kind == 1) {
        if (below(9) == 0 || i == 0) run = static_cast<uint32_t>(random()) % (most + 1);
        row.push_back(run);
      }
      if (kind == 2)
        row.push_back(static_cast<uint32_t>(i * 7 + static_cast<size_t>(y)) % (most + 1));
      if (kind == 3) row.push_back(samples[static_cast<size_t>(y - 1)][i]);
    }
  }
  Bytes palette, trns;
  for (int i = 0; i < palette_size; ++i)
    for (int k = 0; k < 3; ++k) palette.push_back(static_cast<uint8_t>(random()));
  // May have fewer entries than the palette, even none; the colours without one are opaque.
  if (type == 3 && below(2) == 0)
    for (int i = below(palette_size + 1); i > 0; --i)
      trns.push_back(static_cast<uint8_t>(random()));
  // For grey and RGB, tRNS names one transparent colour, two bytes a sample. Taking it from a
  // pixel of the picture makes sure at least one pixel matches.
  std::vector<uint32_t> key;
  if ((type == 0 || type == 2) && below(3) == 0) {
    const std::vector<uint32_t>& row = samples[static_cast<size_t>(below(height))];
    const size_t x = static_cast<size_t>(below(width)) * static_cast<size_t>(channels);
    key.assign(row.begin() + static_cast<long>(x), row.begin() + static_cast<long>(x) + channels);
    for (uint32_t k : key) {
      trns.push_back(static_cast<uint8_t>(k >> 8));
      trns.push_back(static_cast<uint8_t>(k));
    }
  }

  // What it shows: 16-bit samples by their high byte, grey levels spread to 0-255.
  Picture picture{width, height, {}};
  // Below 16 bits the highest value maps to 255: 1 of 2 bits gives 255 / 3 = 85, and 8-bit values
  // stay as they are.
  const auto eight = [depth](uint32_t v) {
    return static_cast<uint8_t>(depth == 16 ? v >> 8 : v * 255 / ((1u << depth) - 1));
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t* s = &samples[static_cast<size_t>(y)][static_cast<size_t>(x * channels)];
      // Compared at full depth: two 16-bit samples with the same high byte may look alike and
      // still not both match the key.
      const bool keyed = !key.empty() && std::equal(key.begin(), key.end(), s);
      Rgba c{};
      switch (type) {
        case 0:
          c = {eight(s[0]), eight(s[0]), eight(s[0]), static_cast<uint8_t>(keyed ? 0 : 255)};
          break;
        case 2:
          c = {eight(s[0]), eight(s[1]), eight(s[2]), static_cast<uint8_t>(keyed ? 0 : 255)};
          break;
        case 3:
          c = {palette[s[0] * 3], palette[s[0] * 3 + 1], palette[s[0] * 3 + 2],
               s[0] < trns.size() ? trns[s[0]] : uint8_t{255}};
          break;
        case 4:
          c = {eight(s[0]), eight(s[0]), eight(s[0]), eight(s[1])};
          break;
        default:
          c = {eight(s[0]), eight(s[1]), eight(s[2]), eight(s[3])};
      }
      picture.pixels.push_back(c);
    }

  // The scanlines, pass by pass, each row under a filter of its own.
  Bytes raw;
  // Filters work on bytes, so where pixels are smaller than a byte the one to the left is the
  // previous byte.
  const size_t bpp = static_cast<size_t>(std::max(1, channels * depth / 8));
  const auto pass = [&](int x0, int y0, int dx, int dy) {
    if (x0 >= width || y0 >= height) return;
    Bytes prev;
    for (int y = y0; y < height; y += dy) {
      Bytes cur;
      BitWriter writer{cur, depth};
      for (int x = x0; x < width; x += dx)
        for (int k = 0; k < channels; ++k)
          writer.Put(samples[static_cast<size_t>(y)][static_cast<size_t>(x * channels + k)]);
      // The row above the first one counts as zeros, and each pass starts afresh, because `prev`
      // belongs to the pass.
      if (prev.empty()) prev.assign(cur.size(), 0);
      const int filter = below(5);
      raw.push_back(static_cast<uint8_t>(filter));
      for (size_t i = 0; i < cur.size(); ++i) {
        // Left, above and above left, taken from the bytes before filtering; what lies left of the
        // row is 0.
        const int a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        // The neighbour nearest to a + b - c, with ties going to left, then above. For 10, 20 and
        // 15 the estimate is 15, so above left is taken.
        const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        const int predicted[5] = {0, a, b, (a + b) / 2, paeth};
        // The difference wraps modulo 256: 3 with a prediction of 10 is stored as 249.
        raw.push_back(static_cast<uint8_t>(cur[i] - predicted[filter]));
      }
      prev = cur;
    }
  };
  if (interlaced) {
    for (const auto& p : kAdam7Passes) pass(p[0], p[1], p[2], p[3]);
  } else {
    pass(0, 0, 1, 1);
  }
  const Bytes data = Deflate(raw, random);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Big32(header, static_cast<uint32_t>(width));
  Big32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(type), 0, 0,
                               static_cast<uint8_t>(interlaced ? 1 : 0)});
  Chunk(png, "IHDR", header);
  if (below(2) == 0) Chunk(png, "gAMA", {0, 1, 0x86, 0xA0});
  if (type == 3 || ((type == 2 || type == 6) && below(4) == 0)) {  // a suggested palette in RGB
    for (int i = type == 3 ? 0 : 3 * (1 + below(16)); i > 0; --i)
      palette.push_back(static_cast<uint8_t>(random()));
    Chunk(png, "PLTE", palette);
  }
  // tRNS has to come after PLTE. Sometimes a palette file gets an empty one, which leaves all its
  // colours opaque.
  if (!trns.empty() || (type == 3 && below(4) == 0)) Chunk(png, "tRNS", trns);
  if (below(2) == 0) Chunk(png, "tEXt", {'a', 0, 'b'});
  // The data in pieces of any length, empty ones among them.
  for (size_t at = 0; at < data.size() || below(3) == 0;) {
    // A quarter of the pieces are empty, and the rest are very short or up to 30000 bytes. Once
    // the data is used up the pieces are all empty, and chance ends the loop.
    const size_t piece =
        std::min(data.size() - at,
                 static_cast<size_t>(below(4) == 0 ? 0 : 1 + below(below(2) == 0 ? 8 : 30000)));
    Chunk(
        png, "IDAT",
        Bytes(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + piece)));
    at += piece;
    if (at == data.size() && below(2) == 0) break;
  }
  if (below(2) == 0) Chunk(png, "tIME", {7, 0xE8, 1, 2, 3, 4, 5});
  Chunk(png, "IEND", {});
  // Type, depth, size and interlacing go into the name, so that a failing case can be told from
  // it.
  const std::string name = "random-type" + std::to_string(type) + "-" + std::to_string(depth) +
                           "-" + std::to_string(width) + "x" + std::to_string(height) +
                           (interlaced ? "-interlaced" : "");
  return {name, png, picture};
}

std::vector<Sample> PngLayouts() {
  const Picture classic = Classic(false);
  const Bytes base = PalettePng(classic, 8, false);      // 16 entries of a possible 256
  const std::vector<PngChunk> chunks = PngChunks(base);  // IHDR, tEXt, PLTE, IDAT, IDAT, IEND
  const auto layout = [&](const char* name,
                          const std::function<void(std::vector<PngChunk>&)>& edit) {
    // Each layout edits its own copy, and all are expected to show the same picture, so an edit
    // must not alter what the image data decodes to.
    std::vector<PngChunk> c = chunks;
    edit(c);
    return Sample{name, PngFrom(c), classic};
  };
  const PngChunk empty{"IDAT", {}};
  // The whole zlib stream, joined from the two IDAT chunks.
  Bytes data = chunks[3].body;
  data.insert(data.end(), chunks[4].body.begin(), chunks[4].body.end());
  Bytes after_the_end = base;
  after_the_end.insert(after_the_end.end(), {'j', 'u', 'n', 'k', 0, 0, 0, 0, 'I', 'D', 'A', 'T'});
  // Image data past the last row.
  const std::vector<Rgba> colours = Colours(classic, false);
  Bytes palette;
  for (const Rgba& c : colours) palette.insert(palette.end(), {c.r, c.g, c.b});
  // Here the 40 spare bytes are compressed along with the rows, unlike those added after the end
  // of the stream further down.
  const Bytes past_the_last_row = Png(
      classic, 3, 8, palette, {},
      [&](const Rgba& c) { return std::vector<uint32_t>{IndexOf(colours, c)}; }, false,
      Bytes(40, 0x11));
  return {
      layout("png-empty-data-first.png", [&](auto& c) { c.insert(c.begin() + 3, empty); }),
      layout("png-empty-data-between.png", [&](auto& c) { c.insert(c.begin() + 4, empty); }),
      layout("png-empty-data-last.png", [&](auto& c) { c.insert(c.begin() + 5, 3, empty); }),
      layout("png-data-a-byte-a-chunk.png",
             [&](auto& c) {
               c.erase(c.begin() + 3, c.begin() + 5);
               // Going backwards and inserting at the same place each time leaves the bytes in
               // their right order.
               for (size_t i = data.size(); i-- > 0;)
                 c.insert(c.begin() + 3, PngChunk{"IDAT", {data[i]}});
             }),
      layout("png-ancillary-around-the-data.png",
             [&](auto& c) {
               // The later position comes first, since an insertion at 3 would shift the chunks
               // after it.
               c.insert(c.begin() + 5, PngChunk{"prVt", {1, 2, 3}});
               c.insert(c.begin() + 3, PngChunk{"zzZz", {}});
             }),
      layout("png-bytes-after-the-stream.png",
             [&](auto& c) {
               // The second IDAT ends with the stream's checksum, so these bytes are in the chunk
               // but no longer in the stream.
               c[4].body.insert(c[4].body.end(), {0xDE, 0xAD, 0xBE, 0xEF});
             }),
      {"png-data-after-the-end.png", after_the_end, classic},
      {"png-data-past-the-last-row.png", past_the_last_row, classic},
  };
}

}  // namespace image_samples
