// Colour helpers of the compositing kernels: RGB and HSV in integers, the weighted byte
// blends, and the CMYK helpers that judge an ink colour by its RGB conversion.
#pragma once

#include <cstdint>

#include "color/color_value.h"

// Hue 0..359 (or more: the sector wraps), saturation and value 0..255.
struct HsvParts {
  int32_t hue, s, v;
};

// V = max, S = 255 delta / V, the hue rounded to whole degrees from the sextant of the max.
inline HsvParts RgbToHsvParts(int32_t r, int32_t g, int32_t b) {
  int32_t v = r > g ? r : g;
  v = v > b ? v : b;
  int32_t mn = r < g ? r : g;
  mn = mn < b ? mn : b;
  int32_t delta = v - mn;
  if (delta == 0) return {0, 0, v};  // S is 0 exactly when delta is
  int32_t s = delta * 255 / v;
  int32_t x = r == v ? g - b : g == v ? b - r + 2 * delta : r - g + 4 * delta;
  int32_t hue = (60 * x + delta / 2) / delta;  // toward zero: only the red sextant goes negative
  if (hue < 0) hue += 360;
  return {hue, s, v};
}

// 16.16 sector interpolation; a negative hue writes nothing.
inline void HsvPartsToBgr(HsvParts hsv, uint8_t* bgr) {
  int32_t v = hsv.v;
  if (hsv.s == 0) {
    bgr[0] = bgr[1] = bgr[2] = static_cast<uint8_t>(v);
    return;
  }
  if (hsv.hue < 0) return;
  int32_t s = hsv.s * 65536 / 255;
  int32_t f = hsv.hue % 60 * 65536 / 60;
  int32_t p = ((65536 - s) * v + 32768) >> 16;
  int32_t q = ((65536 - ((f >> 1) * (s >> 1) >> 14)) * v + 32768) >> 16;
  int32_t t = ((65536 - (((65536 - f) >> 1) * (s >> 1) >> 14)) * v + 32768) >> 16;
  int32_t r, g, b;
  switch (hsv.hue / 60 % 6) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  bgr[0] = static_cast<uint8_t>(b);
  bgr[1] = static_cast<uint8_t>(g);
  bgr[2] = static_cast<uint8_t>(r);
}

// out: model ColorHsv from three channel values.
void RgbToHsv(ColorValue* out, int32_t r, int32_t g, int32_t b);
// out: model ColorRgb from an HSV value; a negative hue leaves out unwritten.
void HsvToRgb(ColorValue* out, const ColorValue* in);

// start moved toward target by (w1 w2 / 255) / 255, and by (w1 w2 w3 / 65025) / 255.
uint8_t BlendByteTwoWeights(int32_t target, int32_t start, int32_t w1, int32_t w2);
uint8_t BlendByteThreeWeights(int32_t target, int32_t start, int32_t w1, int32_t w2, int32_t w3);

// An ink colour converted to B, G, R by the row conversion without settings (bgr: 3 bytes).
void CmykPixelToBgr(const uint8_t* cmyk, uint8_t* bgr);
// (B + 6 G + 3 R) / 10 of the converted colour.
int32_t CmykLuminance(int32_t c, int32_t m, int32_t y, int32_t k);
// The converted colour as HSV (the colour values' own RGB to HSV).
void CmykPixelToHsv(ColorValue* out, const uint8_t* pixel);
void CmykToHsv(ColorValue* out, int32_t c, int32_t m, int32_t y, int32_t k);
// 1 when the first colour's converted max(B, G, R) is below the second's.
int32_t IsCmykDarker(int32_t c1, int32_t m1, int32_t y1, int32_t k1, int32_t c2, int32_t m2, int32_t y2, int32_t k2);
