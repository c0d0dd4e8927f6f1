#include "text/stroked_font.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace graph {

namespace {

constexpr uint8_t kSignature[4] = {0x50, 0x4B, 0x08, 0x08};
constexpr uint8_t kEndOfText = 0x1A;      // ends the free description
constexpr size_t kEndOfTextWithin = 256;  // ... and lies within this many bytes
constexpr uint8_t kStrokedMark = 0x2B;    // first byte of a stroked font's header
constexpr size_t kFontHeaderSize = 16;
constexpr size_t kHeaderOffset = 0x80;  // where the writer puts the font header
// After the 1A: header offset, name, data size, two versions (see Write).
constexpr size_t kPrologueFields = 12;

// Font header fields, from its start.
constexpr size_t kCountAt = 1, kFirstAt = 4, kStrokesAt = 5, kTopAt = 8, kBaselineAt = 9,
                 kBottomAt = 10;

uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// Seven-bit two's complement, as the stroke commands hold coordinates.
int8_t Coordinate(uint8_t byte) {
  int v = byte & 0x7F;
  return static_cast<int8_t>(v & 0x40 ? v - 128 : v);
}

Status Invalid(std::string_view why) {
  return Status(Failure::kCorrupt, why);
}

// Reads one glyph's commands from data[from, limit). The END command must
// lie wholly before `limit`.
bool ParseGlyph(std::span<const uint8_t> data, size_t from, size_t limit, Glyph& glyph) {
  for (int count = 0; count < kMaxGlyphCommands; ++count) {
    size_t at = from + 2 * static_cast<size_t>(count);
    if (at + 2 > limit) return false;
    uint8_t b0 = data[at], b1 = data[at + 1];
    bool op1 = b0 & 0x80, op2 = b1 & 0x80;
    if (!op1 && !op2) return true;  // end of glyph
    if (!op1) continue;             // scan: no known meaning
    glyph.strokes.push_back({Coordinate(b0), Coordinate(b1), op2});
  }
  return false;
}

}  // namespace

StrokedFont::StrokedFont(std::string name, uint8_t first, std::vector<Glyph> glyphs,
                         FontMetrics metrics)
    : name_(std::move(name)), first_(first), glyphs_(std::move(glyphs)), metrics_(metrics) {
  if (first_ + glyphs_.size() > 256) throw std::invalid_argument("more glyphs than codes");
}

namespace {

Result<std::shared_ptr<const StrokedFont>> Parse(std::span<const uint8_t> b) {
  const size_t size = b.size();
  if (size < sizeof kSignature || !std::equal(kSignature, kSignature + 4, b.begin()))
    return Invalid("no stroked-font signature");

  const auto text_end = b.begin() + static_cast<std::ptrdiff_t>(std::min(size, kEndOfTextWithin));
  const auto eot = std::find(b.begin() + 4, text_end, kEndOfText);
  if (eot == text_end) return Invalid("description not ended within 256 bytes");
  const size_t d = static_cast<size_t>(eot - b.begin());
  if (d + 3 > size) return Invalid("too short for the header offset");

  const size_t fh = U16(b, d + 1);
  if (fh + kFontHeaderSize > size) return Invalid("too short for the font header");
  if (b[fh] != kStrokedMark) return Invalid("not a stroked font");

  const size_t n = U16(b, fh + kCountAt);
  const uint8_t first = b[fh + kFirstAt];
  const size_t strokes_at = U16(b, fh + kStrokesAt);
  if (first + n > 256) return Invalid("characters run past code 255");
  const size_t tables = kFontHeaderSize + 3 * n;
  if (fh + tables > size) return Invalid("too short for the glyph tables");
  if (strokes_at < tables) return Invalid("stroke data overlaps the tables");
  if (fh + strokes_at >= size) return Invalid("stroke data outside the file");

  const std::span<const uint8_t> data = b.subspan(fh + strokes_at);
  std::vector<size_t> offsets(n);
  for (size_t i = 0; i < n; ++i) {
    offsets[i] = U16(b, fh + kFontHeaderSize + 2 * i);
    if (offsets[i] >= data.size()) return Invalid("glyph offset outside the stroke data");
  }
  // A glyph's commands end before the next glyph's data begins, whatever the
  // order of the table; glyphs may share data.
  std::vector<size_t> starts = offsets;
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

  std::vector<Glyph> glyphs(n);
  for (size_t i = 0; i < n; ++i) {
    auto next = std::upper_bound(starts.begin(), starts.end(), offsets[i]);
    size_t limit = next == starts.end() ? data.size() : *next;
    if (!ParseGlyph(data, offsets[i], limit, glyphs[i]))
      return Invalid("glyph " + std::to_string(first + i) + " has no end");
    glyphs[i].width = b[fh + kFontHeaderSize + 2 * n + i];
  }

  std::string name;
  if (d + 7 <= size) name.assign(reinterpret_cast<const char*>(&b[d + 3]), 4);
  FontMetrics metrics{static_cast<int8_t>(b[fh + kTopAt]), static_cast<int8_t>(b[fh + kBaselineAt]),
                      static_cast<int8_t>(b[fh + kBottomAt])};
  // Text is placed by these: capitals that do not rise above the baseline, or
  // descenders that hang above it, would put a label outside its own line.
  if (metrics.top <= metrics.baseline) return Invalid("top of capitals not above the baseline");
  if (metrics.bottom > metrics.baseline) return Invalid("bottom of descenders above the baseline");
  return std::make_shared<const StrokedFont>(std::move(name), first, std::move(glyphs), metrics);
}

}  // namespace

Result<std::shared_ptr<const StrokedFont>> ParseStrokedFont(std::span<const uint8_t> bytes) {
  try {
    return Parse(bytes);
  } catch (const std::bad_alloc&) {
    return Status(Failure::kNoMemory, "no memory for the font's glyphs");
  }
}

std::vector<uint8_t> WriteStrokedFont(const StrokedFont& font, std::string_view description) {
  if (font.Name().size() != 4) throw std::invalid_argument("font name must be four characters");

  std::vector<uint8_t> strokes;
  std::vector<size_t> offsets;
  for (const Glyph& g : font.Glyphs()) {
    offsets.push_back(strokes.size());
    for (const Stroke& s : g.strokes) {
      if (s.x < -64 || s.x > 63 || s.y < -64 || s.y > 63)
        throw std::invalid_argument("coordinate outside -64..63 in font " + font.Name());
      strokes.push_back(static_cast<uint8_t>(0x80 | (s.x & 0x7F)));
      strokes.push_back(static_cast<uint8_t>((s.draw ? 0x80 : 0) | (s.y & 0x7F)));
    }
    strokes.insert(strokes.end(), {0, 0});
  }
  // The stroke data lies inside the file even when there are no glyphs.
  if (strokes.empty()) strokes.insert(strokes.end(), {0, 0});
  if (strokes.size() > 0xFFFF) throw std::invalid_argument("stroke data over 65,535 bytes");

  std::vector<uint8_t> out(kSignature, kSignature + 4);
  const size_t room = kHeaderOffset - out.size() - 1 - kPrologueFields;
  for (char c : description.substr(0, room))
    out.push_back(c >= 0x20 && c < 0x7F ? static_cast<uint8_t>(c) : '?');
  out.push_back(kEndOfText);

  const size_t n = font.Glyphs().size();
  const size_t tables = kFontHeaderSize + 3 * n;
  const size_t data_size = std::min<size_t>(tables + strokes.size(), 0xFFFF);
  auto put16 = [&out](size_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
  };
  put16(kHeaderOffset);
  out.insert(out.end(), font.Name().begin(), font.Name().end());
  put16(data_size);
  out.insert(out.end(), {1, 0, 1, 0});  // font version 1.0; readable by loader version 1.0
  out.resize(kHeaderOffset, 0);

  const FontMetrics& m = font.Metrics();
  out.push_back(kStrokedMark);
  put16(n);
  out.insert(out.end(), {0, font.First()});
  put16(tables);
  out.insert(out.end(), {0, static_cast<uint8_t>(m.top), static_cast<uint8_t>(m.baseline),
                         static_cast<uint8_t>(m.bottom), 0, 0, 0, 0, 0});
  for (size_t o : offsets) put16(o);
  for (const Glyph& g : font.Glyphs()) out.push_back(g.width);
  out.insert(out.end(), strokes.begin(), strokes.end());
  return out;
}

}  // namespace graph
