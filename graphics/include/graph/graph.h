// The Graph library: a classic-style 2D graphics API over an indexed surface.
//
// One drawing state lives inside the library; every operation below reads or
// changes it. Coordinates are pixels, (0, 0) is the top-left of the surface,
// x grows right and y down, and every line and bar includes both end points.
// Each operation leaves a result code that GraphResult() returns; no operation
// throws (memory, a thread or a window that cannot be had is a result code).
//
// Without open graphics (before InitGraph, after CloseGraph or a failed
// InitGraph) Bar and LineTo write "Error: Not in graphics mode (use InitGraph
// and test GraphResult afterwards)" to standard error and end the process with
// exit status 1; OutText draws nothing; every other operation works on the
// settings as usual, and GetPixel returns 0.
#pragma once

#include <cstdint>
#include <string_view>

// Drivers. Detect asks DetectGraph/InitGraph to pick the best one.
enum GraphDrivers : int16_t {
  Detect = 0,
  DesktopDriver = 1,  // a window on the desktop
  MemoryDriver = 2,   // an offscreen surface, no window (see graph/offscreen.h)
};

// Result codes left by every operation.
enum GraphErrors : int16_t {
  GrOk = 0,
  GrNotDetected = -2,
  GrNoLoadMem = -5,  // no memory for the surface
  GrFontNotFound = -8,
  GrNoFontMem = -9,  // no memory to read a font file
  GrInvalidMode = -10,
  GrError = -11,
  GrInvalidFont = -13,
  GrInvalidFontNum = -14,
};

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

// Modes and lifetime. When DetectGraph finds no mode it sets `driver` to the
// result code (GrNotDetected, or GrError when the window's thread cannot start).
// InitGraph in a desktop mode returns once its window shows; a window that
// cannot be created is GrError, after a message box of the library's own has
// said why and the user has dismissed it (standard error holds the reason
// where no box can be shown).
void DetectGraph(int16_t& driver, int16_t& mode);
void InitGraph(int16_t& driver, int16_t& mode, std::string_view font_path);
void CloseGraph();
int16_t GraphResult();  // the last result code; reading it resets it to GrOk

// Drawing state.
void MoveTo(int16_t x, int16_t y);
void SetColor(uint16_t colour);
void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t thickness);
void SetFillStyle(uint16_t pattern, uint16_t colour);
void SetFillPattern(const uint8_t (&rows)[8], uint16_t colour);  // selects UserFill
// Fonts 0-10 and the installed ones; size 0 counts as 1 and above 10 as 10.
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t size);
void SetTextJustify(uint16_t horizontal, uint16_t vertical);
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

// Drawing. LineTo and Bar without open graphics end the process (see the top).
void LineTo(int16_t x, int16_t y);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void OutText(std::string_view text);
void OutTextXY(int16_t x, int16_t y,
               std::string_view text);  // OutText at (x, y); the position stays

// Queries.
int16_t GetX();
int16_t GetY();
int16_t GetMaxX();
int16_t GetMaxY();
uint16_t GetMaxColor();
uint16_t GetColor();
uint16_t GetPixel(int16_t x, int16_t y);
int16_t TextWidth(std::string_view text);  // at most 32767; 0 without graphics
int16_t TextHeight(std::string_view text);
void GetTextSettings(TextSettingsType& settings);
