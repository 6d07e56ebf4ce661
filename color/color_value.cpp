/*
 * Converts single colour values between models, using RGB as the hub for pairs that have no
 * shortcut of their own. Two routes share the same helpers: ColorValueConvert goes through
 * ConvertValue with null settings, while ConvertColorInContext picks settings and passes on to
 * ConvertColorWithSettings, which also serves the corrected, screen and separation targets. Both
 * replace a named colour by its tinted listing first, then call ToRgb and a converter out of RGB.
 * Ink and profile colours are run as one-pixel rows through the row conversions, with bytes in B,
 * G, R or C, M, Y, K order. The warning hook is the one piece of changeable state kept here.
 */
#include "color/color_value.h"

#include <algorithm>
#include <cmath>

#include "color/color_rows.h"
#include "color/named_colors.h"
#include "platform/byte_rules.h"

namespace {

// Replaced through SetColorValueWarningHook. It may be null, in which case an unknown mode is
// reported by the return code alone.
ColorValueWarningHook g_warningHook = ShowFloatTripleModeWarning;

// The platform's MulDiv for non-negative operands: rounds half up.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  // The product is widened to 64 bits before the division, and adding c / 2 does the rounding: 50
  // percent to a byte is (50 * 255 + 50) / 100 = 128.
  return static_cast<int32_t>((static_cast<int64_t>(a) * b + c / 2) / c);
}

// Truncates towards zero into lo..hi; NaN gives lo.
int32_t TruncClamped(double v, int32_t lo, int32_t hi) {
  // The test is negated on purpose: comparisons with NaN are false, so NaN leaves here instead of
  // reaching the cast, where it would be undefined.
  if (!(v > lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int32_t>(v);
}

// The remainder keeps the sign of the hue in C++, so 360 is added and the remainder taken again:
// -30 stays -30, becomes 330 and remains 330.
int32_t NormalizeHue(int32_t hue) { return ((hue % 360) + 360) % 360; }

// One converter: checks the source model, builds the result in a fresh value (so that dst
// may be src) and writes ColorNone when the model does not match.
template <class Fill>
ColorValue* ConvertFrom(ColorValue* dst, const ColorValue* src, int32_t from, int32_t to, Fill fill) {
  const ColorValue s = *src;
  // On a mismatch the result is a zeroed ColorNone value, so dst is overwritten even when nothing
  // could be converted.
  ColorValue out = MakeColorValue(s.model == from ? to : ColorNone);
  if (s.model == from) fill(s, out);
  *dst = out;
  return dst;
}

// The amount has to suit the model's scale: callers pass 255 for ColorCmyk and 100 for
// ColorCmykPercent and ColorAllInks.
ColorValue AllInks(int32_t model, uint8_t amount) {
  ColorValue v = MakeColorValue(model);
  v.ink = {amount, amount, amount, amount};
  return v;
}

// RGB to the profile space and back by formula (sRGB, D65 white) when the module's
// transforms are not available.
double SrgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double LinearToSrgb(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }
// The point where the cube-root curve meets its straight part. At t = (6/29)^3 the straight part
// gives 2/29 + 4/29 = 6/29, the same as the cube root, so LabF has no jump there and LabFInverse
// can switch at 6/29.
constexpr double kLabEpsilon = 6.0 / 29.0;
double LabF(double t) {
  return t > kLabEpsilon * kLabEpsilon * kLabEpsilon ? std::cbrt(t) : t / (3 * kLabEpsilon * kLabEpsilon) + 4.0 / 29.0;
}
double LabFInverse(double t) { return t > kLabEpsilon ? t * t * t : 3 * kLabEpsilon * kLabEpsilon * (t - 4.0 / 29.0); }
// White has Y = 1, which is why the y terms below have no divisor or factor.
constexpr double kWhiteX = 0.95047, kWhiteZ = 1.08883;

// Takes RGB as 0..1 floats. The X and Z rows add up to the white point, so RGB (1, 1, 1) gives fx
// = fy = fz = 1 and comes out as lightness 100 with both axes about 0.
void PlainRgbToLab(const float rgb[3], float lab[3]) {
  double r = SrgbToLinear(rgb[0]), g = SrgbToLinear(rgb[1]), b = SrgbToLinear(rgb[2]);
  double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / kWhiteX;
  double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / kWhiteZ;
  double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  lab[0] = static_cast<float>(116 * fy - 16);
  lab[1] = static_cast<float>(500 * (fx - fy));
  lab[2] = static_cast<float>(200 * (fy - fz));
}

void PlainLabToRgb(const float lab[3], float rgb[3]) {
  double fy = (lab[0] + 16) / 116.0, fx = fy + lab[1] / 500.0, fz = fy - lab[2] / 200.0;
  double x = kWhiteX * LabFInverse(fx), y = LabFInverse(fy), z = kWhiteZ * LabFInverse(fz);
  double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
  double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
  double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
  // A Lab colour can lie outside what RGB can show, so the linear channels are clamped to 0..1
  // before the gamma curve is applied.
  rgb[0] = static_cast<float>(LinearToSrgb(std::clamp(r, 0.0, 1.0)));
  rgb[1] = static_cast<float>(LinearToSrgb(std::clamp(g, 0.0, 1.0)));
  rgb[2] = static_cast<float>(LinearToSrgb(std::clamp(b, 0.0, 1.0)));
}

// The named colour of a value with its tint applied; never itself a named value.
ColorValue ResolveNamed(const ColorValue& named) {
  ColorValue e;
  GetNamedColor(named.named.number, &e);
  // Any other model from the list is replaced by black. This guarantees that the result is RGB or
  // CMYK percent, which ends the recursion in ConvertValue and ConvertColorWithSettings after one
  // step.
  if (e.model != ColorRgb && e.model != ColorCmykPercent) InitRgbColorValue(&e);
  int32_t t = named.named.tint;
  if (t == 100) return e;
  for (int i = 0; i < 4; ++i) {
    // The components are reached as raw bytes of the union. For RGB a tint fades towards white, so
    // a channel of 55 at tint 50 gives 255 - 50 * 200 / 100 = 155, and the unused fourth byte is
    // left alone. For inks the percentage itself shrinks: 80 at tint 50 gives 40.
    int32_t c = e.bytes[i];
    if (e.model == ColorRgb) {
      if (i < 3) e.bytes[i] = static_cast<uint8_t>(255 - t * (255 - c) / 100);  // kept to 8 bits
    } else {
      e.bytes[i] = static_cast<uint8_t>(std::clamp(t * c / 100, 0, 100));
    }
  }
  return e;
}

ColorValue RgbFromCmykPixel(const ColorValue& cmyk, const ColorSettings* settings, bool proof) {
  uint8_t in[4] = {cmyk.ink.c, cmyk.ink.m, cmyk.ink.y, cmyk.ink.k};
  // Zeroed first because the row function's result is not checked: if it writes nothing, the
  // colour comes out black.
  uint8_t out[4] = {};
  if (proof) {
    ProofCmykRowsToRgb(settings, out, in, 1, 1);
  } else {
    ConvertCmykRowsToRgb(settings, out, in, 1, 1);
  }
  // The row pixel is stored B, G, R while MakeRgbColorValue takes r, g, b, hence the reversed
  // indexes.
  return MakeRgbColorValue(out[2], out[1], out[0]);
}

ColorValue CmykFromRgbPixel(const ColorValue& rgb, const ColorSettings* settings) {
  uint8_t in[4] = {rgb.rgb.b, rgb.rgb.g, rgb.rgb.r, 0};
  // If the row conversion writes nothing, these zeros stand and the result is a colour without
  // ink.
  uint8_t out[4] = {};
  ConvertRgbRowsToCmyk(settings, out, in, 1, 1);
  ColorValue v = MakeColorValue(ColorCmyk);
  v.ink = {out[0], out[1], out[2], out[3]};
  return v;
}

// Runs an RGB value through one of the RGB row functions on a single pixel.
ColorValue ThroughRgbRows(const ColorValue& rgb, const ColorSettings* settings,
                          int32_t (*rows)(const ColorSettings*, uint8_t*, const uint8_t*, int32_t, int32_t)) {
  uint8_t px[4] = {rgb.rgb.b, rgb.rgb.g, rgb.rgb.r, 0};
  // Source and destination are the same pixel, so a row function that writes nothing hands the
  // colour back unchanged.
  rows(settings, px, px, 1, 1);
  return MakeRgbColorValue(px[2], px[1], px[0]);
}

bool IsSupportedModel(int32_t model) {
  // The range covers models 1 to 9. The gap at 10 and ColorPaletteIndex are refused.
  return (model >= ColorNamed && model <= ColorGrey) || model == ColorMatrix || model == ColorProfile ||
         model == ColorAllInks;
}

// These are the models that ToRgb sends through the CMYK row conversion, where the proof for the
// screen is applied. CMY is not among them, as it is simply inverted.
bool IsInkModel(int32_t model) { return model == ColorCmykPercent || model == ColorCmyk || model == ColorAllInks; }

// An RGB value of a non-named source: CMYK-like sources through the row conversion (with
// these settings; proofed for the screen), the others through their converters.
bool ToRgb(const ColorValue& s, const ColorSettings* settings, bool proof, ColorValue* out) {
  // The settings and the proof flag affect just the three ink models. ColorNamed ends in the
  // default case, so callers resolve named colours beforehand.
  switch (s.model) {
    case ColorRgb: *out = s; return true;
    case ColorCmykPercent: {
      ColorValue cmyk;
      CmykPercentToCmyk(&cmyk, &s);
      *out = RgbFromCmykPixel(cmyk, settings, proof);
      return true;
    }
    case ColorCmyk: *out = RgbFromCmykPixel(s, settings, proof); return true;
    case ColorAllInks: *out = RgbFromCmykPixel(AllInks(ColorCmyk, 255), settings, proof); return true;
    case ColorCmy: CmyToRgbColorValue(out, &s); return true;
    case ColorHsv: HsvToRgbColorValue(out, &s); return true;
    case ColorHls: HlsToRgbColorValue(out, &s); return true;
    case ColorBitmap: BitmapToRgbColorValue(out, &s); return true;
    case ColorGrey: GreyToRgbColorValue(out, &s); return true;
    case ColorMatrix: MatrixToRgbColorValue(out, &s); return true;
    case ColorProfile: ProfileToRgbColorValue(out, &s); return true;
    default: return false;
  }
}

// Converts into the simple models from RGB; false for a target that is not one of them.
bool FromRgb(const ColorValue& rgb, int32_t target, ColorValue* out) {
  switch (target) {
    case ColorRgb: *out = rgb; return true;
    case ColorCmy: RgbToCmyColorValue(out, &rgb); return true;
    case ColorHsv: ColorValueRgbToHsv(out, &rgb); return true;
    case ColorHls: RgbToHlsColorValue(out, &rgb); return true;
    case ColorGrey: RgbToGreyColorValue(out, &rgb); return true;
    case ColorBitmap: {
      // GreyToBitmapColorValue accepts nothing but a grey source, so the luma has to be made
      // first.
      ColorValue grey;
      RgbToGreyColorValue(&grey, &rgb);
      GreyToBitmapColorValue(out, &grey);
      return true;
    }
    case ColorMatrix: RgbToMatrixColorValue(out, &rgb); return true;
    case ColorProfile: RgbToProfileColorValue(out, &rgb); return true;
    default: return false;
  }
}

bool ConvertValue(const ColorValue& s, int32_t target, ColorValue* out) {
  if (!IsSupportedModel(s.model)) return false;
  // Resolving drops the name but keeps the tint's effect. Named to named skips this and is copied
  // below with its number and tint intact.
  if (s.model == ColorNamed && target != ColorNamed) return ConvertValue(ResolveNamed(s), target, out);
  // An equal model is copied whole, including the marker and the reserved word, instead of being
  // rebuilt as a converted value.
  if (s.model == target) {
    *out = s;
    return true;
  }
  ColorValue rgb;
  switch (target) {
    case ColorNamed:
      ToRgb(s, nullptr, false, &rgb);
      FindNearestNamedColor(out, &rgb);
      return true;
    case ColorCmykPercent: {
      if (s.model == ColorAllInks) {
        *out = AllInks(ColorCmykPercent, 100);
        return true;
      }
      ColorValue cmyk;
      // Goes one level deeper to get 0..255 inks and then scales them, so the RGB to ink step
      // exists in one place, the ColorCmyk case.
      ConvertValue(s, ColorCmyk, &cmyk);
      CmykToCmykPercent(out, &cmyk);
      return true;
    }
    case ColorCmyk:
      // Ink sources are scaled or filled directly. A detour through RGB would lose the split
      // between black and the other three inks.
      if (s.model == ColorCmykPercent) {
        CmykPercentToCmyk(out, &s);
      } else if (s.model == ColorAllInks) {
        *out = AllInks(ColorCmyk, 255);
      } else {
        ToRgb(s, nullptr, false, &rgb);
        *out = CmykFromRgbPixel(rgb, nullptr);
      }
      return true;
    case ColorBitmap:
      // HSV goes to bitmap by its value alone, not by luma. Full red has v = 255 and becomes white
      // here, whereas its luma of 76 would make it black.
      if (s.model == ColorGrey || s.model == ColorHsv) {
        ColorValue grey;
        if (s.model == ColorHsv)
          HsvToGreyColorValue(&grey, &s);
        else
          grey = s;
        GreyToBitmapColorValue(out, &grey);
        return true;
      }
      break;
    case ColorGrey:
      if (s.model == ColorHsv) {
        HsvToGreyColorValue(out, &s);
        return true;
      }
      if (s.model == ColorBitmap) {
        BitmapToGreyColorValue(out, &s);
        return true;
      }
      break;
    // The source colour plays no part: this target means full ink in each of the four channels.
    case ColorAllInks: *out = AllInks(ColorAllInks, 100); return true;
    default: break;
  }
  ToRgb(s, nullptr, false, &rgb);
  // An unknown target gets false from FromRgb with out untouched, which lets ColorValueConvert
  // keep its dst.
  return FromRgb(rgb, target, out);
}

// ColorNamed and ColorPaletteIndex are not listed, so ConvertColorWithSettings refuses them as
// targets unless the source already has that model.
bool IsSettingsTarget(int32_t target) {
  switch (target) {
    case ColorCmykPercent:
    case ColorCmyk:
    case ColorCmy:
    case ColorRgb:
    case ColorHsv:
    case ColorHls:
    case ColorBitmap:
    case ColorGrey:
    case ColorMatrix:
    case ColorProfile:
    case ColorAllInks:
    case ColorTargetCorrectedRgb:
    case ColorTargetScreenRgb:
    case ColorTargetSeparation: return true;
    default: return false;
  }
}

}  // namespace

ColorValue MakeColorValue(int32_t model) {
  ColorValue v{};
  v.model = static_cast<int16_t>(model);
  v.marker = kColorMarkerConverted;
  return v;
}

ColorValue MakeRgbColorValue(uint8_t r, uint8_t g, uint8_t b) {
  ColorValue v = MakeColorValue(ColorRgb);
  // The parts are stored blue first, so the arguments go in reversed.
  v.rgb = {b, g, r, 0};
  return v;
}

void InitRgbColorValue(ColorValue* value) { *value = MakeColorValue(ColorRgb); }

ColorValue* CmykPercentToCmyk(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorCmykPercent, ColorCmyk, [](const ColorValue& s, ColorValue& o) {
    // Percentages above 100 would not fit a byte: 120 scales to 306 and is held at 255.
    for (int i = 0; i < 4; ++i) o.bytes[i] = static_cast<uint8_t>(std::min(255, MulDivRound(s.bytes[i], 255, 100)));
  });
}

ColorValue* CmykToCmykPercent(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorCmyk, ColorCmykPercent, [](const ColorValue& s, ColorValue& o) {
    // No clamp is needed, since 255 gives 100. Each whole percentage from 0 to 100 survives the
    // trip to bytes and back, e.g. 50 to 128 to 50.
    for (int i = 0; i < 4; ++i) o.bytes[i] = static_cast<uint8_t>(MulDivRound(s.bytes[i], 100, 255));
  });
}

ColorValue* CmyToRgbColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorCmy, ColorRgb, [](const ColorValue& s, ColorValue& o) {
    // Each ink removes its opposite light: yellow sets blue, magenta green and cyan red. The k
    // byte is ignored.
    o.rgb = {static_cast<uint8_t>(255 - s.ink.y), static_cast<uint8_t>(255 - s.ink.m),
             static_cast<uint8_t>(255 - s.ink.c), 0};
  });
}

ColorValue* RgbToCmyColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorRgb, ColorCmy, [](const ColorValue& s, ColorValue& o) {
    o.ink = {static_cast<uint8_t>(255 - s.rgb.r), static_cast<uint8_t>(255 - s.rgb.g),
             static_cast<uint8_t>(255 - s.rgb.b), 0};
  });
}

ColorValue* RgbToGreyColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorRgb, ColorGrey, [](const ColorValue& s, ColorValue& o) {
    // The weights add up to 1000, so white stays 255. The division truncates: full red gives 76245
    // / 1000 = 76.
    o.grey = static_cast<uint8_t>((587 * s.rgb.g + 299 * s.rgb.r + 114 * s.rgb.b) / 1000);
  });
}

ColorValue* GreyToRgbColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorGrey, ColorRgb, [](const ColorValue& s, ColorValue& o) {
    o.rgb = {s.grey, s.grey, s.grey, 0};
  });
}

ColorValue* GreyToBitmapColorValue(ColorValue* dst, const ColorValue* src) {
  // Keeps the top bit, so greys from 128 up become 1 (white) and 127 and below become 0.
  return ConvertFrom(dst, src, ColorGrey, ColorBitmap,
                     [](const ColorValue& s, ColorValue& o) { o.bitmap = s.grey >> 7; });
}

ColorValue* BitmapToGreyColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorBitmap, ColorGrey,
                     [](const ColorValue& s, ColorValue& o) { o.grey = s.bitmap != 0 ? 255 : 0; });
}

ColorValue* BitmapToRgbColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorBitmap, ColorRgb, [](const ColorValue& s, ColorValue& o) {
    uint8_t v = s.bitmap != 0 ? 255 : 0;
    o.rgb = {v, v, v, 0};
  });
}

ColorValue* HsvToGreyColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorHsv, ColorGrey, [](const ColorValue& s, ColorValue& o) { o.grey = s.hsv.v; });
}

ColorValue* ColorValueRgbToHsv(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorRgb, ColorHsv, [](const ColorValue& s, ColorValue& o) {
    int32_t r = s.rgb.r, g = s.rgb.g, b = s.rgb.b;
    int32_t max = std::max({r, g, b}), min = std::min({r, g, b});
    // Black has max 0 and would divide by zero. For other colours with max above min the quotient
    // is at least 1, as max is at most 255, so a saturation that is not 0 also guarantees that d
    // below is not 0.
    int32_t sat = max == 0 ? 0 : 255 * (max - min) / max;
    int32_t hue = 0;
    if (sat != 0) {
      int32_t d = max - min;  // the hue in 16.16 sextants
      int32_t h;
      if (r == max) {
        // The hue is measured from the dominant channel, with offsets of 2 and 4 sextants for
        // green and blue. For (255, 128, 0) this gives 65536 - 32639 = 32897, about half a
        // sextant, and the hue becomes 30.
        h = ((max - b) << 16) / d - ((max - g) << 16) / d;
      } else if (g == max) {
        h = ((max - r) << 16) / d - ((max - b) << 16) / d + 0x20000;
      } else {
        h = ((max - g) << 16) / d - ((max - r) << 16) / d + 0x40000;
      }
      hue = (60 * h + 0x8000) >> 16;  // arithmetic shift: rounds a negative hue down
      // Reds leaning towards blue come out negative: (255, 0, 128) gives -30, stored as 330.
      if (hue < 0) hue += 360;
    }
    o.hsv = {static_cast<int16_t>(hue), static_cast<uint8_t>(sat), static_cast<uint8_t>(max)};
  });
}

ColorValue* HsvToRgbColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorHsv, ColorRgb, [](const ColorValue& s, ColorValue& o) {
    int32_t v = s.hsv.v;
    if (s.hsv.s == 0) {
      o.rgb = {s.hsv.v, s.hsv.v, s.hsv.v, 0};
      return;
    }
    int32_t hue = NormalizeHue(s.hsv.hue);
    int32_t sector = hue / 60;
    // Saturation and the position inside the sector are both held as fractions of 65536.
    int32_t f = s.hsv.s * 65536 / 255;
    int32_t g = (hue % 60) * 65536 / 60;
    auto scale = [v](int32_t level) { return static_cast<uint8_t>(((65536 - level) * v + 0x8000) >> 16); };
    uint8_t p = scale(f);
    // Both factors are halved first because their full product can reach 2^32. Halved, it is at
    // most 2^30 and fits 32 bits, and the shift by 14 instead of 16 makes up for the halving.
    uint8_t q = scale((f >> 1) * (g >> 1) >> 14);
    uint8_t t = scale((f >> 1) * ((65536 - g) >> 1) >> 14);
    uint8_t V = static_cast<uint8_t>(v);
    // One row per 60 degree sector, as R, G, B. Hue 30 with s and v at 255 is sector 0 with p = 0
    // and t = 128, which gives (255, 128, 0).
    const uint8_t rgb[6][3] = {{V, t, p}, {q, V, p}, {p, V, t}, {p, q, V}, {t, p, V}, {V, p, q}};
    o.rgb = {rgb[sector][2], rgb[sector][1], rgb[sector][0], 0};
  });
}

ColorValue* RgbToHlsColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorRgb, ColorHls, [](const ColorValue& s, ColorValue& o) {
    int32_t r = s.rgb.r, g = s.rgb.g, b = s.rgb.b;
    int32_t max = std::max({r, g, b}), min = std::min({r, g, b});
    int32_t l = (max + min) / 2, sat = 0, hue = 0;
    if (max != min) {
      int32_t d = max - min;
      // The divisor is the largest spread possible at this lightness, and it cannot be 0 while max
      // and min differ. For (200, 100, 100) l is 150 and the saturation is 25500 / 210 = 121.
      sat = l < 128 ? 255 * d / (max + min) : 255 * d / (510 - max - min);
      if (r == max) {
        // Integer division truncates towards zero, so a tiny lean to blue gives 0 rather than 359.
        // This differs from the rounding in ColorValueRgbToHsv.
        hue = 60 * (g - b) / d;
      } else if (g == max) {
        hue = 60 * (b - r) / d + 120;
      } else {
        hue = 60 * (r - g) / d + 240;
      }
      if (hue < 0) hue += 360;
    }
    o.hls = {static_cast<int16_t>(hue), static_cast<uint8_t>(l), static_cast<uint8_t>(sat)};
  });
}

ColorValue* HlsToRgbColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorHls, ColorRgb, [](const ColorValue& s, ColorValue& o) {
    int32_t l = s.hls.l, sat = s.hls.s;
    if (sat == 0) {
      o.rgb = {s.hls.l, s.hls.l, s.hls.l, 0};
      return;
    }
    // m2 is the highest channel and m1 the lowest, placed evenly around l. With l = 150 and
    // saturation 121, m2 is 271 - 71 = 200 and m1 is 100.
    int32_t m2 = l <= 127 ? (255 + sat) * l / 255 : l + sat - sat * l / 255;
    int32_t m1 = 2 * l - m2;
    auto channel = [m1, m2](int32_t h) {
      // The hue is in 0..359 and shifted by at most 120, so one correction by 360 is enough.
      if (h < 0) h += 360;
      if (h >= 360) h -= 360;
      // Over the circle a channel rises for 60 degrees, stays at m2 up to 180, falls until 240 and
      // then rests at m1. Red, green and blue read the same curve 120 degrees apart.
      int32_t c = h < 60 ? m1 + (m2 - m1) * h / 60 : h < 180 ? m2 : h < 240 ? m1 + (m2 - m1) * (240 - h) / 60 : m1;
      return ClampByte(c);
    };
    int32_t hue = NormalizeHue(s.hls.hue);
    o.rgb = {channel(hue - 120), channel(hue), channel(hue + 120), 0};
  });
}

// Luma and the two colour differences of full-range YCbCr, centred on 128.
ColorValue* RgbToMatrixColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorRgb, ColorMatrix, [](const ColorValue& s, ColorValue& o) {
    double r = s.rgb.r, g = s.rgb.g, b = s.rgb.b;
    o.matrix.luma = static_cast<uint8_t>(TruncClamped(0.299 * r + 0.587 * g + 0.114 * b + 0.5, 0, 255));
    // The weights cancel for greys, leaving 255 * 0.5 + 0.5 = 128, the neutral centre. The final
    // 0.5 turns truncation into rounding.
    o.matrix.redDifference =
        static_cast<uint8_t>(TruncClamped((r - 0.837374 * g - 0.162626 * b + 255) * 0.5 + 0.5, 0, 255));
    o.matrix.blueDifference =
        static_cast<uint8_t>(TruncClamped((-0.337472 * r - 0.662528 * g + b + 255) * 0.5 + 0.5, 0, 255));
  });
}

ColorValue* MatrixToRgbColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorMatrix, ColorRgb, [](const ColorValue& s, ColorValue& o) {
    // The half added to luma rounds the three channels when they are truncated. The trip is not
    // exact: full red is stored as 76, 255, 84 and returns as (254, 0, 0).
    double y = s.matrix.luma + 0.5;
    double cr = s.matrix.redDifference - 128.0, cb = s.matrix.blueDifference - 128.0;
    o.rgb = {static_cast<uint8_t>(TruncClamped(y + 1.772 * cb, 0, 255)),
             static_cast<uint8_t>(TruncClamped(y - 0.344136 * cb - 0.714136 * cr, 0, 255)),
             static_cast<uint8_t>(TruncClamped(y + 1.402 * cr, 0, 255)), 0};
  });
}

ColorValue* RgbToProfileColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorRgb, ColorProfile, [](const ColorValue& s, ColorValue& o) {
    const float rgb[3] = {s.rgb.r / 255.0f, s.rgb.g / 255.0f, s.rgb.b / 255.0f};
    float lab[3];
    // A nonzero code means that the row transform did not run and lab was not written, so the
    // formula fills it instead.
    if (ConvertFloatTriple(kFloatTripleToProfile, rgb, lab) != 0) PlainRgbToLab(rgb, lab);
    o.profile.lightness = static_cast<uint8_t>(TruncClamped(lab[0] * 255.0 / 100.0, 0, 255));
    o.profile.first = static_cast<int8_t>(TruncClamped(lab[1], -128, 127));
    o.profile.second = static_cast<int8_t>(TruncClamped(lab[2], -128, 127));
  });
}

ColorValue* ProfileToRgbColorValue(ColorValue* dst, const ColorValue* src) {
  return ConvertFrom(dst, src, ColorProfile, ColorRgb, [](const ColorValue& s, ColorValue& o) {
    const float lab[3] = {s.profile.lightness * 100.0f / 255.0f, static_cast<float>(s.profile.first),
                          static_cast<float>(s.profile.second)};
    float rgb[3];
    // Falls back to the formula just as RgbToProfileColorValue does, so a missing transform still
    // yields a colour.
    if (ConvertFloatTriple(kFloatTripleFromProfile, lab, rgb) != 0) PlainLabToRgb(lab, rgb);
    o.rgb = {static_cast<uint8_t>(TruncClamped(rgb[2] * 255.0, 0, 255)),
             static_cast<uint8_t>(TruncClamped(rgb[1] * 255.0, 0, 255)),
             static_cast<uint8_t>(TruncClamped(rgb[0] * 255.0, 0, 255)), 0};
  });
}

int32_t ConvertFloatTriple(int32_t mode, const float in[3], float out[3]) {
  uint8_t px[4] = {}, result[4] = {};
  if (mode == kFloatTripleToProfile) {
    // The floats arrive as R, G, B and the pixel is B, G, R. Reducing them to bytes limits the
    // precision to 256 steps per channel, although the interface uses floats.
    for (int i = 0; i < 3; ++i) px[2 - i] = static_cast<uint8_t>(TruncClamped(in[i] * 255.0, 0, 255));
    if (!RgbToProfileRows(nullptr, result, px, 1, 1)) return -1;
    out[0] = result[0] * (100.0f / 255.0f);
    // The axes travel through the row as signed values in unsigned bytes, so a byte of 200 means
    // -56. Without the cast negative axes would turn into large positive ones.
    out[1] = static_cast<int8_t>(result[1]);
    out[2] = static_cast<int8_t>(result[2]);
    return 0;
  }
  if (mode == kFloatTripleFromProfile) {
    px[0] = static_cast<uint8_t>(TruncClamped(in[0] * 255.0 / 100.0, 0, 255));
    px[1] = static_cast<uint8_t>(static_cast<int8_t>(TruncClamped(in[1], -128, 127)));
    px[2] = static_cast<uint8_t>(static_cast<int8_t>(TruncClamped(in[2], -128, 127)));
    if (!ProfileToRgbRows(nullptr, result, px, 1, 1)) return -1;
    // Undoes the B, G, R order again, so out[0] is red.
    for (int i = 0; i < 3; ++i) out[i] = result[2 - i] / 255.0f;
    return 0;
  }
  if (g_warningHook) g_warningHook(mode);
  return -1;
}

ColorValueWarningHook SetColorValueWarningHook(ColorValueWarningHook hook) {
  ColorValueWarningHook previous = g_warningHook;
  g_warningHook = hook;
  return previous;
}

void ColorValueConvert(ColorValue* dst, int32_t targetModel, const ColorValue* src) {
  // Converted into a local first, so dst keeps its old value on failure and may be the same object
  // as src.
  ColorValue out;
  if (ConvertValue(*src, targetModel, &out)) *dst = out;
}

int32_t ConvertColorWithSettings(ColorValue* dst, const ColorSettings* settings, int32_t target,
                                 const ColorValue* src) {
  const ColorValue s = *src;
  // Copies before the target is checked. CMYK percent already is the form that the separation
  // target produces, so its inks are kept exactly instead of being separated again from RGB.
  if (s.model == target || (s.model == ColorCmykPercent && target == ColorTargetSeparation)) {
    *dst = s;
    return 1;
  }
  // A listing in CMYK percent therefore reaches the copy above on the second pass, and its tinted
  // inks go to the separation target unchanged.
  if (s.model == ColorNamed) {
    const ColorValue resolved = ResolveNamed(s);
    return ConvertColorWithSettings(dst, settings, target, &resolved);
  }
  if (!IsSettingsTarget(target)) return 0;
  if (s.model == ColorAllInks && target == ColorTargetSeparation) {
    *dst = AllInks(ColorCmykPercent, 100);
    return 1;
  }
  ColorValue rgb;
  // From here on everything passes through RGB, even CMYK percent to ColorCmyk, which ConvertValue
  // scales directly. Ink sources are proofed just for the screen target.
  if (!ToRgb(s, settings, target == ColorTargetScreenRgb, &rgb)) return 0;
  rgb.marker = kColorMarkerConverted;
  rgb.reserved = 0;
  ColorValue out;
  switch (target) {
    case ColorCmykPercent:
    case ColorTargetSeparation: {
      ColorValue cmyk = CmykFromRgbPixel(rgb, settings);
      CmykToCmykPercent(&out, &cmyk);
      break;
    }
    case ColorCmyk: out = CmykFromRgbPixel(rgb, settings); break;
    case ColorAllInks: out = AllInks(ColorAllInks, 100); break;
    case ColorTargetCorrectedRgb: out = ThroughRgbRows(rgb, settings, CorrectRgbRows); break;
    case ColorTargetScreenRgb:
      if (IsInkModel(s.model)) {
        out = rgb;  // already proofed on its way to RGB
      } else if (!settings || settings->entry[kColorSettingsPreviewKind] != kColorPreviewProof) {
        out = ThroughRgbRows(rgb, settings, CorrectDisplayRgbRows);
      } else {
        out = ThroughRgbRows(rgb, settings, HasDirectSeparation() ? ProofRgbRowsViaCmyk : ProofRgbRows);
      }
      break;
    // The result needs no check: the targets that IsSettingsTarget lets through and that have no
    // case above are all handled by FromRgb.
    default: FromRgb(rgb, target, &out); break;
  }
  *dst = out;
  return 1;
}

int32_t ConvertColorInContext(const ColorContext* context, ColorValue* dst, int32_t target, const ColorValue* src) {
  const ColorSettings* settings = DefaultColorSettings();
  if (context) {
    settings = context->settings;
    // These two targets ignore the context's own settings and use the module's proof or default
    // ones, depending on the proof flag.
    if (target == ColorTargetCorrectedRgb || target == ColorTargetSeparation) {
      settings = context->proof ? ProofColorSettings() : DefaultColorSettings();
    }
    // With the four flags set the target becomes plain RGB, so an RGB source is copied as it is
    // and an ink source is converted without the proof.
    if (target == ColorTargetScreenRgb && context->flags[0] && context->flags[1] && context->flags[2] &&
        context->flags[3]) {
      target = ColorRgb;
    }
  }
  return ConvertColorWithSettings(dst, settings, target, src);
}
