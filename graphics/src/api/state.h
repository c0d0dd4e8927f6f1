// The library's one state object: everything a drawing call reads or changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "surface/surface.h"
#include "text/font_files.h"
#include "text/text.h"

namespace graph {

struct Point {
  int x = 0;
  int y = 0;
};

struct LineSettings {
  uint16_t style = 0;      // SolidLn
  uint16_t mask = 0xFFFF;  // bit 15 is the pixel at x (or y) divisible by 16
  uint16_t thickness = 1;  // 1 or 3
};

struct FillSettings {
  uint16_t pattern = 1;  // SolidFill
  uint16_t colour = 0;   // set to the mode's highest colour by InitGraph
};

struct TextSettings {
  uint16_t font = 0;                  // DefaultFont, or the number of the stroked font in use
  const Font* face = &BuiltinFont();  // that font, measured and drawn through
  Direction direction = Direction::kHorizontal;
  CharSize size = CharSize::Standard(1);
  HorizontalJustify horizontal = HorizontalJustify::kLeft;
  VerticalJustify vertical = VerticalJustify::kTop;
};

// The viewport in page coordinates, corners included. Coordinates of drawing
// calls count from its top-left corner; with `clip` on nothing is drawn outside it.
struct Viewport {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool clip = true;
};

// The centre and the rounded end points of the last arc drawn, relative to the viewport.
struct ArcEnds {
  int x = 0, y = 0, xstart = 0, ystart = 0, xend = 0, yend = 0;
};

// The palette as the program set it, index by index: the default colour
// the index is shown in (what GetPalette reports, or kOwnColour) and the
// colour itself. What is shown, screen.colours, is this with index 0 in the
// background colour's entry (ShowColours in api.h).
struct PaletteSettings {
  std::array<int16_t, 256> entries{};
  Palette colours{};
};

// GetPalette's value for an index that SetRGBPalette gave a colour of its own.
inline constexpr int16_t kOwnColour = -1;

struct GraphState {
  bool open = false;
  int16_t result = 0;
  Driver* driver = nullptr;  // the driver graphics were last opened with
  int16_t mode_number = 0;   // and its mode: the number of `mode` among the driver's modes
  Mode mode;
  // The pages, the one on show and its colours: what the back end shows.
  Screen screen;
  int active_page = 0;  // the page drawing goes to
  std::shared_ptr<Backend> backend;
  InputQueue input;  // what the user does in the window (or PushKey offscreen)
  std::string font_path;

  Point position;  // relative to the viewport
  Viewport viewport;
  uint16_t write_mode = 0;  // CopyPut
  uint16_t colour = 15;
  uint16_t background = 0;  // the palette entry that index 0 is shown in
  PaletteSettings palette;
  uint16_t xasp = 10000, yasp = 10000;  // circles are drawn xasp/yasp as tall as wide
  ArcEnds arc;
  LineSettings line;
  FillSettings fill;
  uint8_t user_fill[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  TextSettings text;
  FontFiles fonts;  // the font files registered and read so far; kept until the process ends

  Surface& ActivePage() { return screen.pages[active_page]; }
  const Surface& ActivePage() const { return screen.pages[active_page]; }
  uint16_t MaxColour() const { return static_cast<uint16_t>(mode.colours - 1); }
  // A colour value reduced to what the surface can hold.
  uint8_t Ink(uint16_t c) const { return static_cast<uint8_t>(c & MaxColour()); }
};

GraphState& State();

}  // namespace graph
