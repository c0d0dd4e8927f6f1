// The public API: the palette and the background colour. Both only change
// how indices are shown, never a pixel: the state keeps the palette as set
// (PaletteSettings), and the colours on show follow from it and from the
// background colour, and a window repaints at once.
#include <algorithm>

#include "api/state.h"
#include "graph/graph.h"
#include "surface/palette.h"

namespace graph {

namespace {

// A default colour that the mode has: 0 to GetMaxColor.
bool IsColour(const GraphState& s, int colour) {
  return colour >= 0 && colour <= s.MaxColour();
}

// Index `index` shows default colour `colour`.
void SetEntry(GraphState& s, int index, int16_t colour) {
  s.palette.entries[index] = colour;
  s.palette.colours[index] = DefaultPalette()[colour];
}

}  // namespace

}  // namespace graph

using graph::State;

int16_t GetPaletteSize() {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  return static_cast<int16_t>(State().PaletteSize());
}

// Entries beyond the mode's colours are 0.
void GetDefaultPalette(PaletteType& palette) {
  palette = PaletteType{};
  if (!graph::Open(graph::Call::kQuery)) return;
  const auto& s = State();
  palette.size = static_cast<uint16_t>(s.PaletteSize());
  for (int i = 0; i < s.PaletteSize(); ++i) palette.colors[i] = static_cast<int16_t>(i);
}

void GetPalette(PaletteType& palette) {
  palette = PaletteType{};
  if (!graph::Open(graph::Call::kQuery)) return;
  const auto& s = State();
  palette.size = static_cast<uint16_t>(s.PaletteSize());
  std::copy_n(s.palette.entries.begin(), s.PaletteSize(), palette.colors);
}

void SetPalette(uint16_t index, int16_t colour) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  if (index > s.MaxColour() || !graph::IsColour(s, colour))
    return graph::Fail(GrError, "SetPalette: index %u or colour %d is above the mode's %u", index,
                       colour, s.MaxColour());
  graph::SetEntry(s, index, colour);
  graph::ShowColours(s);
}

// Takes the first `size` entries (at most the mode's colours); every one must
// be a colour of the mode or -1, else nothing changes. -1 leaves an entry as
// it is: GetPalette's kOwnColour is -1, so what GetPalette gave is taken back.
void SetAllPalette(const PaletteType& palette) {
  static_assert(graph::kOwnColour == -1);
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  const int n = std::min<int>(palette.size, s.PaletteSize());
  for (int i = 0; i < n; ++i)
    if (palette.colors[i] != -1 && !graph::IsColour(s, palette.colors[i]))
      return graph::Fail(GrError, "SetAllPalette: entry %d, colour %d, is above the mode's %u", i,
                         palette.colors[i], s.MaxColour());
  for (int i = 0; i < n; ++i)
    if (palette.colors[i] != -1) graph::SetEntry(s, i, palette.colors[i]);
  graph::ShowColours(s);
}

void SetRGBPalette(uint16_t index, uint16_t r, uint16_t g, uint16_t b) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  if (index > s.MaxColour())
    return graph::Fail(GrError, "SetRGBPalette: index %u is above the mode's %u", index,
                       s.MaxColour());
  if (r > 255 || g > 255 || b > 255)
    return graph::Fail(GrError, "SetRGBPalette: (%u, %u, %u) has a part above 255", r, g, b);
  s.palette.entries[index] = graph::kOwnColour;
  s.palette.colours[index] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                              static_cast<uint8_t>(b)};
  graph::ShowColours(s);
}

void SetBkColor(uint32_t colour) {
  if (!graph::Open(graph::Call::kSetting)) return;  // InitGraph sets it to its default
  auto& s = State();
  if (!s.TakesColour(colour))
    return graph::Fail(GrError, "SetBkColor: colour %u is above the mode's %u", colour,
                       s.MaxColour());
  s.background = colour;
  graph::ShowColours(s);
}

// As set; in true colour the colour it is, an index's entry as the palette is.
uint32_t GetBkColor() {
  if (!graph::Open(graph::Call::kQuery)) return 0;
  const auto& s = State();
  if (s.TrueColour()) return graph::kExactColour | s.TrueInk(graph::kBackground);
  return s.background;
}
