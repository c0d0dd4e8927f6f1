// The test sheet: three bands drawn top to bottom with the Graph library.
#pragma once

namespace sheet {

void DrawFillSection();  // the twelve fill patterns
void DrawLineSection();  // the four line styles, normal and thick, between two separators
void DrawTextSection();  // fonts, magnification, vertical text, justification

// All three, in order, on graphics already opened.
void DrawSheet();

}  // namespace sheet
