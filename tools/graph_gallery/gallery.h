// The gallery: one labelled cell per drawing operation of the library, drawn
// on graphics already opened at least kWidth x kHeight.
#pragma once

namespace gallery {

inline constexpr int kWidth = 1010, kHeight = 640;

void DrawGallery();

}  // namespace gallery
