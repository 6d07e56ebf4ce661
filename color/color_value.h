// Colour values: a 12-byte tagged colour in one of the colour models, the converters
// between pairs of models, and the routing of any supported pair through RGB.
#pragma once

#include <cstdint>

struct ColorSettings;

enum ColorModel : int32_t {
  ColorNone = 0,
  ColorNamed = 1,
  ColorCmykPercent = 2,
  ColorCmyk = 3,
  ColorCmy = 4,
  ColorRgb = 5,
  ColorHsv = 6,
  ColorHls = 7,
  ColorBitmap = 8,
  ColorGrey = 9,
  ColorMatrix = 11,
  ColorProfile = 12,
  ColorPaletteIndex = 13,
  ColorAllInks = 20,
  // Targets of ConvertColorWithSettings only.
  ColorTargetCorrectedRgb = 1005,
  ColorTargetScreenRgb = 1006,
  ColorTargetSeparation = 1007,
};

// Marker word of the values that a conversion makes, and of the nearest-named-colour search.
constexpr int16_t kColorMarkerConverted = 5;
constexpr int16_t kColorMarkerNearestNamed = 3;

struct ColorRgbParts {
  uint8_t b, g, r, unused;
};
struct ColorInkParts {  // CMYK (0..255), CMYK percent (0..100), CMY (k unused), all inks
  uint8_t c, m, y, k;
};
struct ColorHsvParts {
  int16_t hue;
  uint8_t s, v;
};
struct ColorHlsParts {
  int16_t hue;
  uint8_t l, s;
};
struct ColorNamedParts {
  int16_t number;  // 0..999
  int16_t tint;    // percent, 100 = as listed
};
struct ColorMatrixParts {  // a luma and two colour differences centred on 128
  uint8_t luma, redDifference, blueDifference, unused;
};
struct ColorProfileParts {  // lightness 0..255 and two colour-opponent axes
  uint8_t lightness;
  int8_t first, second;
  uint8_t unused;
};

struct ColorValue {
  int16_t model;
  int16_t marker;
  uint32_t reserved;
  union {
    uint8_t bytes[4];
    ColorRgbParts rgb;
    ColorInkParts ink;
    ColorHsvParts hsv;
    ColorHlsParts hls;
    ColorNamedParts named;
    ColorMatrixParts matrix;
    ColorProfileParts profile;
    uint32_t bitmap;  // 0 black, 1 white
    uint8_t grey;
    uint16_t paletteIndex;
  };
};
static_assert(sizeof(ColorValue) == 12, "ColorValue is stored as 12 bytes inside other records");

// Black RGB: model 5, marker 5, reserved and components 0.
void InitRgbColorValue(ColorValue* value);
// A converted value of the model with components 0 (marker 5, reserved 0).
ColorValue MakeColorValue(int32_t model);
ColorValue MakeRgbColorValue(uint8_t r, uint8_t g, uint8_t b);

// Converts src into dst (dst may be src); an unsupported pair leaves dst unchanged.
void ColorValueConvert(ColorValue* dst, int32_t targetModel, const ColorValue* src);

// Single converters: each checks the source model and writes ColorNone (marker 5) when it
// does not match; dst may be src. Each returns dst.
ColorValue* CmykPercentToCmyk(ColorValue* dst, const ColorValue* src);
ColorValue* CmykToCmykPercent(ColorValue* dst, const ColorValue* src);
ColorValue* CmyToRgbColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* RgbToCmyColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* RgbToGreyColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* GreyToRgbColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* GreyToBitmapColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* BitmapToGreyColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* BitmapToRgbColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* HsvToGreyColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* ColorValueRgbToHsv(ColorValue* dst, const ColorValue* src);
ColorValue* HsvToRgbColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* RgbToHlsColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* HlsToRgbColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* RgbToMatrixColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* MatrixToRgbColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* RgbToProfileColorValue(ColorValue* dst, const ColorValue* src);
ColorValue* ProfileToRgbColorValue(ColorValue* dst, const ColorValue* src);

// Mode 0: RGB floats (0..1) to profile space (lightness 0..100, two axes -128..127);
// mode 100: the reverse. 0 when done, -1 when the transform is not available or the
// mode is unknown (an unknown mode also shows a warning).
constexpr int32_t kFloatTripleToProfile = 0;
constexpr int32_t kFloatTripleFromProfile = 100;
int32_t ConvertFloatTriple(int32_t mode, const float in[3], float out[3]);

// The warning for an unknown ConvertFloatTriple mode; tests install their own.
typedef void (*ColorValueWarningHook)(int32_t mode);
ColorValueWarningHook SetColorValueWarningHook(ColorValueWarningHook hook);  // returns the previous
void ShowFloatTripleModeWarning(int32_t mode);                               // the module's box

// A conversion context: four display flags, its colour settings and a proof flag.
struct ColorContext {
  int32_t flags[4];  // all four set: the screen target is plain RGB
  const ColorSettings* settings;
  int32_t proof;  // the corrected-RGB and separation targets use the proof settings
};

// 1 when converted, 0 for an unsupported source or target (dst unchanged).
int32_t ConvertColorInContext(const ColorContext* context, ColorValue* dst, int32_t target, const ColorValue* src);
int32_t ConvertColorWithSettings(ColorValue* dst, const ColorSettings* settings, int32_t target, const ColorValue* src);
