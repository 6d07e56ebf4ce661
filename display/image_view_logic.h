// The image view's arithmetic, free of windows: the zoom ladder, keeping the image over the
// inner area, centring a clicked point, and new pixmaps like a given one.
#pragma once

#include <cstdint>

struct Pixmap;

// What a zoom click does to an x scale of num:den.
struct ZoomStep {
  enum Kind { Change, Recentre, Beep } kind;
  int32_t num, den;
};
ZoomStep NextZoom(int32_t num, int32_t den, bool zoomIn);

// One axis of the device origin: an image of extent window pixels centred in the inner
// span [low, high) when it fits, else kept covering it.
int32_t ClampAxisOrigin(int32_t origin, int32_t low, int32_t high, int32_t extent);

// The origin that puts window point p (mapped with the origin at low) at the span's centre.
int32_t CentringOrigin(int32_t low, int32_t high, int32_t p);

// 1 when either axis shows more window pixels than image pixels.
int32_t ScaleMagnifies(int32_t xNum, int32_t yNum, int32_t xDen, int32_t yDen);

// A new pixmap of the same type, depth and creation values at the new size (indexed: the
// same palette, borrowed); pixels not cleared; null for a null pixmap or on failure.
Pixmap* NewPixmapLike(const Pixmap* pixmap, int32_t width, int32_t height);
