// The test sheet as plain sequences of library calls. Every sample sits in a
// column of a 120-pixel pitch; every bar and sample line is 101 pixels long.
#include "sheet.h"

#include <graph/graph.h>

namespace sheet {

namespace {

// Draws in whatever colour, font, size and justification are current, since it sets only the
// position.
void Label(int16_t x, int16_t y, const char* text) {
  MoveTo(x, y);
  OutText(text);
}

// Label, then a 101 x 101 bar 10 (first row) or 20 (second row) pixels below it.
void FillSample(int16_t x, int16_t label_y, int16_t bar_y, uint16_t pattern, const char* name) {
  Label(x, label_y, name);
  SetFillStyle(pattern, 15);
  // Both corners are inclusive: x = 10 fills columns 10 to 110, which leaves 19 free before the
  // next sample at 130.
  Bar(x, bar_y, x + 100, bar_y + 100);
}

// Label at y = 280, then a 101-pixel line at y = 300 in the given style and width.
void LineSample(int16_t x, uint16_t style, uint16_t thickness, const char* name) {
  Label(x, 280, name);
  // Colour 15 stays set after this call, and the text section relies on it because it sets no
  // colour itself.
  SetColor(15);
  SetLineStyle(style, 0, thickness);
  // Label moved the current position, so the line needs its own start.
  MoveTo(x, 300);
  LineTo(x + 100, 300);
}

// The font stays selected afterwards, so later text must choose its own.
void FontSample(int16_t x, int16_t y, uint16_t font, const char* name) {
  MoveTo(x, y);
  SetTextStyle(font, HorizDir, 1);
  OutText(name);
}

}  // namespace

void DrawFillSection() {
  FillSample(10, 10, 20, EmptyFill, "EmptyFill");
  FillSample(130, 10, 20, SolidFill, "SolidFill");
  FillSample(250, 10, 20, LineFill, "LineFill");
  FillSample(370, 10, 20, LtSlashFill, "LtSlashFill");
  FillSample(490, 10, 20, SlashFill, "SlashFill");
  FillSample(610, 10, 20, BkSlashFill, "BkSlashFill");
  FillSample(730, 10, 20, LtBkSlashFill, "LtBkSlashFill");
  FillSample(850, 10, 20, HatchFill, "HatchFill");
  FillSample(970, 10, 20, XHatchFill, "XHatchFill");
  FillSample(1090, 10, 20, InterLeaveFill, "InterLeaveFill");
  // The tenth bar ends at x = 1190, so another 120-pixel step would run to 1310; the row restarts
  // at x = 10 instead.
  FillSample(10, 140, 160, WideDotFill, "WideDotFill");
  FillSample(130, 140, 160, CloseDotFill, "CloseDotFill");
}

void DrawLineSection() {
  MoveTo(1, 270);
  LineTo(1279, 270);

  LineSample(10, SolidLn, NormWidth, "SolidLn");
  LineSample(130, DottedLn, NormWidth, "DottedLn");
  LineSample(250, CenterLn, NormWidth, "CenterLn");
  LineSample(370, DashedLn, NormWidth, "DashedLn");

  LineSample(600, SolidLn, ThickWidth, "SolidLn");
  LineSample(720, DottedLn, ThickWidth, "DottedLn");
  LineSample(840, CenterLn, ThickWidth, "CenterLn");
  LineSample(960, DashedLn, ThickWidth, "DashedLn");

  // The last sample leaves a thick dashed style in force; without this reset the closing rule
  // would be drawn that way.
  SetLineStyle(SolidLn, 0, NormWidth);
  MoveTo(1, 310);
  LineTo(1279, 310);
}

void DrawTextSection() {
  FontSample(10, 320, DefaultFont, "DefaultFont");
  FontSample(130, 320, TriplexFont, "TriplexFont");
  FontSample(250, 320, SmallFont, "SmallFont");
  FontSample(370, 320, SansSerifFont, "SansSerifFont");
  FontSample(490, 320, GothicFont, "GothicFont");
  FontSample(610, 320, ScriptFont, "ScriptFont");
  FontSample(730, 320, SimpleFont, "SimpleFont");
  FontSample(850, 320, TSCRFont, "TSCRFont");
  FontSample(970, 320, LCOMFont, "LCOMFont");
  FontSample(10, 350, EuroFont, "EuroFont");
  FontSample(130, 350, BoldFont, "BoldFont");

  MoveTo(250, 350);
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutText("Velkost 2");

  MoveTo(450, 350);
  SetTextStyle(DefaultFont, HorizDir, 3);
  OutText("Velkost 3");

  MoveTo(750, 350);
  SetTextStyle(DefaultFont, VertDir, 1);
  OutText("Vertdir - vertikalne pismo");

  // Direction persists like the font does, so horizontal has to be restored after the vertical
  // sample.
  SetTextStyle(DefaultFont, HorizDir, 1);
  MoveTo(500, 500);
  SetTextJustify(RightText, TopText);
  OutText("RightText, TopText");

  // Same anchor as the text before: that one ends at x = 500 and hangs below the point, this one
  // starts there and stands above it.
  MoveTo(500, 500);
  SetTextJustify(LeftText, BottomText);
  OutText("LeftText, BottomText");
}

// The order matters because the sections share the library's drawing state: the fill labels use
// the text settings found on entry, and the text section leaves its last justification set.
void DrawSheet() {
  DrawFillSection();
  DrawLineSection();
  DrawTextSection();
}

}  // namespace sheet
