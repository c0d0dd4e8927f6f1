// Draws offscreen through the installed library with every operation of its
// API and checks a pixel or a value of each. One section per part of the API,
// run in turn on one surface; a new part is a function and a line in
// kSections. Plain C++17, so that it builds with any compiler's default.
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Total of failed checks over the whole run. main compares it before and after each section to
// name the one at fault, and turns a nonzero total into exit status 1.
int failures = 0;

// Counts a failure and goes on, so one run reports all the wrong values. A later check that builds
// on the same drawing can therefore fail along with the first.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::printf("consumer: wrong %s\n", what);
    ++failures;
  }
}

// Pixels, lines, shapes, fills, viewports, the screen, the settings and their queries.
void Drawing() {
  // Bars, pixels and lines.
  SetFillStyle(HatchFill, 14);
  // The hatch puts colour 14 at the corner (0, 0), while (1, 1) falls in a gap that must show
  // colour 0.
  Bar(0, 0, 31, 15);
  Check(GetPixel(0, 0) == 14 && GetPixel(1, 1) == 0, "Bar");
  PutPixel(40, 2, 9);
  Check(GetPixel(40, 2) == 9, "PutPixel");
  // The pen goes from 40 to 42, then 10 to the right, so it ends at x 52 and the pixel at 47 lies
  // on the line. Line below has its own end points and must leave the pen at 52.
  MoveTo(40, 5);
  MoveRel(2, 0);
  LineRel(10, 0);
  Check(GetX() == 52 && GetPixel(47, 5) == 15, "MoveRel and LineRel");
  Line(40, 8, 60, 8);
  Check(GetX() == 52 && GetPixel(60, 8) == 15, "Line");
  Rectangle(64, 2, 80, 14);
  Check(GetPixel(64, 14) == 15 && GetPixel(70, 8) == 0, "Rectangle");
  const PointType zigzag[] = {{84, 2}, {90, 14}, {96, 2}};
  DrawPoly(3, zigzag);
  Check(GetPixel(90, 14) == 15, "DrawPoly");
  // Repeats the line drawn above in colour 15: 15 XOR 15 is 0, so it vanishes. CopyPut comes back
  // at once because the shapes that follow must overwrite, not combine.
  SetWriteMode(XORPut);
  Line(40, 8, 60, 8);
  SetWriteMode(CopyPut);
  Check(GetPixel(50, 8) == 0, "SetWriteMode");

  // Curves and filled shapes.
  Circle(20, 40, 10);
  Check(GetPixel(30, 40) == 15 && GetPixel(20, 40) == 0, "Circle");
  // Angles run counterclockwise from the right while y grows downwards, so the arc starts at (50 +
  // 10, 40) and ends at (50, 40 - 10).
  Arc(50, 40, 0, 90, 10);
  ArcCoordsType arc{};
  GetArcCoords(arc);
  Check(arc.xstart == 60 && arc.ystart == 40 && arc.xend == 50 && arc.yend == 30, "GetArcCoords");
  Ellipse(80, 40, 0, 360, 12, 6);
  Check(GetPixel(92, 40) == 15 && GetPixel(80, 34) == 15, "Ellipse");
  SetFillStyle(SolidFill, 4);
  FillEllipse(110, 40, 8, 5);
  Check(GetPixel(110, 40) == 4 && GetPixel(118, 40) == 15, "FillEllipse");
  // The slice fills the upper right quarter: (143, 42) is 3 right and 3 up from the centre, and
  // (137, 48) is the same step into the opposite quarter, which stays empty.
  PieSlice(140, 45, 0, 90, 12);
  Check(GetPixel(143, 42) == 4 && GetPixel(137, 48) == 0, "PieSlice");
  Sector(170, 45, 180, 270, 14, 8);
  Check(GetPixel(166, 47) == 4 && GetPixel(174, 43) == 0, "Sector");
  // The long side runs along x + y = 100. The point (15, 65) sums to 80 and is inside; (38, 88)
  // sums to 126 and is outside, though still within the bounding box.
  const PointType triangle[] = {{10, 60}, {40, 60}, {10, 90}};
  FillPoly(3, triangle);
  Check(GetPixel(15, 65) == 4 && GetPixel(38, 88) == 0, "FillPoly");
  // A depth of 6 moves the front's top right corner (70, 70) to (76, 64), which is the outline
  // pixel checked.
  Bar3D(50, 70, 70, 90, 6, true);
  Check(GetPixel(60, 80) == 4 && GetPixel(76, 64) == 15, "Bar3D");
  // This outline in colour 15 is the border that stops FloodFill, so it must be drawn first. The
  // point (100, 95) is 15 below the centre, beyond the radius of 12, and shows whether the fill
  // leaked.
  Circle(100, 80, 12);
  SetFillStyle(SolidFill, 2);
  FloodFill(100, 80, 15);
  Check(GetPixel(100, 80) == 2 && GetPixel(100, 95) == 0, "FloodFill");
  uint16_t xasp = 0, yasp = 0;
  // The vertical radius becomes 10 * 1 / 2 = 5, so the next circle's top is at 90 - 5 = 85 while
  // its right edge stays at 150.
  SetAspectRatio(1, 2);
  GetAspectRatio(xasp, yasp);
  Check(xasp == 1 && yasp == 2, "SetAspectRatio");
  Circle(140, 90, 10);  // half as tall as wide
  Check(GetPixel(140, 85) == 15 && GetPixel(150, 90) == 15, "Circle under an aspect ratio");

  // The viewport and the screen.
  SetViewPort(150, 100, 199, 119, ClipOn);
  ViewPortType view{};
  GetViewSettings(view);
  Check(view.x1 == 150 && view.y2 == 119 && view.clip, "GetViewSettings");
  Line(-10, 5, 100, 5);
  Check(GetPixel(0, 5) == 15 && GetPixel(-1, 5) == 0, "a line clipped to the viewport");
  ClearViewPort();
  Check(GetPixel(0, 5) == 0, "ClearViewPort");
  // Only the colour shown for entry 0 changes. Background pixels still hold 0, so the later
  // comparisons with 0 remain valid.
  SetBkColor(Blue);
  Check(GetBkColor() == Blue && GetSurfaceView().palette[0].b == 0xAA, "SetBkColor");

  // The settings as set.
  SetLineStyle(DashedLn, 0, ThickWidth);
  LineSettingsType line{};
  GetLineSettings(line);
  Check(line.linestyle == DashedLn && line.thickness == ThickWidth, "GetLineSettings");
  FillSettingsType fill{};
  GetFillSettings(fill);
  Check(fill.pattern == SolidFill && fill.color == 2, "GetFillSettings");
  const uint8_t rows[8] = {0x81, 0, 0, 0, 0, 0, 0, 0x18};
  SetFillPattern(rows, 3);
  uint8_t back[8] = {};
  GetFillPattern(back);
  Check(back[0] == 0x81 && back[7] == 0x18, "GetFillPattern");
  Check(GetColor() == White, "GetColor");
  Check(GraphErrorMsg(GrNoFloodMem) != GraphErrorMsg(GrError) &&
            GraphErrorMsg(1234) == std::string("Unknown error"),
        "GraphErrorMsg");

  ClearDevice();
  Check(GetPixel(0, 0) == 0 && GetX() == 0, "ClearDevice");
}

void Images() {
  // Drawing leaves a viewport of 50 by 20 pixels; the coordinates below need the whole screen.
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), ClipOn);
  SetFillStyle(SolidFill, Red);
  Bar(10, 10, 19, 14);
  PutPixel(10, 10, Yellow);
  // The corners are given in reverse on purpose, and the size must not change: 4 header bytes and
  // one byte for each of 10 * 5 pixels, 54 in all.
  const uint32_t size = ImageSize(19, 14, 10, 10);
  Check(size == 4 + 10 * 5, "ImageSize");
  std::vector<uint8_t> image(size);
  GetImage(10, 10, 19, 14, image.data());
  // The header holds width and height less one, 9 and 4. Pixels start at byte 4, row by row, so
  // the yellow corner comes first and its red neighbour next.
  Check(image[0] == 9 && image[2] == 4 && image[4] == Yellow && image[5] == Red, "GetImage");
  PutImage(100, 50, image.data(), CopyPut);
  Check(GetPixel(100, 50) == Yellow && GetPixel(109, 54) == Red && GetPixel(110, 54) == 0,
        "PutImage");
  // XOR of the image with itself leaves 0, which the next two steps need: 0 OR p gives p, then p
  // AND p keeps it.
  PutImage(100, 50, image.data(), XORPut);
  Check(GetPixel(100, 50) == 0 && GetPixel(109, 54) == 0, "PutImage with XORPut");
  PutImage(100, 50, image.data(), OrPut);
  PutImage(100, 50, image.data(), AndPut);
  Check(GetPixel(100, 50) == Yellow && GetPixel(105, 52) == Red, "PutImage with OrPut, AndPut");
  PutImage(100, 50, image.data(), NotPut);
  Check(GetPixel(100, 50) == (255 ^ Yellow) && GetPixel(105, 52) == (255 ^ Red),
        "PutImage with NotPut");
}

void Modes() {
  // Starting at -1, a call that leaves lo alone fails the test for 0.
  int16_t lo = -1, hi = -1;
  GetModeRange(MemoryDriver, lo, hi);
  Check(lo == 0 && GetGraphMode() <= hi && GetMaxMode() == hi,
        "GetModeRange, GetGraphMode or GetMaxMode");
  Check(GetModeName(GetGraphMode()) == "200x120 256 colours", "GetModeName");
  Check(GetModeName(MemoryMode(8, 8, 16)) == "8x8 16 colours", "a 16-colour MemoryMode");
  Check(GetDriverName() == "Memory", "GetDriverName");
}

void Palette() {
  Check(GetPaletteSize() == 256, "GetPaletteSize");
  PaletteType defaults{}, palette{};
  GetDefaultPalette(defaults);
  Check(defaults.size == 256 && defaults.colors[200] == 200, "GetDefaultPalette");
  SetPalette(Red, Yellow);
  // Green gets a colour of its own that is no palette number, so GetPalette reports it as -1,
  // whereas Red reports the number it was given.
  SetRGBPalette(Green, 1, 2, 3);
  GetPalette(palette);
  Check(palette.colors[Red] == Yellow && palette.colors[Green] == -1,
        "SetPalette, SetRGBPalette or GetPalette");
  // The pointer is read again after SetAllPalette without a new view, so the last check relies on
  // it following the current palette.
  const Rgb* shown = GetSurfaceView().palette;
  Check(shown[Red] == shown[Yellow] && shown[Green] == (Rgb{1, 2, 3}), "the colours shown");
  SetAllPalette(defaults);
  Check(shown[Red] != shown[Yellow], "SetAllPalette");
}

void Pages() {
  SetActivePage(1);
  ClearDevice();
  PutPixel(3, 3, Red);
  // Drawing and GetPixel use the active page, the view the visual one, so red must show in the
  // first and not in the second. The index is y * width + x, here 3 * 200 + 3 = 603.
  const SurfaceView page0 = GetSurfaceView();
  Check(GetPixel(3, 3) == Red && page0.pixels[3 * page0.width + 3] != Red, "SetActivePage");
  SetVisualPage(1);
  const SurfaceView page1 = GetSurfaceView();
  Check(page1.pixels[3 * page1.width + 3] == Red, "SetVisualPage");
  // Puts both pages back to 0, so that the next section draws on the page that is shown.
  SetVisualPage(0);
  SetActivePage(0);
}

void LiveModes() {
  SetColor(Red);
  GraphDefaults();
  Check(GetColor() == White, "GraphDefaults");
  RestoreCrtMode();
  const int16_t small = MemoryMode(64, 48);
  SetGraphMode(small);
  Check(GetMaxX() == 63 && GetMaxY() == 47 && GetGraphMode() == small, "SetGraphMode");
}

struct Section {
  const char* name;
  void (*run)();
};

// Order matters: Images resets the viewport that Drawing leaves, and Modes expects the name of the
// 200 by 120 mode that main opened.
const Section kSections[] = {
    {"drawing", Drawing}, {"images", Images},        {"modes", Modes}, {"palette", Palette},
    {"pages", Pages},     {"live modes", LiveModes},  // last: a new mode, a new size
};

}  // namespace

int main() {
  int16_t driver = MemoryDriver, mode = MemoryMode(200, 120);
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  for (const Section& section : kSections) {
    const int before = failures;
    section.run();
    // Catches an error that no pixel or value gave away, and charges it to the section just run.
    if (GraphResult() != GrOk) Check(false, "GraphResult");
    if (failures != before) std::printf("consumer: in section %s\n", section.name);
  }
  CloseGraph();
  std::puts(failures == 0 ? "consumer: drawn" : "consumer: wrong pixels");
  return failures == 0 ? 0 : 1;
}
