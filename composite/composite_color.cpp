/*
 * Wraps the integer RGB and HSV conversions as ColorValue results, blends bytes by stacked
 * weights, and judges CMYK pixels by their RGB appearance. The CMYK helpers all go through
 * CmykPixelToBgr, so luminance, HSV and the darker test rest on one conversion. Byte triples run
 * B, G, R, while MakeRgbColorValue takes red first, hence the reversed indices.
 */
#include "composite/composite_color.h"

#include "color/color_rows.h"
#include "raster/pixel_traits.h"

namespace {
ColorValue HsvValue(HsvParts hsv) {
  ColorValue out = MakeColorValue(ColorHsv);
  out.hsv = {static_cast<int16_t>(hsv.hue), static_cast<uint8_t>(hsv.s), static_cast<uint8_t>(hsv.v)};
  return out;
}
}  // namespace

void RgbToHsv(ColorValue* out, int32_t r, int32_t g, int32_t b) { *out = HsvValue(RgbToHsvParts(r, g, b)); }

void HsvToRgb(ColorValue* out, const ColorValue* in) {
  HsvParts hsv{in->hsv.hue, in->hsv.s, in->hsv.v};
  // HsvPartsToBgr would leave bgr unset for this input, so the test must come first. With zero
  // saturation the hue is irrelevant and a negative one still yields grey.
  if (hsv.hue < 0 && hsv.s != 0) return;
  uint8_t bgr[3];
  HsvPartsToBgr(hsv, bgr);
  *out = MakeRgbColorValue(bgr[2], bgr[1], bgr[0]);
}

// Each division truncates, the weights first: from 100 toward 200 with both weights 128, 16384 /
// 255 = 64 and 6400 / 255 = 25, giving 125. Two weights of 255 reach the target exactly.
uint8_t BlendByteTwoWeights(int32_t target, int32_t start, int32_t w1, int32_t w2) {
  return static_cast<uint8_t>(start + w1 * w2 / 255 * (target - start) / 255);
}

uint8_t BlendByteThreeWeights(int32_t target, int32_t start, int32_t w1, int32_t w2, int32_t w3) {
  return static_cast<uint8_t>(start + w1 * w2 * w3 / 65025 * (target - start) / 255);
}

void CmykPixelToBgr(const uint8_t* cmyk, uint8_t* bgr) {
  // The conversion writes to a local because callers pass only 3 bytes for bgr, which a padded row
  // could overrun.
  uint8_t row[4];  // one RGB row of one pixel, padded to 4 bytes
  ConvertCmykRowsToRgb(nullptr, row, cmyk, 1, 1);
  bgr[0] = row[0];
  bgr[1] = row[1];
  bgr[2] = row[2];
}

int32_t CmykLuminance(int32_t c, int32_t m, int32_t y, int32_t k) {
  // The casts keep the low 8 bits, so an ink value of 256 would wrap to 0 rather than saturate.
  const uint8_t cmyk[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(m), static_cast<uint8_t>(y),
                           static_cast<uint8_t>(k)};
  uint8_t bgr[3];
  CmykPixelToBgr(cmyk, bgr);
  return Luminance(BgrColor{bgr[0], bgr[1], bgr[2]});
}

void CmykPixelToHsv(ColorValue* out, const uint8_t* pixel) {
  uint8_t bgr[3];
  CmykPixelToBgr(pixel, bgr);
  ColorValue rgb = MakeRgbColorValue(bgr[2], bgr[1], bgr[0]);
  ColorValueRgbToHsv(out, &rgb);
}

void CmykToHsv(ColorValue* out, int32_t c, int32_t m, int32_t y, int32_t k) {
  const uint8_t cmyk[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(m), static_cast<uint8_t>(y),
                           static_cast<uint8_t>(k)};
  CmykPixelToHsv(out, cmyk);
}

int32_t IsCmykDarker(int32_t c1, int32_t m1, int32_t y1, int32_t k1, int32_t c2, int32_t m2, int32_t y2, int32_t k2) {
  const uint8_t first[4] = {static_cast<uint8_t>(c1), static_cast<uint8_t>(m1), static_cast<uint8_t>(y1),
                            static_cast<uint8_t>(k1)};
  const uint8_t second[4] = {static_cast<uint8_t>(c2), static_cast<uint8_t>(m2), static_cast<uint8_t>(y2),
                             static_cast<uint8_t>(k2)};
  uint8_t a[3], b[3];
  CmykPixelToBgr(first, a);
  CmykPixelToBgr(second, b);
  auto bright = [](const uint8_t* p) {
    return p[0] > p[1] ? (p[0] > p[2] ? p[0] : p[2]) : (p[1] > p[2] ? p[1] : p[2]);
  };
  // Equal maxima return 0 whichever colour comes first. Because only the largest channel counts, a
  // converted pure blue (255, 0, 0) is not darker than white.
  return bright(a) < bright(b) ? 1 : 0;
}
