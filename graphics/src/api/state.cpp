// The state object and the machinery of every call (state.h): the rule for
// calls made without graphics, failures left for GraphResult, the drawing
// settings as brushes, pens and colours on show, and the target of a call.
#include "api/state.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "surface/palette.h"
#include "surface/styles.h"

namespace graph {

// First of the static objects with a constructor: the program's own come after.
#if defined(__GNUC__)
__attribute__((init_priority(101)))
#endif
GraphState the_state;

void Fail(int16_t code, const char* format, ...) {
  std::array<char, 256> sentence{};
  va_list args;
  va_start(args, format);
  std::vsnprintf(sentence.data(), sentence.size(), format, args);
  va_end(args);
  GraphState& s = State();
  s.result = code;
  try {
    s.detail = sentence.data();
  } catch (const std::bad_alloc&) {  // the code says enough
    s.detail.clear();
  }
}

void Fail(const Status& failure, const CallCodes& codes) {
  GraphState& s = State();
  s.result = ResultCode(failure, codes);
  try {
    s.detail = failure.Why();
  } catch (const std::bad_alloc&) {  // the code says enough
    s.detail.clear();
  }
}

void WithoutGraphicsDo(Call call) {
  const WithoutGraphics& rule = kWithoutGraphics[static_cast<int>(call)];
  if (rule.result != GrOk) Fail(rule.result, "graphics are not open: call InitGraph first");
  if (!rule.ends_process) return;
  std::fputs("Error: Not in graphics mode (use InitGraph and test GraphResult afterwards)\n",
             stderr);
  std::fflush(stderr);
  std::exit(1);
}

Viewport WholeSurface(const GraphState& s) {
  const Surface& page = s.ActivePage();
  return Viewport{0, 0, page.width - 1, page.height - 1, true};
}

void ShowColours(GraphState& s) {
  Palette shown = s.palette.colours;
  // Index 0 is shown in the colour of the background colour's entry (the
  // background colour 0 is index 0's own entry), or in an exact colour.
  shown[kBackground] =
      IsExact(s.background) ? RgbOf(s.background) : s.palette.colours[s.background];
  if (shown == s.screen.colours) return;
  {
    const InCall in_call(s.screen.gate, ScreenGate::kEverything);
    s.screen.colours = shown;
  }
  s.nearest.reset();
  if (s.backend) s.backend->Recolour();
}

void ResetPalette(GraphState& s) {
  for (int i = 0; i < 256; ++i) s.palette.entries[i] = static_cast<int16_t>(i);
  s.palette.colours = DefaultPalette();
  s.background = Black;
  ShowColours(s);
}

void Recache(GraphState& s) {
  CallCache& c = s.cache;
  s.nearest.reset();  // the mode's colours may be others
  if (!s.open) {
    c = CallCache{};  // nothing to draw on: every pixel is outside
    return;
  }
  Surface& page = s.ActivePage();
  c.true_colour = page.true_colour;
  c.pixels = c.true_colour ? nullptr : page.pixels.data();
  c.width = c.true_colour ? 0 : page.width;
  c.height = c.true_colour ? 0 : page.height;
  c.x0 = s.viewport.x1;
  c.y0 = s.viewport.y1;
  c.clip = ViewportClip(s);
  c.ink_mask = static_cast<uint8_t>(s.MaxColour());
  c.watched = s.backend != nullptr && s.backend->Watched();
  c.pixel_apart = c.watched || c.true_colour;
}

uint8_t GraphState::NearestInk(uint32_t c) const {
  if (!nearest) nearest.emplace(screen.colours, mode.colours);
  const Rgb rgb = RgbOf(c);
  return (*nearest)(rgb.r, rgb.g, rgb.b);
}

Target ActiveTarget(Through through, Rect* changed) {
  GraphState& s = State();
  Surface& page = s.ActivePage();
  // A drawing's pixels are marked on the page's tiles where the pages are
  // watched; a read marks nothing.
  TileMarks* marks = changed != nullptr ? &s.screen.marks[s.active_page] : nullptr;
  if (through == Through::kWholePage)
    return Target(page, page.Whole(), 0, 0, WriteMode::kCopy, changed, marks);
  const WriteMode mode = through == Through::kViewportInWriteMode && s.write_mode == XORPut
                             ? WriteMode::kXor
                             : WriteMode::kCopy;
  return Target(page, s.cache.clip, s.cache.x0, s.cache.y0, mode, changed, marks);
}

}  // namespace graph
