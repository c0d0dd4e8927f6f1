// Writes an indexed surface to a palette PNG.
#pragma once

#include <graph/offscreen.h>

#include <string>

// Returns an empty string on success, otherwise a one-line reason.
std::string WritePalettePng(const SurfaceView& view, const std::string& path);
