// The named-colour list as it answers while no list is loaded: every number is black, and
// the nearest search therefore settles on number 1. The named-colour list replaces this file.
#include "color/named_colors.h"

#include "color/color_value.h"

void GetNamedColor(int32_t, ColorValue* out) { InitRgbColorValue(out); }

ColorValue* FindNearestNamedColor(ColorValue* dst, const ColorValue*) {
  *dst = MakeColorValue(ColorNamed);
  dst->marker = kColorMarkerNearestNamed;
  dst->named.number = 1;
  dst->named.tint = 100;
  return dst;
}
