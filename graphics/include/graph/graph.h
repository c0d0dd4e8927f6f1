// The Graph library: a classic-style 2D graphics API over an indexed surface.
//
// One drawing state lives inside the library; every operation below reads or
// changes it. Coordinates are pixels, (0, 0) is the top-left corner of the
// viewport (the whole surface unless SetViewPort says otherwise), x grows
// right and y down, and every line and bar includes both end points. Each
// operation leaves a result code that GraphResult() returns; an invalid
// argument leaves GrError and changes nothing. No operation throws (memory,
// a thread or a window that cannot be had is a result code).
//
// Without open graphics (before InitGraph, after CloseGraph or a failed
// InitGraph) every operation that changes pixels, text excepted, writes
// "Error: Not in graphics mode (use InitGraph and test GraphResult
// afterwards)" to standard error and ends the process with exit status 1;
// text draws nothing, and queries return zeros.
//
// Threads: the library is used from one thread at a time. A program that
// calls it from more than one thread orders the calls itself (a mutex, a
// thread's start or join); calls made at the same time on two threads are
// an error. One exception: while a thread waits in ReadKey or Delay, or
// polls KeyPressed (or the other input calls) in a loop, another thread may
// call CloseGraph. The wait ends at once, ReadKey returning Esc (27) and
// Delay returning early; CloseGraph returns once that thread has left the
// library, and frees nothing it still uses. From then on, until graphics
// open again, the thread that waited sees the window closed, as if its user
// had closed it: KeyPressed() and WindowClosed() are true and ReadKey()
// returns Esc at once, so that a loop waiting for a key ends. Drawing is
// not covered: a thread that may be drawing is stopped by the program before
// another closes graphics.
#pragma once

#if !defined(__cplusplus) || \
    (__cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#error "graph/graph.h needs C++17 or later: compile with -std=c++17 (or /std:c++17)"
#endif

#include <cstdint>
#include <string>
#include <string_view>

// Drivers. Detect asks DetectGraph/InitGraph to pick the best one.
enum GraphDrivers : int16_t {
  Detect = 0,
  DesktopDriver = 1,  // a window on the desktop
  MemoryDriver = 2,   // an offscreen surface, no window (see graph/offscreen.h)
};

// Result codes left by every operation; GraphErrorMsg gives each in words.
enum GraphErrors : int16_t {
  GrOk = 0,
  GrNoInitGraph = -1,
  GrNotDetected = -2,
  GrFileNotFound = -3,
  GrInvalidDriver = -4,
  GrNoLoadMem = -5,
  GrNoScanMem = -6,
  GrNoFloodMem = -7,
  GrFontNotFound = -8,
  GrNoFontMem = -9,
  GrInvalidMode = -10,
  GrError = -11,
  GrIOerror = -12,
  GrInvalidFont = -13,
  GrInvalidFontNum = -14,
};

// Colour values, as every call takes and gives them. A value below
// 0x01000000 is a palette index; SetColor and PutPixel reduce one above
// GetMaxColor() to the mode's colours (300 is 44 with 256 colours, 12 with
// 16), while the calls that check it (SetFillStyle, SetFillPattern,
// SetBkColor, FloodFill) refuse it as GrError. A value from 0x01000000 on
// is an exact colour, 0xRRGGBB in its low 24 bits: RGBColour makes one. In
// a 16- or 256-colour mode an exact colour draws the index whose colour on
// show is nearest, the least sum of squared differences of red, green and
// blue, index 0 counted as the background colour it is shown in, the lowest
// index of equals; it is looked for at each drawing call, so a palette
// changed between two calls is taken as it is then. SetBkColor shows index
// 0 in an exact colour itself. The queries give a setting back as it was
// set (GetColor, GetBkColor, GetFillSettings), a pixel as its index. In a
// true-colour mode an index draws the colour its entry has at that call
// (index 0 the background colour's), an exact colour itself; GetPixel,
// GetColor and GetBkColor give exact colours, GetMaxColor white.
constexpr uint32_t RGBColour(uint8_t r, uint8_t g, uint8_t b) {
  return 0x01000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// The sixteen classic colours; indices 16-255 exist in 256-colour modes.
enum Colors : uint16_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGray,
  DarkGray,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

enum FillPatterns : uint16_t {
  EmptyFill,
  SolidFill,
  LineFill,
  LtSlashFill,
  SlashFill,
  BkSlashFill,
  LtBkSlashFill,
  HatchFill,
  XHatchFill,
  InterLeaveFill,
  WideDotFill,
  CloseDotFill,
  UserFill,
};

enum LineStyles : uint16_t { SolidLn, DottedLn, CenterLn, DashedLn, UserBitLn };

enum LineWidths : uint16_t { NormWidth = 1, ThickWidth = 3 };

enum Fonts : uint16_t {
  DefaultFont,
  TriplexFont,
  SmallFont,
  SansSerifFont,
  GothicFont,
  ScriptFont,
  SimpleFont,
  TSCRFont,
  LCOMFont,
  EuroFont,
  BoldFont,
};

enum TextDirections : uint16_t { HorizDir = 0, VertDir = 1 };

// Horizontal: LeftText, CenterText, RightText. Vertical: BottomText, CenterText, TopText.
enum TextJustification : uint16_t {
  LeftText = 0,
  CenterText = 1,
  RightText = 2,
  BottomText = 0,
  TopText = 2
};

// SetUserCharSize's character size, as GetTextSettings reports it.
constexpr uint16_t UserCharSize = 0;

// What GetTextSettings reports: the font in use (DefaultFont when a stroked
// font failed to load), the direction, the character size (UserCharSize
// after SetUserCharSize) and the two justifications.
struct TextSettingsType {
  uint16_t font, direction, charsize, horiz, vert;
};

// How PutImage combines an image with the screen; CopyPut and XORPut are also
// the write modes of lines, rectangles and polylines.
enum PutOperations : uint16_t {
  CopyPut = 0,
  NormalPut = 0,
  XORPut = 1,
  OrPut = 2,
  AndPut = 3,
  NotPut = 4
};

struct PointType {
  int16_t x, y;
};
struct ViewPortType {
  int16_t x1, y1, x2, y2;
  bool clip;
};
struct ArcCoordsType {
  int16_t x, y, xstart, ystart, xend, yend;
};
struct LineSettingsType {
  uint16_t linestyle, pattern, thickness;
};
struct FillSettingsType {
  uint16_t pattern;
  uint32_t color;
};

// GetPalette and GetDefaultPalette: `size` entries (the mode's colours), each
// the default colour that index is shown in.
struct PaletteType {
  uint16_t size;
  int16_t colors[256];
};

constexpr bool ClipOn = true, ClipOff = false;

// Modes and lifetime. When DetectGraph finds no mode it sets `driver` to the
// result code (GrNotDetected, or GrError when the window's thread cannot start).
// InitGraph with DesktopDriver and no display to open is GrNotDetected too;
// GraphErrorDetail says why ("cannot open the display: DISPLAY is not set").
// InitGraph in a desktop mode returns once its window shows; a window that
// cannot be created is GrError, after a message box of the library's own has
// said why and the user has dismissed it (standard error holds the reason
// where no box can be shown).
void DetectGraph(int16_t& driver, int16_t& mode);
void InitGraph(int16_t& driver, int16_t& mode, std::string_view font_path);
void CloseGraph();
int16_t GraphResult();  // the last result code; reading it resets it to GrOk
// A driver's modes are numbered from 0. The open ones (0 without graphics):
int16_t GetGraphMode();  // the mode graphics are open in
int16_t GetMaxMode();    // the open driver's highest mode number
// 0 and the highest mode number of `driver`, open or not; -1, -1 for a
// driver that is unknown or has no mode now.
void GetModeRange(int16_t driver, int16_t& lo, int16_t& hi);
// A mode of the open driver as "WIDTHxHEIGHT N colours", e.g. "640x480 16
// colours"; "" and GrError for a mode it does not have, "" without graphics.
std::string GetModeName(int16_t mode);
std::string GetDriverName();  // "Desktop" or "Memory"; "" without graphics
// The colour count of a true-colour mode, for WindowMode and MemoryMode.
constexpr int32_t TrueColours = 16777216;
// The DesktopDriver mode number of a window whose client area is `width` x
// `height` page pixels, in `colours` 16, 256 or TrueColours; a side of 0 is
// that side of the maximized window's client area, and 0, 0 the maximized
// window itself. It works with InitGraph(DesktopDriver, ...) and SetGraphMode
// like the listed modes, and GetModeName names it ("1000x700 256 colours",
// "1600x981 16M colours"), yet it is none of 0 to GetMaxMode(). The window
// is shown at the largest whole scale that fits the work area; one larger
// than the work area at scale 1, the window system deciding what is visible.
// GrInvalidMode for a negative side or other colours. Works with or without
// graphics.
int16_t WindowMode(int16_t width, int16_t height, int32_t colours = 256);
// Switches the open driver to its mode `mode`: new pages, cleared, and every
// setting, the palette and the pages at their defaults (as InitGraph leaves
// them); a window takes the new mode's size and shows again after
// RestoreCrtMode. The window is a new one, a new start after the user closed
// the last: WindowClosed() is false again and keys typed in it are read
// (what the closed one left queued is gone). A mode the driver does not have
// is GrInvalidMode and no memory for the new pages GrNoLoadMem, both
// changing nothing. GrError when the new window could not be made: drawing
// then goes on, unseen.
void SetGraphMode(int16_t mode);
// Hides the window until SetGraphMode; graphics stay open and drawing goes
// on. Meanwhile nothing can be typed: as with no window, KeyPressed() is true
// and ReadKey() returns Esc at once (WindowClosed() stays false); keys
// queued before are read once SetGraphMode shows the window again.
void RestoreCrtMode();
// The viewport (the whole surface), the palette, the colours, the line, fill
// and text settings, the write mode and the aspect ratio to their defaults,
// and the current position to (0, 0). The pixels and the pages stay.
// Without graphics these three are GrNoInitGraph.
void GraphDefaults();

std::string GraphErrorMsg(int16_t code);  // "Unknown error" for a code that is none of the above
// One English sentence about the most recent failure, naming what was
// involved and why: "cannot open the display: DISPLAY is not set",
// "fonts/TRIP.CHR: no such file", "photo.png: truncated after 5012 of 88210
// bytes", "SetFillStyle: fill pattern 99 is none of 0 to 12"; file names as
// the program gave them. It is set with each failing result code and kept
// when GraphResult() resets the code, so it can be read right after that;
// empty when nothing has failed since the program started. Works with or
// without graphics.
std::string GraphErrorDetail();

// Drawing state. Coordinates count from the viewport's top-left corner.
void MoveTo(int16_t x, int16_t y);
void MoveRel(int16_t dx, int16_t dy);
void SetColor(uint32_t colour);
void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness);
void SetFillStyle(uint16_t pattern, uint32_t colour);
void SetFillPattern(const uint8_t (&rows)[8], uint32_t colour);  // selects UserFill
// Fonts 0-10 and the installed ones (another is GrInvalidFontNum); VertDir,
// or any other direction for HorizDir; size 0 counts as 1 and above 10 as 10.
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size);
void SetTextJustify(uint16_t horizontal, uint16_t vertical);
void SetWriteMode(uint16_t mode);  // CopyPut or XORPut: lines, rectangles and polylines
// Circles, arcs and pie slices are drawn with a vertical radius of radius * xasp / yasp.
void SetAspectRatio(uint16_t xasp, uint16_t yasp);

// The viewport, in surface coordinates; with clip on nothing is drawn outside it.
void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip);
void GetViewSettings(ViewPortType& viewport);
void ClearViewPort();  // the viewport in the background colour
void ClearDevice();    // the whole page in the background colour
// Pixels of index 0 are shown in the colour of palette entry `colour`, and
// follow that entry when it changes; SetBkColor(0) shows them in index 0's
// own entry again. An exact colour (RGBColour) shows them in that colour,
// whatever the palette. No pixel changes. Without graphics GrNoInitGraph.
// In a true-colour mode it sets the colour that clearing, pattern
// backgrounds and EmptyFill draw from then on; pixels already drawn keep
// theirs, as they do when the palette changes.
void SetBkColor(uint32_t colour);
// Character size UserCharSize: stroked fonts scaled by multx/divx across and
// multy/divy up; the built-in font draws at size 1. A div of 0 is GrError.
void SetUserCharSize(uint16_t multx, uint16_t divx, uint16_t multy, uint16_t divy);
// Registers a stroked-font file for SetTextStyle and returns its font number
// (11, 12, ...; the same name again gets its number again). The name is used
// as given, not under the font path, and the file is read when the font is
// first selected, with the failures SetTextStyle gives for fonts 1-10. A
// name that cannot be a file's (empty, or holding a NUL) or a 21st user font
// is GrError, and GrError is returned.
int16_t InstallUserFont(std::string_view file_name);

// Drawing. Straight lines follow the line style; curves are solid; filled
// shapes use the fill pattern and then draw their outline.
void LineTo(int16_t x, int16_t y);
void LineRel(int16_t dx, int16_t dy);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void PutPixel(int16_t x, int16_t y, uint32_t colour);
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawPoly(uint16_t n, const PointType* points);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top);
void FillPoly(uint16_t n, const PointType* points);
// Angles in whole degrees, counter-clockwise from three o'clock.
void Circle(int16_t x, int16_t y, uint16_t radius);
void Arc(int16_t x, int16_t y, int16_t stangle, int16_t endangle, uint16_t radius);
void Ellipse(int16_t x, int16_t y, int16_t stangle, int16_t endangle, uint16_t xradius,
             uint16_t yradius);
void FillEllipse(int16_t x, int16_t y, uint16_t xradius, uint16_t yradius);
void PieSlice(int16_t x, int16_t y, int16_t stangle, int16_t endangle, uint16_t radius);
void Sector(int16_t x, int16_t y, int16_t stangle, int16_t endangle, uint16_t xradius,
            uint16_t yradius);
// Fills the region around (x, y) with the fill pattern and colour. The
// border is the colour index `border` (an exact colour: the index it draws,
// nearest as the palette is now): the region is every pixel reached
// from (x, y) by steps up, down, left and right (never diagonally) without
// crossing a pixel of exactly that index, whatever colours the others have;
// so a closed outline drawn in `border` by any of the calls above holds it,
// even where its pixels touch only at their corners. The fill also stops at
// the viewport's edge with clipping on (the page's edge with it off). It
// fills nothing when (x, y) is of the border's index or outside the clip.
// An index above GetMaxColor() as border is GrError; GrNoFloodMem when the memory to
// keep track of the region runs out (what was filled by then stays). In a
// true-colour mode the border is the colour `border` draws in now (an
// index's entry, or the exact colour), and the fill stops at pixels of
// exactly that colour.
void FloodFill(int16_t x, int16_t y, uint32_t border);
void OutText(std::string_view text);
void OutTextXY(int16_t x, int16_t y,
               std::string_view text);  // OutText at (x, y); the position stays

// Images. GetImage stores the rectangle between two corners (in either order)
// as a 4-byte header, the width - 1 and then the height - 1 as 16-bit
// little-endian numbers, and then the pixels row by row: in a 16- or
// 256-colour mode one byte, the colour index, a pixel; in a true-colour mode
// 4 bytes, 0x00RRGGBB little-endian, a pixel, with the top bit of the
// header's width set. ImageSize gives the bytes that takes. The viewport does
// not limit what GetImage reads, and pixels outside the page are stored as 0.
// A rectangle wider than 32767 pixels, or whose bytes do not fit 32 bits
// (65536 x 65536, say), is refused: ImageSize gives 0 and both leave GrError.
// Without graphics ImageSize gives 0 and GetImage writes nothing.
uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer);
// Draws an image that GetImage stored with its top-left corner at (x, y),
// clipped like all drawing, combined with the page by `op` (PutOperations:
// NotPut draws the complement of each index within the mode's colours, or of
// each colour's 24 bits in true colour). Of `buffer` it reads the header and
// at most the pixels that it counts. Another `op`, or an image taken in a
// mode of the other kind (true colour or palette), is GrError, nothing drawn.
void PutImage(int16_t x, int16_t y, const void* buffer, uint16_t op);

// Image files. File names are UTF-8 on every platform (fonts' too).
// SaveImageFile writes the rectangle between two corners (viewport-relative,
// in either order, clipped to the page) of the active page, in the colours
// it is shown in, as a PNG or a BMP by the name's extension (.png or .bmp, in
// either case): with a palette in a 16- or 256-colour mode, in 24-bit colour
// exactly in a true-colour one. The file appears whole or not at all: it is written under a
// short name of its own in the same folder, then put in place of an old file
// of that name (which keeps its permissions), and on failure the old file
// stays as it was. So a file in a folder one cannot write to is not written,
// nor replaced; nor is an old file one cannot write to (marked read-only, or
// another user's). Something at the name that is no regular file (a pipe, a
// device, a folder) is refused at once, never opened. All these are GrIOerror,
// as is any other write that fails; GrError for another extension or a
// rectangle wholly off the page, GrNoInitGraph without graphics.
void SaveImageFile(std::string_view file_name, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Draws a PNG (palette, grey or RGB, with or without alpha, 8 or 16 bits) or
// a BMP (1, 4, 8, 24 or 32 bits, uncompressed or run-length encoded) with its
// top-left corner at (x, y), clipped like PutImage, each pixel in the index
// whose colour on show is nearest, or in its own colour exactly in a
// true-colour mode (opaque, whatever its alpha); pixels that are fully
// transparent (and those a BMP's runs skip) are left as they are. GrFileNotFound when there is
// no such file; GrIOerror, with nothing drawn, for one that cannot be read:
// corrupt, cut short, of another kind, or more than 16384 pixels on a side;
// a file of 2 GiB or more, larger than any such picture, is refused unread.
// GrNoLoadMem, with nothing drawn, for one whose pixels do not fit in memory.
void LoadImageFile(std::string_view file_name, int16_t x, int16_t y);
// The size of the picture in a PNG or BMP file, from its header alone, so
// that a program can place or refuse it before loading it: true, and
// `width` and `height` in pixels, also for a picture too large for
// LoadImageFile (up to 32767 on a side). False, `width` and `height`
// unchanged, with GrFileNotFound when there is no such file, and GrIOerror
// for one that is not a PNG or BMP file, whose header is cut short or wrong,
// or with a side above 32767 (GraphErrorDetail says which). Works with or
// without graphics.
bool ImageFileSize(std::string_view file_name, int16_t& width, int16_t& height);

// The palette: how each index is shown. A change shows at once on every pixel
// of that index, in the window too, with no pixel redrawn. Indices and
// colours run from 0 to GetMaxColor(); anything else is GrError. Without
// graphics the queries give zeros and the changes are GrNoInitGraph.
int16_t GetPaletteSize();  // the mode's colours: 16 or 256
// Entry i is i.
void GetDefaultPalette(PaletteType& palette);
// The default colour each index is shown in, or -1 for an index that
// SetRGBPalette gave a colour of its own. SetAllPalette takes -1 as "leave
// it as it is", so it takes back what GetPalette gave while nothing else
// changed; GetDefaultPalette's entries restore the default colours.
void GetPalette(PaletteType& palette);
// Index `index` is shown in default colour `colour`.
void SetPalette(uint16_t index, int16_t colour);
// The first `size` entries (at most GetPaletteSize()) at once; an entry of -1
// leaves that index as it is. One invalid entry changes nothing.
void SetAllPalette(const PaletteType& palette);
// Index `index` shown in the colour (r, g, b), each component 0-255.
void SetRGBPalette(uint16_t index, uint16_t r, uint16_t g, uint16_t b);

// Pages: every mode has two, 0 and 1. Drawing (and GetPixel) goes to the
// active page, the window shows the visual page; both are 0 after InitGraph.
// A window shows a page as it is at the end of a drawing call, never half
// drawn, and drawing on the page not on show changes nothing there. Another
// page than 0 or 1 is GrError; without graphics either is GrNoInitGraph.
void SetActivePage(uint16_t page);
void SetVisualPage(uint16_t page);

// Queries.
int16_t GetX();
int16_t GetY();
int16_t GetMaxX();
int16_t GetMaxY();
uint32_t GetMaxColor();
uint32_t GetColor();
uint32_t GetBkColor();
void GetLineSettings(LineSettingsType& settings);
void GetFillSettings(FillSettingsType& settings);
void GetFillPattern(uint8_t (&rows)[8]);
void GetAspectRatio(uint16_t& xasp, uint16_t& yasp);
void GetArcCoords(ArcCoordsType& coords);  // of the last Arc, Ellipse, PieSlice or Sector
uint32_t GetPixel(int16_t x, int16_t y);
int16_t TextWidth(std::string_view text);  // at most 32767; 0 without graphics
int16_t TextHeight(std::string_view text);
void GetTextSettings(TextSettingsType& settings);

// Interactive programs: keys, the mouse, time and the window. Keys and
// clicks come from the window graphics opened, while it has the focus (the
// console is not read); offscreen they come from PushKey and PushMouse
// (graph/offscreen.h). A program that never calls these behaves as if they
// were not there: keys in its window are queued and never read.
//
// The close rule: once the user has closed the window, KeyPressed() is true
// and ReadKey() returns Esc (27) at once, every time, so that a program
// waiting for a key can end; the program itself goes on. On Linux's own
// window system (X11, not the SDL2 build), a window whose display goes away
// (the X server ends, or the connection to it is cut) is closed the same
// way, whatever the program was doing. Offscreen, with
// nothing queued, ReadKey() returns Esc at once too (there is no window to
// type in) and KeyPressed() is false. Without graphics nothing is queued:
// KeyPressed() is false, ReadKey() returns Esc and the queries give zeros.
enum MouseButtons : uint16_t { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
enum MouseEventKind : uint16_t {
  MousePress = 1,
  MouseRelease = 2,
  MouseWheelUp = 3,
  MouseWheelDown = 4,
  MouseMove = 5  // only for PushMouse (graph/offscreen.h): never queued
};
struct MouseState {
  int16_t x, y;
  uint16_t buttons;
};
struct MouseEvent {
  uint16_t kind, button;
  int16_t x, y;
};

// True when a key is waiting; never waits.
bool KeyPressed();
// The next key, waiting for one without using the processor. An ordinary key
// is its character (with Shift and Caps Lock; Enter 13, Esc 27, Backspace 8,
// Tab 9, Ctrl+A to Ctrl+Z 1 to 26; a character outside ASCII as its byte in
// code page 437, or not at all). An extended key comes as two reads: '\0',
// then its code: F1-F10 59-68 (with Shift 84-93, Ctrl 94-103, Alt
// 104-113), F11/F12 133/134 (Shift 135/136, Ctrl 137/138, Alt 139/140),
// Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79, Down 80, PgDn 81, Ins
// 82, Del 83 (with Ctrl 119, 141, 132, 115, 116, 117, 145, 118, 146, 147),
// Shift+Tab 15, Alt+letter its scan code (Q-P 16-25, A-L 30-38, Z-M 44-50),
// Alt+1 to Alt+0 120-129. At least 256 keys are queued; a key is queued
// whole or not at all, and once one is dropped for want of room, the keys
// after it are dropped too until the program has read one, so that none
// overtakes it. An older key is never dropped.
char ReadKey();
// Whether the key with that PC scan code is held down now: an extended key
// by its unmodified code above, Esc 1, 1-9 and 0 2-11, Backspace 14, Tab 15,
// Q-P 16-25, Enter 28, Ctrl 29, A-L 30-38, Shift 42 (either), Z-M 44-50,
// Alt 56, Space 57. A key's release lets go of what its press set, whatever
// the modifiers are by then (keypad 7 pressed as Home and released after
// Num Lock was turned on lets go of Home).
bool KeyDown(uint8_t scan);
// Waits `ms` milliseconds, the window painted and its keys queued meanwhile;
// never returns early, but as soon as the user closes the window (and at
// once from then on, as ReadKey does), so that a program ends promptly
// whatever it waits for, or when another thread closes graphics meanwhile.
void Delay(uint16_t ms);
// Where the pointer last was over the window, in page pixels (the page's
// top-left is 0, 0, whatever the viewport), and the buttons held now.
void GetMouseState(MouseState& state);
// True and the oldest queued press, release or wheel step (button 0) with
// where it happened, in page pixels; false when none waits. Moves are not
// queued. At least 256 are queued; further ones are dropped.
bool GetMouseEvent(MouseEvent& event);
// Shows or hides the pointer over the window (shown by default).
void ShowMouse(bool shown);
// True once the user has closed the window; false offscreen.
bool WindowClosed();
// The window's title from now on (UTF-8); the default is "Graph window
// application". Without graphics GrNoInitGraph.
void SetWindowTitle(std::string_view title);
