/*
 * Steps a scale up or down a fixed ladder of ratios, places an image in a span one axis at a time,
 * and makes pixmaps shaped like a given one. Nothing here keeps state: callers pass in scales and
 * origins and apply the results themselves. Signs are dropped from scales, because a view's y
 * scale is negative.
 */
#include "display/image_view_logic.h"

#include <cstdlib>

#include "raster/pixmap.h"

namespace {

// The zoom ladder, as window : image.
struct Step {
  int32_t num, den;
};
constexpr Step kLadder[] = {{1, 4}, {1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {16, 1}};

// n1 : d1 compared with n2 : d2, all positive.
int Compare(int64_t n1, int64_t d1, int64_t n2, int64_t d2) {
  // Cross-multiplying avoids rounding, and 64 bits hold the product of two 32-bit terms.
  const int64_t a = n1 * d2, b = n2 * d1;
  return a < b ? -1 : a > b ? 1 : 0;
}

// A scale off the ladder (a fitted view) goes to the next step of the ladder.
ZoomStep OffLadder(int32_t n, int32_t d, bool zoomIn) {
  // The search runs from the near end of the ladder, so the first hit is the closest step. A
  // fitted 234:120 (1.95) goes in to 2:1 and out to 1:1; beyond the last step it beeps.
  if (zoomIn) {
    for (const Step& s : kLadder)
      if (Compare(s.num, s.den, n, d) > 0) return {ZoomStep::Change, s.num, s.den};
  } else {
    for (int i = static_cast<int>(sizeof kLadder / sizeof kLadder[0]) - 1; i >= 0; --i)
      if (Compare(kLadder[i].num, kLadder[i].den, n, d) < 0) return {ZoomStep::Change, kLadder[i].num, kLadder[i].den};
  }
  return {ZoomStep::Beep, n, d};
}

}  // namespace

ZoomStep NextZoom(int32_t num, int32_t den, bool zoomIn) {
  const int32_t n = std::abs(num), d = std::abs(den);
  if (n == 0 || d == 0) return {ZoomStep::Beep, num, den};
  if (n == d) return zoomIn ? ZoomStep{ZoomStep::Change, 2, 1} : ZoomStep{ZoomStep::Change, 1, 2};
  if (d == 1) {
    if (zoomIn) {
      switch (n) {
        case 2: return {ZoomStep::Change, 3, 1};
        case 3: return {ZoomStep::Change, 4, 1};
        case 4: return {ZoomStep::Change, 6, 1};
        case 6: return {ZoomStep::Change, 16, 1};
        default: return {ZoomStep::Beep, n, 1};
      }
    }
    switch (n) {
      case 2: return {ZoomStep::Change, 1, 1};
      case 3: return {ZoomStep::Change, 2, 1};
      case 4: return {ZoomStep::Change, 3, 1};
      case 6: return {ZoomStep::Change, 4, 1};
      case 16: return {ZoomStep::Change, 6, 1};
      default: return {ZoomStep::Recentre, n, 1};
    }
  }
  if (n == 1) {
    if (zoomIn) {
      switch (d) {
        case 2: return {ZoomStep::Change, 1, 1};
        case 3: return {ZoomStep::Change, 1, 2};
        case 4: return {ZoomStep::Change, 1, 3};
        default: return {ZoomStep::Recentre, 1, d};
      }
    }
    switch (d) {
      case 2: return {ZoomStep::Change, 1, 3};
      case 3: return {ZoomStep::Change, 1, 4};
      default: return {ZoomStep::Beep, 1, d};
    }
  }
  return OffLadder(n, d, zoomIn);
}

int32_t ClampAxisOrigin(int32_t origin, int32_t low, int32_t high, int32_t extent) {
  // With the span [3, 103), an extent of 40 is centred at 3 + 60 / 2 = 33, whatever the origin
  // was. An extent of 150 keeps the origin within -47 to 3, so no gap opens at either end.
  if (high - low >= extent) return low + (high - extent - low) / 2;
  if (origin < high - extent) return high - extent;
  if (origin > low) return low;
  return origin;
}

// For the span [3, 103) and p = 23, the origin is 3 + 50 - 20 = 33, which moves the point to 53.
int32_t CentringOrigin(int32_t low, int32_t high, int32_t p) { return low + (high - low) / 2 - (p - low); }

int32_t ScaleMagnifies(int32_t xNum, int32_t yNum, int32_t xDen, int32_t yDen) {
  return std::abs(int64_t{xNum}) > std::abs(int64_t{xDen}) || std::abs(int64_t{yNum}) > std::abs(int64_t{yDen});
}

Pixmap* NewPixmapLike(const Pixmap* pixmap, int32_t width, int32_t height) {
  if (!pixmap) return nullptr;
  if (pixmap->pixelType == PixelIndexed) {
    return NewIndexedPixmap(pixmap->palette, width, height, pixmap->bitsPerPixel, pixmap->planes,
                            pixmap->creationValue1, pixmap->creationValue2);
  }
  Pixmap* p = NewPixmap(pixmap->pixelType, width, height, pixmap->creationValue1, pixmap->creationValue2);
  if (p && pixmap->palette) {
    // The pointer is shared, so the source's palette must outlive the new pixmap.
    p->palette = pixmap->palette;
    p->flags |= kPixmapBorrowedPalette;
  }
  return p;
}
