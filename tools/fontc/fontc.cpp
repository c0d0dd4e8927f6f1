// fontc: turns a Hershey stroke-font file (.jhf) into a stroked-font (CHR) file.
//
//   fontc INPUT.jhf OUTPUT.CHR NAME FACTOR
//
// A .jhf file holds one glyph per record, in character order from the space.
// A record is columns 1-5 a glyph number, 6-8 the number of coordinate pairs
// (the first one included), then the pairs, two characters each, a value
// being the character's code minus the code of 'R'. The first pair is the
// glyph's left and right extent; " R" lifts the pen. A record may continue on
// the following lines.
//
// Coordinates there grow right and down; the baseline is the bottom of the
// capital H. The CHR font has y growing up from the baseline, x from the
// glyph's left extent, and every value multiplied by FACTOR and rounded, which
// is how each of our fonts gets its own size.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/stroked_font.h"

namespace {

struct Point {
  int x, y;
};

// One Hershey glyph: its extent and its pen strokes (each a polyline).
struct SourceGlyph {
  int left = 0, right = 0;
  std::vector<std::vector<Point>> lines;
};

int Value(char c) {
  return static_cast<unsigned char>(c) - 'R';
}

std::vector<SourceGlyph> ReadJhf(std::istream& in) {
  std::vector<SourceGlyph> glyphs;
  std::string line;
  int line_no = 0;
  auto next_line = [&]() -> bool {
    if (!std::getline(in, line)) return false;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  while (next_line()) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (line.size() < 8)
      throw std::runtime_error("short record at line " + std::to_string(line_no));
    int pairs = std::stoi(line.substr(5, 3));
    if (pairs < 1) throw std::runtime_error("empty record at line " + std::to_string(line_no));
    std::string body = line.substr(8);
    while (body.size() < 2 * static_cast<size_t>(pairs)) {
      if (!next_line()) throw std::runtime_error("record cut short at the end of the file");
      body += line;
    }
    SourceGlyph g{Value(body[0]), Value(body[1]), {}};
    bool pen_up = true;
    for (int i = 1; i < pairs; ++i) {
      char cx = body[2 * i], cy = body[2 * i + 1];
      if (cx == ' ' && cy == 'R') {
        pen_up = true;
        continue;
      }
      if (pen_up) g.lines.emplace_back();
      pen_up = false;
      g.lines.back().push_back({Value(cx), Value(cy)});
    }
    glyphs.push_back(std::move(g));
  }
  return glyphs;
}

// The vertical extent (top, bottom in source units, y down) of some glyphs.
std::optional<std::pair<int, int>> Extent(const std::vector<SourceGlyph>& glyphs,
                                          std::string_view chars) {
  std::optional<std::pair<int, int>> e;
  for (char c : chars) {
    size_t i = static_cast<size_t>(c - ' ');
    if (i >= glyphs.size()) continue;
    for (const auto& l : glyphs[i].lines)
      for (Point p : l) {
        if (!e) e = {p.y, p.y};
        e->first = std::min(e->first, p.y);
        e->second = std::max(e->second, p.y);
      }
  }
  return e;
}

int8_t Scaled(double v, double factor) {
  long r = std::lround(v * factor);
  if (r < -64 || r > 63) throw std::runtime_error("a coordinate does not fit in a CHR font");
  return static_cast<int8_t>(r);
}

graph::StrokedFont Convert(const std::vector<SourceGlyph>& source, const std::string& name,
                           double factor) {
  auto caps = Extent(source, "H");
  auto descenders = Extent(source, "gjpqy");
  if (!caps || !descenders) throw std::runtime_error("the font has no H or no descenders");
  const int base = caps->second;  // bottom of the H

  std::vector<graph::Glyph> glyphs;
  for (const SourceGlyph& s : source) {
    graph::Glyph g;
    long width = std::lround((s.right - s.left) * factor);
    if (width < 0 || width > 255) throw std::runtime_error("a width does not fit in a byte");
    g.width = static_cast<uint8_t>(width);
    for (const auto& l : s.lines)
      for (size_t i = 0; i < l.size(); ++i)
        g.strokes.push_back(
            {Scaled(l[i].x - s.left, factor), Scaled(base - l[i].y, factor), i > 0});
    // Leave the pen at the next glyph's origin, as standard glyphs do.
    g.strokes.push_back({Scaled(s.right - s.left, factor), 0, false});
    glyphs.push_back(std::move(g));
  }
  if (glyphs.size() > 256 - ' ') glyphs.resize(256 - ' ');
  graph::FontMetrics m{Scaled(base - caps->first, factor), 0,
                       Scaled(base - descenders->second, factor)};
  return graph::StrokedFont(name, ' ', std::move(glyphs), m);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: fontc INPUT.jhf OUTPUT.CHR NAME FACTOR\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const std::string name = argv[3];
    const double factor = std::stod(argv[4]);
    if (!(factor > 0)) throw std::runtime_error("FACTOR must be positive");
    graph::StrokedFont font = Convert(ReadJhf(in), name, factor);

    std::string source = argv[1];
    source = source.substr(source.find_last_of('/') + 1);
    auto bytes = graph::WriteStrokedFont(
        font, name + " stroked font 1.0, made from the Hershey font data in " + source +
                  " (see the README)");
    // Check what we wrote reads back as the same font.
    auto back = graph::ParseStrokedFont(bytes);
    if (!back.Ok() || !(*back.Value() == font))
      throw std::runtime_error("the written font does not read back: " + back.Error().Why());

    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "fontc: " << argv[1] << ": " << e.what() << "\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
