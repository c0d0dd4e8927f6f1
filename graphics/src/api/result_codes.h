// The result codes in words: what GraphErrorMsg says for each code of the
// public GraphErrors enum. One entry per code; nothing else lives here.
#pragma once

#include <cstdint>
#include <string_view>

#include "graph/graph.h"

namespace graph {

struct ResultText {
  int16_t code;
  std::string_view text;
};

inline constexpr ResultText kResultTexts[] = {
    {GrOk, "No error"},
    {GrNoInitGraph, "Graphics not open: call InitGraph first"},
    {GrNotDetected, "No graphics mode detected"},
    {GrFileNotFound, "File not found"},
    {GrInvalidDriver, "Invalid graphics driver"},
    {GrNoLoadMem, "Not enough memory to load the driver"},
    {GrNoScanMem, "Not enough memory to fill a polygon"},
    {GrNoFloodMem, "Not enough memory to flood fill"},
    {GrFontNotFound, "Font file not found"},
    {GrNoFontMem, "Not enough memory to load the font"},
    {GrInvalidMode, "Invalid graphics mode for this driver"},
    {GrError, "Graphics error"},
    {GrIOerror, "Graphics input/output error"},
    {GrInvalidFont, "Invalid font file"},
    {GrInvalidFontNum, "Invalid font number"},
};

inline constexpr std::string_view kUnknownResult = "Unknown error";

inline std::string_view ResultMessage(int16_t code) {
  for (const ResultText& r : kResultTexts)
    if (r.code == code) return r.text;
  return kUnknownResult;
}

}  // namespace graph
