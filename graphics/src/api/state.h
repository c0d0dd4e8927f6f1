// The library's one state object, everything a call reads or changes, and
// the machinery every public call is made of: the rule for a call made
// without graphics, the result code a failure leaves, and a drawing call's
// set-up. Every file of api/ builds on this one (state.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "api/result_codes.h"
#include "backend/backend.h"
#include "base/status.h"
#include "graph/graph.h"
#include "surface/palette.h"
#include "surface/styles.h"
#include "surface/surface.h"
#include "surface/target.h"
#include "text/font.h"
#include "text/font_files.h"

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
  uint32_t colour = 0;   // set to the mode's highest colour by InitGraph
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
// background colour's entry (ShowColours below).
struct PaletteSettings {
  std::array<int16_t, 256> entries{};
  Palette colours{};
};

// GetPalette's value for an index that SetRGBPalette gave a colour of its own.
inline constexpr int16_t kOwnColour = -1;

// Colour values from this one on are exact colours, 0xRRGGBB in the low 24
// bits (RGBColour); those below are palette indices.
inline constexpr uint32_t kExactColour = 0x01000000;
inline constexpr bool IsExact(uint32_t colour) {
  return colour >= kExactColour;
}

// What every call needs of the state that changes only when the state does:
// worked out again by Recache whenever graphics open or close, the mode,
// the active page, the viewport or the back end change, never per call.
struct CallCache {
  // A palette page's pixels, row by row, and its size; none while graphics
  // are closed, nor on a true-colour page, whose pixels PutPixel and
  // GetPixel take apart (PutPixelApart, GetPixelApart).
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int x0 = 0, y0 = 0;    // the viewport's origin on it
  Rect clip;             // what drawing may change of it: ViewportClip
  uint8_t ink_mask = 0;  // a colour value reduced to what the page holds
  // Whether anything but the drawing thread reads the pages: then a drawing
  // call goes through the Screen's gate, marks its tiles and tells the back
  // end; in memory none of that is needed, and none of it is done.
  bool watched = false;
  bool true_colour = false;  // the active page holds 0x00RRGGBB
  // PutPixel's pixels go the way apart: watched pages, or true colour.
  bool pixel_apart = false;
};

struct GraphState {
  bool open = false;
  int16_t result = 0;
  std::string detail;  // the sentence of the most recent failure, for GraphErrorDetail
  // The window sizes WindowMode numbered, from kFirstWindowMode on
  // (screen_modes.h): sides of 0 stand for the maximized window's.
  std::vector<Mode> window_modes;
  Driver* driver = nullptr;  // the driver graphics were last opened with
  int16_t mode_number = 0;   // and its mode: the number of `mode` (FindMode)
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
  uint32_t colour = 15;
  uint32_t background = 0;  // the palette entry index 0 is shown in, or an exact colour
  PaletteSettings palette;
  uint16_t xasp = 10000, yasp = 10000;  // circles are drawn xasp/yasp as tall as wide
  ArcEnds arc;
  LineSettings line;
  FillSettings fill;
  uint8_t user_fill[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  TextSettings text;
  FontFiles fonts;  // the font files registered and read so far; kept until the process ends
  CallCache cache;
  // The index each exact colour asked for draws in, nearest among the
  // colours on show, kept until they change (ShowColours, Recache).
  mutable std::optional<NearestColours> nearest;

  Surface& ActivePage() { return screen.pages[active_page]; }
  const Surface& ActivePage() const { return screen.pages[active_page]; }
  // The palette's entries: the mode's colours, 256 in a true-colour mode.
  int PaletteSize() const { return mode.colours < 256 ? mode.colours : 256; }
  uint16_t MaxColour() const { return static_cast<uint16_t>(PaletteSize() - 1); }
  bool TrueColour() const { return mode.colours == TrueColours; }
  // GetMaxColor's value: the highest index, or in true colour white.
  uint32_t MaxColourValue() const {
    return TrueColour() ? RGBColour(255, 255, 255) : uint32_t{MaxColour()};
  }
  // Whether a value is a colour the checking setters take: an index of the
  // mode, or an exact colour.
  bool TakesColour(uint32_t c) const { return c <= MaxColour() || IsExact(c); }
  // A colour value as the page holds it, once per drawing call: on a palette
  // page an index reduced to the mode's colours, an exact colour the
  // nearest on show now (NearestInk, out of the way of the indices' path);
  // on a true-colour page 0x00RRGGBB (TrueInk).
  uint32_t Ink(uint32_t c) const {
    if (cache.true_colour) [[unlikely]]
      return TrueInk(c);
    if (!IsExact(c)) [[likely]]
      return c & cache.ink_mask;
    return NearestInk(c);
  }
  uint8_t NearestInk(uint32_t c) const;
  // An exact colour's own 24 bits; an index the colour its entry shows now,
  // index 0 the background colour.
  uint32_t TrueInk(uint32_t c) const {
    if (IsExact(c)) return c & 0xFFFFFF;
    return PackedRgb(screen.colours[c & 0xFF]);
  }
  // A value the page holds as the queries give it: an index as it is, a
  // true-colour pixel as an exact colour.
  uint32_t AsColour(uint32_t value) const {
    return cache.true_colour ? kExactColour | value : value;
  }
};

// The one state object (state.cpp), made before any static object of the
// program's own, so that a call from a constructor of one finds it made,
// and reached without a check that it is.
extern GraphState the_state;
inline GraphState& State() {
  return the_state;
}

// --- What a call leaves for GraphResult --------------------------------------

// A failure the call found itself (an argument out of range): `code`, and
// its sentence, printf-style, saying what was out of range ("SetFillStyle:
// fill pattern 99 is none of 0 to 12"). Saying it takes no memory but the
// sentence's own: without that, the code says enough.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void Fail(int16_t code, const char* format, ...);
// A failure of a step below: its result code by `codes` (result_codes.h),
// and its sentence.
void Fail(const Status& failure, const CallCodes& codes);

// Runs a part of a call that allocates, starts the window's thread or makes
// its window, and returns its Status (`body` returns one, or nothing). What
// it throws ends here as a Status: no exception leaves the library. Memory
// that runs out is kNoMemory; a thread or a window that could not be made
// (std::system_error), kSystem.
template <typename Body>
Status Guarded(Body&& body) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
      body();
      return {};
    } else {
      return body();
    }
  } catch (const std::bad_alloc&) {
    return Status(Failure::kNoMemory, "out of memory");
  } catch (const std::exception& e) {
    return Status(Failure::kSystem, e.what());
  }
}

// Guarded, its failure left for GraphResult, memory's as `no_memory`; true
// when nothing failed.
template <typename Body>
bool Attempt(int16_t no_memory, Body&& body) noexcept {
  const Status failure = Guarded(body);
  if (failure.Ok()) return true;
  Fail(failure, CallCodes{no_memory});
  return false;
}

// --- Calls made without graphics ------------------------------------------------

// What a call does while graphics are not open, by its kind; Open() is the
// one place that applies it:
//   drawing (every call that changes pixels, text aside) is a programming
//   error the library does not survive: it says so on standard error and
//   ends the process with status 1;
//   text draws nothing;
//   settings change nothing and leave GrNoInitGraph;
//   queries answer zeros.
// The lifetime calls (DetectGraph, InitGraph, CloseGraph, GraphResult,
// GraphErrorMsg), GetModeRange, MemoryMode and InstallUserFont work with or
// without graphics.
enum class Call : uint8_t { kDrawing, kText, kSetting, kQuery };
struct WithoutGraphics {
  bool ends_process;
  int16_t result;  // left for GraphResult; GrOk leaves it as it was
};
inline constexpr WithoutGraphics kWithoutGraphics[] = {
    {true, GrOk},            // kDrawing
    {false, GrOk},           // kText
    {false, GrNoInitGraph},  // kSetting
    {false, GrOk},           // kQuery
};

// Does what kWithoutGraphics says for `call`, graphics being closed.
void WithoutGraphicsDo(Call call);
// True when graphics are open; otherwise does what kWithoutGraphics says
// for `call`, and returns false.
inline bool Open(Call call) {
  if (State().open) [[likely]]
    return true;
  WithoutGraphicsDo(call);
  return false;
}

// --- The drawing settings as the layers below take them -----------------------

// The background is index 0: SetBkColor changes the colour it is shown in,
// so everything painted in the background follows it on a palette page; a
// true-colour page takes the background colour as it is when painted.
inline constexpr uint8_t kBackground = 0;

// The viewport covering the whole surface, clipping on.
Viewport WholeSurface(const GraphState& s);

// Brings the colours on show, screen.colours, in line with the palette and
// the background colour, and tells the back end when they changed.
void ShowColours(GraphState& s);
// The default palette (entry i the default colour i) and background colour
// (0), shown.
void ResetPalette(GraphState& s);

// The fill settings as a brush: pattern bits in the fill colour, the rest in the background.
inline Brush FillBrush(const GraphState& s) {
  const Pattern& pattern = s.fill.pattern == UserFill ? s.user_fill : kFillPatterns[s.fill.pattern];
  return Brush{pattern, s.Ink(s.fill.colour), s.Ink(kBackground)};
}
// The line settings and the drawing colour as a pen.
inline Pen LinePen(const GraphState& s) {
  return Pen{s.line.mask, s.line.thickness, s.Ink(s.colour)};
}

// --- A drawing call ----------------------------------------------------------------

// What a call draws through, or reads through: the active page seen through
// the viewport (its clip, its origin), in copy mode or in the write mode
// (lines, rectangles and polylines follow it); or the whole active page,
// origin at its corner.
enum class Through : uint8_t { kViewport, kViewportInWriteMode, kWholePage };

// The target of that; the box of what is drawn through it goes to `changed`
// when one is given.
Target ActiveTarget(Through through, Rect* changed = nullptr);

// What the viewport lets a call change of the active page, in page
// coordinates: the viewport when clipping is on, else the whole page.
inline Rect ViewportClip(GraphState& s) {
  const Viewport& v = s.viewport;
  const Rect page = s.ActivePage().Whole();
  return v.clip ? Rect{v.x1, v.y1, v.x2, v.y2}.Intersect(page) : page;
}

// Works the state's CallCache out again from the state: after anything it
// is made of changed.
void Recache(GraphState& s);

// Tells the back end that `changed` of the visual page changed, when the
// Screen's `tell` asks for it.
inline void TellBackend(GraphState& s, const Rect& changed) {
  const graph::Tell tell = s.screen.tell.load(std::memory_order_relaxed);
  if (tell == graph::Tell::kNever) return;
  if (tell == graph::Tell::kNextCall)
    s.screen.tell.store(graph::Tell::kNever, std::memory_order_relaxed);
  s.backend->Present(changed);
}

// How a drawing call is made: whether it may be made without graphics (text
// draws nothing then; any other drawing call ends the process), what it
// draws through, and the code it leaves when memory runs out.
struct Drawing {
  Call call = Call::kDrawing;
  Through through = Through::kViewport;
  int16_t no_memory = GrNoLoadMem;
};

// draw(target) on the target `through` says, its box of what changed going
// to `changed` when one is given. A drawing that can fail returns its Status,
// and runs guarded, its failure left for GraphResult; one that cannot (it
// takes no memory) returns nothing.
template <typename Draw>
void DrawOnTarget(const Drawing& how, Rect* changed, Draw& draw) {
  if constexpr (std::is_void_v<std::invoke_result_t<Draw&, Target&>>) {
    Target target = ActiveTarget(how.through, changed);
    draw(target);
  } else {
    Attempt(how.no_memory, [&] {
      Target target = ActiveTarget(how.through, changed);
      return draw(target);
    });
  }
}

// Every drawing call: draw(target) on the target `how` says (DrawOnTarget).
// Where the pages are watched it runs inside the Screen's gate, its pixels
// marked in the page's tiles; the box of what it changed goes to the back
// end as it ends, when it lies on the visual page and the back end asked to
// hear of it: so a window repaints that much and no more, and drawing on the
// hidden page repaints nothing. In memory it just draws.
template <typename Draw>
void DrawingCall(const Drawing& how, Draw&& draw) {
  if (!Open(how.call)) return;
  GraphState& s = State();
  if (!s.cache.watched) return DrawOnTarget(how, nullptr, draw);
  Rect changed;
  {
    const InCall in_call(s.screen.gate, s.active_page);
    DrawOnTarget(how, &changed, draw);
  }
  if (!changed.Empty() && s.active_page == s.screen.visual) TellBackend(s, changed);
}

}  // namespace graph
