// Reading the gallery's pictures of image views: pixels, where a view first places its
// image, and the corner its zoom label may cover.
#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/gallery_picture.h"
#include "tests/display/draw_fixture.h"

// Pixel (x, y) of the picture as 0xRRGGBB.
inline uint32_t PictureColor(const GalleryPicture& p, int32_t x, int32_t y) {
  const uint8_t* q = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
  return Rgb(q[0], q[1], q[2]);
}

// The label is inverted into the image 2 pixels right of the visible part's corner (x, y
// from that corner); these bounds hold any font's "300%".
inline bool InLabelBox(int32_t x, int32_t y) { return x >= 2 && x < 64 && y >= 0 && y < 24; }

// Where a view's first placing at 1:1 puts a w x h image's top left pixel in an inner area:
// at the corner on an axis the image overfills, else centred.
struct ImagePlace {
  int32_t x, y;
};
inline ImagePlace FirstPlace(const RECT& inner, int32_t w, int32_t h) {
  const int32_t iw = inner.right - inner.left, ih = inner.bottom - inner.top;
  return {iw >= w ? (iw - w) / 2 : 0, ih >= h ? (ih - h) / 2 : 0};
}
