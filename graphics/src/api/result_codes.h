// The result codes: what GraphErrorMsg says for each code of the public
// GraphErrors enum, and which code a failure of the layers below (a Status,
// base/status.h) becomes at the public call. This is the one place that
// turns one into the other.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/status.h"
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

// The codes of the failures whose code is the call's: memory for what, and a
// file of what (an image's by default).
struct CallCodes {
  int16_t no_memory;                   // kNoMemory
  int16_t not_found = GrFileNotFound;  // kNotFound
  int16_t unreadable = GrIOerror;      // kUnreadable
  int16_t corrupt = GrIOerror;         // kCorrupt
  int16_t invalid = GrError;           // kInvalid
};

// The calls that read a stroked font: memory for the font, a font file that
// is not there or cannot be read, one that is no font, a font number the
// registry does not have.
inline constexpr CallCodes kFontCodes{GrNoFontMem, GrFontNotFound, GrFontNotFound, GrInvalidFont,
                                      GrInvalidFontNum};

// The result code `failure` leaves, by its kind and the call's codes.
inline int16_t ResultCode(const Status& failure, const CallCodes& codes) {
  switch (failure.Kind()) {
    case Failure::kNone:
      return GrOk;
    case Failure::kNoMemory:
      return codes.no_memory;
    case Failure::kNotFound:
      return codes.not_found;
    case Failure::kUnreadable:
      return codes.unreadable;
    case Failure::kCorrupt:
      return codes.corrupt;
    case Failure::kCannotWrite:
      return GrIOerror;
    case Failure::kNoDisplay:
      return GrNotDetected;
    case Failure::kInvalidMode:
      return GrInvalidMode;
    case Failure::kSystem:
      return GrError;
    case Failure::kInvalid:
      return codes.invalid;
  }
  return GrError;
}

}  // namespace graph
