// The gallery's whole draw sequence: the cells in order, each in a viewport
// of its own. Coordinates in a cell's drawing count from its drawing area's
// top-left corner; the area is kAreaW x kAreaH pixels.
#include "gallery.h"

#include <graph/graph.h>

#include <iterator>
#include <string>

namespace gallery {

namespace {

constexpr int kColumns = 4, kCellW = 240, kCellH = 200, kGap = 10;
constexpr int kLabelH = 20;  // the label's band at the top of a cell
constexpr int kAreaW = kCellW - 2, kAreaH = kCellH - kLabelH - 1;

// Small filled dots mark points of interest.
void Dot(int x, int y, uint16_t colour) {
  SetFillStyle(SolidFill, colour);
  SetColor(colour);
  FillEllipse(static_cast<int16_t>(x), static_cast<int16_t>(y), 2, 2);
}

void Circles() {
  for (int r = 6, c = 0; r <= 78; r += 8, ++c) {
    SetColor(static_cast<uint16_t>(LightBlue + c % 6));
    Circle(85, 88, static_cast<uint16_t>(r));
  }
  // Radii 0 to 4, and thick ones.
  for (int r = 0; r <= 4; ++r)
    Circle(static_cast<int16_t>(175 + 12 * r), 18, static_cast<uint16_t>(r));
  SetColor(Yellow);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Circle(195, 75, 25);
  Circle(195, 140, 12);
}

void Arcs() {
  struct {
    int16_t start, end;
    uint16_t radius, colour;
  } const kArcs[] = {{0, 90, 28, Yellow},
                     {45, 200, 44, LightCyan},
                     {300, 60, 60, LightGreen},
                     {120, 400, 76, LightMagenta}};
  for (const auto& a : kArcs) {
    SetColor(a.colour);
    SetLineStyle(SolidLn, 0, a.radius == 60 ? ThickWidth : NormWidth);
    Arc(119, 92, a.start, a.end, a.radius);
    ArcCoordsType at{};
    GetArcCoords(at);
    SetLineStyle(DottedLn, 0, NormWidth);
    SetColor(DarkGray);
    Line(at.x, at.y, at.xstart, at.ystart);
    Line(at.x, at.y, at.xend, at.yend);
    Dot(at.xstart, at.ystart, LightGreen);
    Dot(at.xend, at.yend, LightRed);
  }
  Dot(119, 92, White);
}

void Ellipses() {
  SetColor(LightCyan);
  Ellipse(119, 88, 0, 360, 110, 30);
  Ellipse(119, 88, 0, 360, 30, 84);
  SetColor(Yellow);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Ellipse(119, 88, 30, 150, 80, 60);
  Ellipse(119, 88, 210, 330, 80, 60);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(White);
  SetFillStyle(CloseDotFill, LightRed);
  FillEllipse(55, 140, 40, 22);
  SetFillStyle(SolidFill, Green);
  FillEllipse(185, 40, 34, 20);
}

void PieSlices() {
  struct {
    int16_t start, end;
    uint16_t pattern, colour;
  } const kSlices[] = {{0, 70, SolidFill, Red},
                       {70, 160, HatchFill, LightBlue},
                       {160, 230, SlashFill, Green},
                       {230, 300, XHatchFill, Yellow},
                       {300, 340, InterLeaveFill, Magenta}};
  SetColor(White);
  for (const auto& s : kSlices) {
    SetFillStyle(s.pattern, s.colour);
    PieSlice(112, 92, s.start, s.end, 72);
  }
  // One slice taken out of the pie.
  SetFillStyle(WideDotFill, LightCyan);
  PieSlice(124, 87, 340, 360, 72);
}

void Sectors() {
  SetColor(White);
  SetFillStyle(SolidFill, Brown);
  Sector(119, 100, 0, 120, 108, 60);
  SetFillStyle(LtBkSlashFill, LightGreen);
  Sector(119, 100, 120, 250, 108, 60);
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetColor(Yellow);
  SetFillStyle(BkSlashFill, LightRed);
  Sector(119, 100, 250, 360, 108, 60);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(White);
  SetFillStyle(SolidFill, Blue);
  Sector(40, 30, 180, 90, 30, 18);  // through 0: three quarters
}

void Polygons() {
  // A star drawn point to point: its middle is outside by the even-odd rule.
  const PointType star[] = {{70, 10}, {112, 150}, {5, 62}, {135, 62}, {28, 150}};
  SetColor(White);
  SetFillStyle(SolidFill, LightRed);
  FillPoly(5, star);
  // A frame as one outline: the inner square, inside it twice, is a hole.
  const PointType frame[] = {{150, 30}, {228, 30},  {228, 150}, {150, 150}, {150, 30},
                             {170, 55}, {170, 125}, {208, 125}, {208, 55},  {170, 55}};
  SetColor(Yellow);
  SetFillStyle(HatchFill, LightCyan);
  FillPoly(10, frame);
}

void Bars3D() {
  struct {
    int16_t x, heights[3];
  } const kColumnsOfBars[] = {{20, {40, 30, 35}}, {95, {60, 25, 15}}, {170, {20, 45, 50}}};
  const uint16_t kLook[3][2] = {{SolidFill, Blue}, {SlashFill, LightGreen}, {CloseDotFill, Yellow}};
  SetColor(White);
  for (const auto& c : kColumnsOfBars) {
    int16_t bottom = 165;
    for (int i = 0; i < 3; ++i) {
      SetFillStyle(kLook[i][0], kLook[i][1]);
      const auto top = static_cast<int16_t>(bottom - c.heights[i]);
      Bar3D(c.x, top, static_cast<int16_t>(c.x + 45), bottom, 12,
            i == 2);  // only the last has its top
      bottom = top;
    }
  }
  SetColor(DarkGray);
  Line(5, 166, 232, 166);
}

void FloodFills() {
  SetColor(White);
  Circle(80, 90, 62);
  Rectangle(95, 30, 220, 150);
  Line(10, 90, 140, 90);
  Ellipse(170, 120, 0, 360, 30, 15);
  SetFillStyle(HatchFill, LightBlue);
  FloodFill(60, 60, White);
  SetFillStyle(SolidFill, Red);
  FloodFill(120, 60, White);
  SetFillStyle(SlashFill, Yellow);
  FloodFill(180, 50, White);
  SetFillStyle(InterLeaveFill, Green);
  FloodFill(60, 110, White);
  SetFillStyle(SolidFill, Magenta);
  FloodFill(170, 120, White);
}

void RubberBand() {
  SetFillStyle(InterLeaveFill, Blue);
  Bar(0, 0, kAreaW - 1, kAreaH - 1);
  SetFillStyle(SolidFill, Brown);
  Bar(60, 50, 180, 130);
  SetWriteMode(XORPut);
  SetColor(Yellow);
  // Dragged from (20, 160): each band is drawn, then drawn again to take it away.
  for (int i = 1; i <= 6; ++i) {
    const auto x = static_cast<int16_t>(20 + 30 * i), y = static_cast<int16_t>(160 - 22 * i);
    Rectangle(20, 160, x, y);
    if (i < 6) Rectangle(20, 160, x, y);
  }
  // A fan of lines: where two cross, the crossing pixel changes twice.
  SetColor(LightCyan);
  for (int i = 0; i < 7; ++i) Line(230, 170, static_cast<int16_t>(10 + 30 * i), 8);
  SetWriteMode(CopyPut);
}

void Clipping() {
  // A viewport inside the cell's own, clip on; its edge drawn around it.
  ViewPortType cell{};
  GetViewSettings(cell);
  SetColor(DarkGray);
  SetLineStyle(DottedLn, 0, NormWidth);
  Rectangle(39, 29, 201, 151);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetViewPort(static_cast<int16_t>(cell.x1 + 40), static_cast<int16_t>(cell.y1 + 30),
              static_cast<int16_t>(cell.x1 + 200), static_cast<int16_t>(cell.y1 + 150), ClipOn);
  SetFillStyle(XHatchFill, LightGreen);
  SetColor(White);
  FillEllipse(0, 0, 70, 50);
  SetColor(Yellow);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Circle(150, 110, 45);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetColor(LightCyan);
  for (int i = 0; i < 8; ++i)
    Line(static_cast<int16_t>(-40 + 30 * i), -20, static_cast<int16_t>(20 + 25 * i), 150);
  SetFillStyle(SolidFill, LightRed);
  SetColor(White);
  PieSlice(80, 130, 20, 160, 40);
}

void UserSizedFont() {
  // One stroked font scaled by SetUserCharSize: evenly, wide and low, narrow and tall.
  struct {
    uint16_t multx, divx, multy, divy;
    int16_t x, y;
    uint16_t colour;
    const char* text;
  } const kSizes[] = {{1, 2, 1, 2, 8, 4, LightGray, "Abc 1/2"},
                      {1, 1, 1, 1, 8, 24, White, "Abc 1/1"},
                      {2, 1, 1, 2, 8, 72, LightCyan, "Wide"},
                      {1, 2, 2, 1, 175, 4, Yellow, "Up"},
                      {3, 2, 3, 2, 8, 104, LightGreen, "Abc"}};
  SetTextStyle(TriplexFont, HorizDir, UserCharSize);
  for (const auto& k : kSizes) {
    SetUserCharSize(k.multx, k.divx, k.multy, k.divy);
    SetColor(k.colour);
    OutTextXY(k.x, k.y, k.text);
  }
}

void UserInstalledFont() {
  // A font file of the program's own, registered under the next free number.
  const int16_t font = InstallUserFont("FRAK.CHR");
  const auto number = static_cast<uint16_t>(font);
  SetColor(LightMagenta);
  SetTextStyle(number, HorizDir, 4);
  OutTextXY(8, 10, "Fraktur");
  SetColor(White);
  SetTextStyle(number, HorizDir, 2);
  OutTextXY(8, 70, "InstallUserFont");
  SetColor(Yellow);
  SetTextStyle(number, VertDir, 2);
  OutTextXY(228, 60, "upward");
  SetColor(DarkGray);
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(8, 165, ("font " + std::to_string(font) + ": FRAK.CHR").c_str());
}

struct Cell {
  const char* label;
  void (*draw)();
};

// The cells, left to right, top to bottom.
constexpr Cell kCells[] = {
    {"Circle", Circles},
    {"Arc, GetArcCoords", Arcs},
    {"Ellipse, FillEllipse", Ellipses},
    {"PieSlice", PieSlices},
    {"Sector", Sectors},
    {"FillPoly, even-odd", Polygons},
    {"Bar3D, stacked", Bars3D},
    {"FloodFill", FloodFills},
    {"XOR rubber band", RubberBand},
    {"SetViewPort, clipping", Clipping},
    {"SetUserCharSize", UserSizedFont},
    {"InstallUserFont", UserInstalledFont},
};

// The settings every cell starts from.
void Defaults() {
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), ClipOn);
  SetColor(White);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetFillStyle(SolidFill, White);
  SetWriteMode(CopyPut);
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(LeftText, TopText);
}

}  // namespace

void DrawGallery() {
  for (int i = 0; i < static_cast<int>(std::size(kCells)); ++i) {
    const auto x = static_cast<int16_t>(kGap + i % kColumns * (kCellW + kGap));
    const auto y = static_cast<int16_t>(kGap + i / kColumns * (kCellH + kGap));
    Defaults();
    SetColor(DarkGray);
    Rectangle(x, y, static_cast<int16_t>(x + kCellW - 1), static_cast<int16_t>(y + kCellH - 1));
    SetColor(White);
    MoveTo(static_cast<int16_t>(x + 6), static_cast<int16_t>(y + 6));
    OutText(kCells[i].label);
    SetViewPort(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + kLabelH),
                static_cast<int16_t>(x + kCellW - 2), static_cast<int16_t>(y + kCellH - 2), ClipOn);
    kCells[i].draw();
  }
  Defaults();
}

}  // namespace gallery
