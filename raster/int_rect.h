// Points and inclusive rectangles of the imaging library: y axis up, so a proper rectangle
// has left <= right and top >= bottom.
#pragma once

#include <cstdint>

struct Pixmap;

struct IntPoint {
  int32_t x;
  int32_t y;
};

struct IntRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(IntPoint) == 8 && sizeof(IntRect) == 16);

constexpr IntRect kEmptyIntRect = {0, -1, -1, 0};

int32_t IsEmptyIntRect(const IntRect* rect);
void SetIntRect(IntRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
void AssignIntRect(IntRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t OffsetIntRect(IntRect* rect, int32_t dx, int32_t dy);
// 1 when the intersection is not empty; written to rectOut (when given) either way, the
// canonical empty rectangle when a or b is empty.
int32_t IntersectIntRects(IntRect* rectOut, const IntRect* a, const IntRect* b);
void GetPixmapBounds(IntRect* rectOut, const Pixmap* pixmap);
void NormalizeIntRect(IntRect* dst, const IntRect* src);
