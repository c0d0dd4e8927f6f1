#include "image_samples.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace image_samples {

namespace {

constexpr Rgba kClassic[16] = {
    {0x00, 0x00, 0x00, 255}, {0x00, 0x00, 0xAA, 255}, {0x00, 0xAA, 0x00, 255},
    {0x00, 0xAA, 0xAA, 255}, {0xAA, 0x00, 0x00, 255}, {0xAA, 0x00, 0xAA, 255},
    {0xAA, 0x55, 0x00, 255}, {0xAA, 0xAA, 0xAA, 255}, {0x55, 0x55, 0x55, 255},
    {0x55, 0x55, 0xFF, 255}, {0x55, 0xFF, 0x55, 255}, {0x55, 0xFF, 0xFF, 255},
    {0xFF, 0x55, 0x55, 255}, {0xFF, 0x55, 0xFF, 255}, {0xFF, 0xFF, 0x55, 255},
    {0xFF, 0xFF, 0xFF, 255},
};

using Bytes = std::vector<uint8_t>;

void Big32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
void Little(Bytes& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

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
  Bytes out = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(data.size() - at, 65535);
    out.push_back(at + n == data.size() ? 1 : 0);
    Little(out, static_cast<uint32_t>(n), 2);
    Little(out, static_cast<uint32_t>(~n & 0xFFFF), 2);
    out.insert(out.end(), data.begin() + static_cast<long>(at),
               data.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < data.size());
  uint32_t a = 1, b = 0;
  for (uint8_t v : data) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Big32(out, b << 16 | a);
  return out;
}

void Chunk(Bytes& png, const char* type, const Bytes& body) {
  Big32(png, static_cast<uint32_t>(body.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  Big32(png, Crc(png.data() + start, png.size() - start));
}

// Packs samples of `bits` each, most significant first, into bytes.
struct BitWriter {
  Bytes& out;
  int bits;
  int used = 8;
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
// gives a pixel's samples. Adam7 when `interlaced`.
Bytes Png(const Picture& picture, int type, int depth, const Bytes& palette, const Bytes& trns,
          const std::function<std::vector<uint32_t>(const Rgba&)>& samples, bool interlaced) {
  Bytes raw;
  const auto scanlines = [&](int x0, int y0, int dx, int dy) {
    for (int y = y0; y < picture.height; y += dy) {
      if (x0 >= picture.width) return;
      raw.push_back(0);
      BitWriter writer{raw, depth};
      for (int x = x0; x < picture.width; x += dx)
        for (uint32_t v : samples(picture.At(x, y))) writer.Put(v);
    }
  };
  if (interlaced) {
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : passes) scanlines(p[0], p[1], p[2], p[3]);
  } else {
    scanlines(0, 0, 1, 1);
  }
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Big32(header, static_cast<uint32_t>(picture.width));
  Big32(header, static_cast<uint32_t>(picture.height));
  header.insert(header.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(type), 0, 0,
                               static_cast<uint8_t>(interlaced ? 1 : 0)});
  Chunk(png, "IHDR", header);
  Chunk(png, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'});  // read past
  if (!palette.empty()) Chunk(png, "PLTE", palette);
  if (!trns.empty()) Chunk(png, "tRNS", trns);
  const Bytes data = Stored(raw);
  // In two IDAT chunks, as files often have it.
  const size_t half = data.size() / 2;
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

uint32_t IndexOf(const std::vector<Rgba>& colours, Rgba c) {
  return static_cast<uint32_t>(std::find(colours.begin(), colours.end(), c) - colours.begin());
}

Bytes PalettePng(const Picture& p, int depth, bool with_alpha, bool interlaced = false) {
  const std::vector<Rgba> colours = Colours(p, with_alpha);
  Bytes palette, trns;
  for (const Rgba& c : colours) {
    palette.insert(palette.end(), {c.r, c.g, c.b});
    trns.push_back(c.a);
  }
  if (!with_alpha) trns.clear();
  return Png(
      p, 3, depth, palette, trns,
      [&](const Rgba& c) {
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
  const int entry = header_size == 12 ? 3 : 4;
  const uint32_t start =
      static_cast<uint32_t>(14 + header_size + masks.size() * (header_size == 40 ? 1 : 0) +
                            table.size() * static_cast<size_t>(entry));
  Bytes out = {'B', 'M'};
  Little(out, static_cast<uint32_t>(start + data.size()), 4);
  Little(out, 0, 4);
  Little(out, start, 4);
  Little(out, static_cast<uint32_t>(header_size), 4);
  if (header_size == 12) {
    Little(out, static_cast<uint32_t>(width), 2);
    Little(out, static_cast<uint32_t>(height), 2);
    Little(out, 1, 2);
    Little(out, static_cast<uint32_t>(bits), 2);
  } else {
    Little(out, static_cast<uint32_t>(width), 4);
    Little(out, static_cast<uint32_t>(height), 4);
    Little(out, 1, 2);
    Little(out, static_cast<uint32_t>(bits), 2);
    Little(out, compression, 4);
    Little(out, static_cast<uint32_t>(data.size()), 4);
    Little(out, 2835, 4);
    Little(out, 2835, 4);
    Little(out, static_cast<uint32_t>(table.size()), 4);
    Little(out, 0, 4);
    Bytes rest = masks;  // the masks: after the 40 bytes, or inside the longer header
    if (header_size > 40) rest.resize(static_cast<size_t>(header_size - 40), 0);
    out.insert(out.end(), rest.begin(), rest.end());
  }
  for (const Rgba& c : table) {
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
    const size_t start = data.size();
    BitWriter writer{data, bits >= 8 ? 8 : bits};
    for (int x = 0; x < p.width; ++x) put(writer, p.At(x, y));
    while ((data.size() - start) % 4 != 0) data.push_back(0);
  }
  return data;
}

Bytes PaletteBmp(const Picture& p, int bits, bool top_down, int header_size = 40) {
  const std::vector<Rgba> table = Colours(p, false);
  const Bytes data = Rows(
      p, top_down, [&](BitWriter& w, const Rgba& c) { w.Put(IndexOf(table, c)); }, bits);
  return Bmp(p.width, top_down ? -p.height : p.height, bits, 0, header_size, table, {}, data);
}

Picture Make(int width, int height, const std::function<Rgba(int, int)>& at) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(at(x, y));
  return p;
}

Rgba Clear(Rgba c) {
  c.a = 0;
  return c;
}

// The run-length pictures: 8 x 4 of classic colours; the top row and two
// pixels of the third are left out by the encoding. In 4 bits a run
// alternates the two indices of its byte.
Picture RunLengthPicture(bool four_bits) {
  const int rows[4][8] = {
      {-1, -1, -1, -1, -1, -1, -1, -1},
      {13, 13, 13, 13, 14, 15, 1, 1},
      {9, 9, -1, -1, 10, 11, 12, 12},
      {1, 2, 3, 4, 5, 6, 7, 8},
  };
  const int four_bit_row[8] = {13, 14, 13, 14, 15, 1, 1, 1};
  return Make(8, 4, [&](int x, int y) {
    const int i = four_bits && y == 1 ? four_bit_row[x] : rows[y][x];
    return i < 0 ? Rgba{0, 0, 0, 0} : kClassic[i];
  });
}

std::vector<Rgba> ClassicTable() {
  return std::vector<Rgba>(std::begin(kClassic), std::end(kClassic));
}

}  // namespace

Picture Classic(bool transparent_corner) {
  return Make(7, 5, [&](int x, int y) {
    Rgba c = kClassic[(x + y * 7) % 16];
    if (transparent_corner && x == 6 && y == 4) c = Clear(c);
    return c;
  });
}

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
  samples.push_back(
      {"bmp-24-top-down.bmp", Bmp(7, -5, 24, 0, 40, {}, {}, direct(classic, 24, true)), classic});
  samples.push_back(
      {"bmp-32.bmp", Bmp(7, 5, 32, 0, 40, {}, {}, direct(classic, 32, false)), classic});

  // 32 bits with masks after a 40-byte header, in an unusual order: red
  // highest, then green, then blue, the low byte unused.
  Bytes masks;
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
  const Bytes rle4 = {0, 8,    0x12, 0x34, 0x56, 0x78, 0, 0,                                // row 3
                      2, 0x99, 0,    2,    2,    0,    0, 3,    0xAB, 0xC0, 1, 0xCC, 0, 0,  // row 2
                      4, 0xDE, 0,    3,    0xF1, 0x10, 1, 0x11, 0,    0,                    // row 1
                      0, 1};
  samples.push_back(
      {"bmp-rle4.bmp", Bmp(8, 4, 4, 2, 40, ClassicTable(), {}, rle4), RunLengthPicture(true)});
  return samples;
}

std::vector<uint8_t> PlainPng(int width, int height, Rgba colour) {
  const Picture p = Make(width, height, [&](int, int) { return colour; });
  return Png(
      p, 6, 8, {}, {},
      [](const Rgba& c) {
        return std::vector<uint32_t>{c.r, c.g, c.b, c.a};
      },
      false);
}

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

std::vector<size_t> PngChunkOffsets(const std::vector<uint8_t>& png) {
  std::vector<size_t> offsets;
  for (size_t at = 8; at + 12 <= png.size();) {
    offsets.push_back(at);
    const uint32_t length = uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 |
                            uint32_t{png[at + 2]} << 8 | png[at + 3];
    at += 12 + length;
  }
  return offsets;
}

void FixPngCrcs(std::vector<uint8_t>& png) {
  for (size_t at : PngChunkOffsets(png)) {
    const uint32_t length = uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 |
                            uint32_t{png[at + 2]} << 8 | png[at + 3];
    const uint32_t crc = Crc(png.data() + at + 4, 4 + length);
    for (int i = 0; i < 4; ++i)
      png[at + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  }
}

}  // namespace image_samples
