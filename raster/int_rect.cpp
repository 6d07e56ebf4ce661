/*
 * Rectangle arithmetic in which both edges belong to the rectangle, so a single pixel has left
 * equal to right and a width is right - left + 1.
 */
#include "raster/int_rect.h"

#include <algorithm>

#include "raster/pixmap.h"

int32_t IsEmptyIntRect(const IntRect* rect) { return rect->right < rect->left || rect->top < rect->bottom; }

void SetIntRect(IntRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  *rect = {left, top, right, bottom};
}

void AssignIntRect(IntRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SetIntRect(rect, left, top, right, bottom);
}

int32_t OffsetIntRect(IntRect* rect, int32_t dx, int32_t dy) {
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return 1;
}

int32_t IntersectIntRects(IntRect* rectOut, const IntRect* a, const IntRect* b) {
  IntRect r = kEmptyIntRect;
  if (!IsEmptyIntRect(a) && !IsEmptyIntRect(b)) {
    // Rectangles that do not meet leave crossed edges, which the final test reports as empty:
    // columns 0 to 3 and 5 to 9 give left 5, right 3.
    r = {std::max(a->left, b->left), std::min(a->top, b->top), std::min(a->right, b->right),
         std::max(a->bottom, b->bottom)};
  }
  if (rectOut) *rectOut = r;
  return !IsEmptyIntRect(&r);
}

void GetPixmapBounds(IntRect* rectOut, const Pixmap* pixmap) {
  *rectOut = {0, pixmap->height - 1, pixmap->width - 1, 0};
}

void NormalizeIntRect(IntRect* dst, const IntRect* src) {
  // The copy lets dst and src be the same rectangle.
  const IntRect s = *src;
  *dst = {std::min(s.left, s.right), std::max(s.top, s.bottom), std::max(s.left, s.right), std::min(s.top, s.bottom)};
}
