/*
 * Checks colour conversion at three levels. Small builders make a ColorValue of a chosen model;
 * the single-step converters are called on it directly, then ColorValueConvert is asked for whole
 * routes between models, and last come the variants that take settings or a context, with the
 * pixel-row functions. Many expectations compare the twelve bytes whole, so the marker and
 * reserved fields count as much as the colour. No transform table or database is opened here, so
 * separation and correction are tested in their plain form and the expected values can be worked
 * out by hand.
 */
#include "color/color_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "color/color_rows.h"
#include "color/named_colors.h"

namespace {

ColorValue Rgb(int r, int g, int b) {
  return MakeRgbColorValue(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// The four values fill the bytes in storage order, whatever the model means by them. For a model
// with 16-bit fields two neighbours join into one number, low byte first.
ColorValue OfModel(int32_t model, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  ColorValue v = MakeColorValue(model);
  v.bytes[0] = a, v.bytes[1] = b, v.bytes[2] = c, v.bytes[3] = d;
  return v;
}

// The hue is stored as a signed 16-bit number and isn't reduced to 0..359, so a test can hand the
// converters -60 or 420.
ColorValue Hsv(int hue, int s, int v) {
  ColorValue c = MakeColorValue(ColorHsv);
  c.hsv = {static_cast<int16_t>(hue), static_cast<uint8_t>(s), static_cast<uint8_t>(v)};
  return c;
}

ColorValue Hls(int hue, int l, int s) {
  ColorValue c = MakeColorValue(ColorHls);
  c.hls = {static_cast<int16_t>(hue), static_cast<uint8_t>(l), static_cast<uint8_t>(s)};
  return c;
}

// The tint is a percentage: 100 gives the full colour and 0 gives white.
ColorValue Named(int number, int tint) {
  ColorValue c = MakeColorValue(ColorNamed);
  c.named = {static_cast<int16_t>(number), static_cast<int16_t>(tint)};
  return c;
}

// This also compares the marker, the reserved field and the bytes a model leaves unused, so a
// converter has to write the whole value. The fields fill the twelve bytes without gaps, so no
// padding can upset memcmp.
bool Same(const ColorValue& a, const ColorValue& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

typedef ColorValue* (*Converter)(ColorValue*, const ColorValue*);

// The largest channel error of RGB -> model -> RGB over a grid of the cube.
int WorstRoundTrip(int step, Converter there, Converter back) {
  int worst = 0;
  // The step should divide 255, or the grid misses the full-intensity faces of the cube. Step 15
  // gives 18 values a channel, 5832 colours in all; step 17 gives 16 values and 4096 colours.
  for (int r = 0; r < 256; r += step)
    for (int g = 0; g < 256; g += step)
      for (int b = 0; b < 256; b += step) {
        const ColorValue rgb = Rgb(r, g, b);
        ColorValue model, again;
        there(&model, &rgb);
        back(&again, &model);
        // The channels widen to int before the subtraction, so an error below zero keeps its size.
        // The figure is the combined error of both directions, as the intermediate model value is
        // passed on unadjusted.
        worst = std::max({worst, std::abs(again.rgb.r - r), std::abs(again.rgb.g - g), std::abs(again.rgb.b - b)});
      }
  return worst;
}

// Marker and reserved are checked with the colour, so this suits a converted or freshly
// initialised value but not a copy that kept some other marker.
void ExpectRgb(const ColorValue& v, int r, int g, int b) {
  EXPECT_EQ(v.model, ColorRgb);
  EXPECT_EQ(v.marker, kColorMarkerConverted);
  EXPECT_EQ(v.reserved, 0u);
  EXPECT_EQ(v.rgb.r, r);
  EXPECT_EQ(v.rgb.g, g);
  EXPECT_EQ(v.rgb.b, b);
}

TEST(ColorValueTest, LayoutOfTheTwelveBytes) {
  EXPECT_EQ(sizeof(ColorValue), 12u);
  EXPECT_EQ(offsetof(ColorValue, marker), 2u);
  EXPECT_EQ(offsetof(ColorValue, reserved), 4u);
  EXPECT_EQ(offsetof(ColorValue, bytes), 8u);
  ColorValue v;
  // Filling with 0xEE first shows that the initialiser writes the whole value; a byte it skipped
  // would still read 238 below.
  std::memset(&v, 0xEE, sizeof v);
  InitRgbColorValue(&v);
  ExpectRgb(v, 0, 0, 0);
  EXPECT_EQ(v.rgb.unused, 0);
  // Hue 300 needs more than one byte: it is stored as 44 and then 1, and 44 + 1 x 256 gives 300
  // again.
  ColorValue h = Hsv(300, 7, 9);
  EXPECT_EQ(h.bytes[0] | h.bytes[1] << 8, 300);  // a 16-bit hue, then S and V
  EXPECT_EQ(h.bytes[2], 7);
  EXPECT_EQ(h.bytes[3], 9);
}

TEST(ColorValueTest, ConvertersRefuseAnotherModel) {
  struct Case {
    Converter f;
    int32_t from, to;
  };
  const Case cases[] = {
      {CmykPercentToCmyk, ColorCmykPercent, ColorCmyk}, {CmykToCmykPercent, ColorCmyk, ColorCmykPercent},
      {CmyToRgbColorValue, ColorCmy, ColorRgb},         {RgbToCmyColorValue, ColorRgb, ColorCmy},
      {RgbToGreyColorValue, ColorRgb, ColorGrey},       {GreyToRgbColorValue, ColorGrey, ColorRgb},
      {GreyToBitmapColorValue, ColorGrey, ColorBitmap}, {BitmapToGreyColorValue, ColorBitmap, ColorGrey},
      {BitmapToRgbColorValue, ColorBitmap, ColorRgb},   {HsvToGreyColorValue, ColorHsv, ColorGrey},
      {ColorValueRgbToHsv, ColorRgb, ColorHsv},         {HsvToRgbColorValue, ColorHsv, ColorRgb},
      {RgbToHlsColorValue, ColorRgb, ColorHls},         {HlsToRgbColorValue, ColorHls, ColorRgb},
      {RgbToMatrixColorValue, ColorRgb, ColorMatrix},   {MatrixToRgbColorValue, ColorMatrix, ColorRgb},
      {RgbToProfileColorValue, ColorRgb, ColorProfile}, {ProfileToRgbColorValue, ColorProfile, ColorRgb},
  };
  for (const Case& c : cases) {
    // The wrong source must differ from c.from, so grey serves for most cases and RGB for the
    // converters that expect grey. Its marker 9 shows that the 5 expected below was set by the
    // converter and not carried over.
    ColorValue wrong = OfModel(c.from == ColorGrey ? ColorRgb : ColorGrey, 1, 2, 3, 4);
    wrong.marker = 9;
    // The destination starts as a valid RGB value, so the check for ColorNone proves that a
    // refusing converter overwrites it. ColorValueConvert behaves differently: for an unsupported
    // pair it leaves the destination alone.
    ColorValue out = Rgb(7, 7, 7);
    EXPECT_EQ(c.f(&out, &wrong), &out);
    EXPECT_EQ(out.model, ColorNone) << c.from;
    EXPECT_EQ(out.marker, 5);
    // One set of bytes serves every source model, even though 200 lies beyond 100 per cent for the
    // percentage model. The colour itself isn't judged here, just the header fields and the
    // agreement with the in-place run.
    ColorValue right = OfModel(c.from, 200, 100, 50, 25);
    ColorValue separate;
    c.f(&separate, &right);
    EXPECT_EQ(separate.model, c.to);
    EXPECT_EQ(separate.marker, 5);
    EXPECT_EQ(separate.reserved, 0u);
    // With source and destination the same object, a converter that stores a result before it has
    // read the rest of its input would give a different value from the separate run.
    c.f(&right, &right);  // in place
    EXPECT_TRUE(Same(right, separate)) << c.from << " to " << c.to;
  }
}

TEST(ColorValueTest, InkAndGreyConverters) {
  ColorValue out;
  const ColorValue percent = OfModel(ColorCmykPercent, 50, 100, 0, 1);
  CmykPercentToCmyk(&out, &percent);
  EXPECT_EQ(out.ink.c, 128);  // 127.5 rounds up
  EXPECT_EQ(out.ink.m, 255);
  EXPECT_EQ(out.ink.y, 0);
  EXPECT_EQ(out.ink.k, 3);
  // 128 x 100 / 255 is 50.2, 1 gives 0.39 and 2 gives 0.78. The expected 50, 0 and 1 therefore
  // need rounding to the nearest; truncation would turn the last into 0.
  const ColorValue inks = OfModel(ColorCmyk, 128, 255, 1, 2);
  CmykToCmykPercent(&out, &inks);
  EXPECT_EQ(out.ink.c, 50);
  EXPECT_EQ(out.ink.m, 100);
  EXPECT_EQ(out.ink.y, 0);
  EXPECT_EQ(out.ink.k, 1);
  const ColorValue cmy = OfModel(ColorCmy, 10, 20, 30, 0);
  CmyToRgbColorValue(&out, &cmy);
  ExpectRgb(out, 245, 235, 225);
  const ColorValue rgb = Rgb(245, 235, 225);
  RgbToCmyColorValue(&out, &rgb);
  EXPECT_TRUE(Same(out, cmy));
  const ColorValue mixed = Rgb(100, 50, 25);
  RgbToGreyColorValue(&out, &mixed);
  EXPECT_EQ(out.grey, 62);  // (587 x 50 + 299 x 100 + 114 x 25) / 1000
  // The three weights add up to 1000, so white comes out at exactly 255 and loses nothing in the
  // division.
  const ColorValue white = Rgb(255, 255, 255);
  RgbToGreyColorValue(&out, &white);
  EXPECT_EQ(out.grey, 255);
  const ColorValue grey = OfModel(ColorGrey, 77, 0, 0, 0);
  GreyToRgbColorValue(&out, &grey);
  ExpectRgb(out, 77, 77, 77);
  // 127 and 128 sit on either side of the threshold, so moving it by one in either direction fails
  // here.
  for (int g : {0, 127, 128, 255}) {
    const ColorValue v = OfModel(ColorGrey, static_cast<uint8_t>(g), 0, 0, 0);
    GreyToBitmapColorValue(&out, &v);
    EXPECT_EQ(out.bitmap, g >= 128 ? 1u : 0u) << g;
  }
  ColorValue bitmap = MakeColorValue(ColorBitmap);
  // 7 stands for a bitmap value other than 0 or 1: whatever isn't zero counts as white.
  for (uint32_t b : {0u, 1u, 7u}) {
    bitmap.bitmap = b;
    BitmapToGreyColorValue(&out, &bitmap);
    EXPECT_EQ(out.grey, b ? 255 : 0);
    BitmapToRgbColorValue(&out, &bitmap);
    EXPECT_EQ(out.rgb.g, b ? 255 : 0);
  }
  const ColorValue hsv = Hsv(200, 100, 42);
  HsvToGreyColorValue(&out, &hsv);
  EXPECT_EQ(out.grey, 42);
}

TEST(ColorValueTest, RgbToHsv) {
  struct Case {
    int r, g, b, hue, s, v;
  };
  // For 200, 100, 50 the spread is 150, so the saturation is 150 x 255 / 200 = 191 and the hue 60
  // x (100 - 50) / 150 = 20. Greys have no spread and black has no maximum to divide by; both must
  // give hue 0 and saturation 0.
  const Case cases[] = {
      {255, 0, 0, 0, 255, 255},     {0, 255, 0, 120, 255, 255},   {0, 0, 255, 240, 255, 255},
      {255, 255, 0, 60, 255, 255},  {0, 255, 255, 180, 255, 255}, {255, 0, 255, 300, 255, 255},
      {128, 128, 128, 0, 0, 128},   {0, 0, 0, 0, 0, 0},           {255, 128, 0, 30, 255, 255},
      {255, 0, 128, 330, 255, 255},  // a negative sextant: the shift rounds down, then 360 is added
      {200, 100, 50, 20, 191, 200},
  };
  for (const Case& c : cases) {
    const ColorValue rgb = Rgb(c.r, c.g, c.b);
    ColorValue out;
    ColorValueRgbToHsv(&out, &rgb);
    EXPECT_EQ(out.model, ColorHsv);
    EXPECT_EQ(out.hsv.hue, c.hue) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(out.hsv.s, c.s) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(out.hsv.v, c.v) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(ColorValueTest, HsvToRgb) {
  ColorValue out;
  // With saturation 0 the hue of 77 has no effect and V fills the three channels. -60 wraps to
  // 300, which is magenta, and 420 wraps to 60, which is yellow.
  const ColorValue red = Hsv(0, 255, 255), grey = Hsv(77, 0, 99), wrapped = Hsv(-60, 255, 255),
                   over = Hsv(420, 255, 255);
  HsvToRgbColorValue(&out, &red);
  ExpectRgb(out, 255, 0, 0);
  HsvToRgbColorValue(&out, &grey);
  ExpectRgb(out, 99, 99, 99);
  HsvToRgbColorValue(&out, &wrapped);  // a hue outside 0..359 is taken modulo 360
  ExpectRgb(out, 255, 0, 255);
  HsvToRgbColorValue(&out, &over);
  ExpectRgb(out, 255, 255, 0);
  // Round trips stay within a few units over the whole cube.
  EXPECT_LE(WorstRoundTrip(15, ColorValueRgbToHsv, HsvToRgbColorValue), 3);
}

TEST(ColorValueTest, HlsBothWays) {
  ColorValue out;
  const ColorValue flat = Hls(123, 77, 0);
  HlsToRgbColorValue(&out, &flat);
  ExpectRgb(out, 77, 77, 77);
  const ColorValue red = Rgb(255, 0, 0);
  RgbToHlsColorValue(&out, &red);
  EXPECT_EQ(out.model, ColorHls);
  EXPECT_EQ(out.hls.hue, 0);
  EXPECT_EQ(out.hls.l, 127);
  EXPECT_EQ(out.hls.s, 255);
  // The lightness is (255 + 200) / 2 = 227, rounded down. In this upper half the saturation
  // divides the spread by 510 less the sum of maximum and minimum: 255 x 55 / 55 = 255.
  const ColorValue light = Rgb(255, 200, 200);
  RgbToHlsColorValue(&out, &light);
  EXPECT_EQ(out.hls.l, 227);
  EXPECT_EQ(out.hls.s, 255 * 55 / (510 - 455));
  // 60 x -90 / 190 is -28.4, which truncates to -28 and wraps to 332. Rounding down would give -29
  // and so 331.
  const ColorValue magentaish = Rgb(200, 10, 100);
  RgbToHlsColorValue(&out, &magentaish);
  EXPECT_EQ(out.hls.hue, 60 * (10 - 100) / 190 + 360);  // truncated towards zero, then wrapped
  const ColorValue grey = Rgb(9, 9, 9);
  RgbToHlsColorValue(&out, &grey);
  EXPECT_EQ(out.hls.s, 0);
  EXPECT_EQ(out.hls.hue, 0);
  // Pure red has lightness 127 because 255 / 2 is cut, and the way back doubles that to 254. This
  // lost unit is why red doesn't return as 255.
  const ColorValue back = Hls(0, 127, 255);
  HlsToRgbColorValue(&out, &back);
  ExpectRgb(out, 254, 0, 0);
  EXPECT_LE(WorstRoundTrip(17, RgbToHlsColorValue, HlsToRgbColorValue), 6);
  const ColorValue outside = Hls(-240, 127, 255);  // the same hue as 120
  const ColorValue inside = Hls(120, 127, 255);
  ColorValue a, b;
  HlsToRgbColorValue(&a, &outside);
  HlsToRgbColorValue(&b, &inside);
  EXPECT_TRUE(Same(a, b));
}

TEST(ColorValueTest, MatrixAndProfileModelsRoundTrip) {
  // The limits differ by model because the stored steps do: the matrix model loses at most 2 units
  // on this grid, while the profile model needs far more room.
  EXPECT_LE(WorstRoundTrip(17, RgbToMatrixColorValue, MatrixToRgbColorValue), 2);
  // Whole-unit axes move a channel near 0 by up to a tenth of the range (the steep foot of the curve).
  EXPECT_LE(WorstRoundTrip(17, RgbToProfileColorValue, ProfileToRgbColorValue), 32);
  // Greys get a much tighter limit than the 32 allowed for colours in general, so a drift along
  // the neutral axis can't hide behind the wide one.
  for (int v = 0; v < 256; v += 5) {
    const ColorValue grey = Rgb(v, v, v);
    ColorValue p, back;
    RgbToProfileColorValue(&p, &grey);
    ProfileToRgbColorValue(&back, &p);
    EXPECT_LE(std::abs(back.rgb.g - v), 3) << v;
  }
  ColorValue m;
  const ColorValue grey = Rgb(128, 128, 128);
  RgbToMatrixColorValue(&m, &grey);
  // A grey has no colour difference, so both difference fields rest at their midpoint of 128. The
  // profile model's two axes are signed instead and rest near 0, as the white below shows.
  EXPECT_EQ(m.matrix.luma, 128);
  EXPECT_EQ(m.matrix.redDifference, 128);
  EXPECT_EQ(m.matrix.blueDifference, 128);
  ColorValue p;
  const ColorValue white = Rgb(255, 255, 255), black = Rgb(0, 0, 0);
  RgbToProfileColorValue(&p, &white);
  EXPECT_EQ(p.profile.lightness, 255);
  EXPECT_LE(std::abs(p.profile.first), 1);
  EXPECT_LE(std::abs(p.profile.second), 1);
  RgbToProfileColorValue(&p, &black);
  EXPECT_EQ(p.profile.lightness, 0);
}

void Recording(int32_t mode);
// The hook is a plain function with no argument for caller data, so it records into a global. The
// test has to clear it before counting.
std::vector<int32_t> g_warnings;
void Recording(int32_t mode) { g_warnings.push_back(mode); }

TEST(ColorValueTest, FloatTriplesWithoutTransforms) {
  ColorValueWarningHook previous = SetColorValueWarningHook(Recording);
  g_warnings.clear();
  const float in[3] = {0.5f, 0.5f, 0.5f};
  float out[3] = {9, 9, 9};
  // The two known modes fail quietly when their transform isn't installed. An unknown mode such as
  // 7 fails with the same -1 but also calls the hook with that mode.
  EXPECT_EQ(ConvertFloatTriple(kFloatTripleToProfile, in, out), -1);
  EXPECT_EQ(ConvertFloatTriple(kFloatTripleFromProfile, in, out), -1);
  EXPECT_TRUE(g_warnings.empty());
  EXPECT_EQ(ConvertFloatTriple(7, in, out), -1);
  EXPECT_EQ(out[0], 9.0f);
  ASSERT_EQ(g_warnings.size(), 1u);
  EXPECT_EQ(g_warnings[0], 7);
  // Setting a hook returns the one it replaces, so this line restores the earlier hook and checks
  // in the same step that Recording was still in place.
  EXPECT_EQ(SetColorValueWarningHook(previous), Recording);
}

TEST(ColorValueTest, NamedColoursResolveWithTheirTint) {
  ColorValue out = Rgb(1, 1, 1);
  // Colour 12 resolves to black here. The half tint works out as 12750 / 100 = 127 in whole
  // numbers and 255 - 127 = 128; tint 0 gives white whatever the number's own colour is.
  const ColorValue half = Named(12, 50), full = Named(12, 100), none = Named(999, 0);
  ColorValueConvert(&out, ColorRgb, &half);
  ExpectRgb(out, 128, 128, 128);  // black at half tint: 255 - 50 x 255 / 100
  ColorValueConvert(&out, ColorRgb, &full);
  ExpectRgb(out, 0, 0, 0);
  ColorValueConvert(&out, ColorRgb, &none);
  ExpectRgb(out, 255, 255, 255);
  ColorValueConvert(&out, ColorNamed, &half);
  EXPECT_TRUE(Same(out, half));
  ColorValueConvert(&out, ColorCmyk, &full);
  EXPECT_EQ(out.model, ColorCmyk);
  EXPECT_EQ(out.ink.k, 255);
  const ColorValue rgb = Rgb(10, 20, 30);
  ColorValueConvert(&out, ColorNamed, &rgb);
  EXPECT_EQ(out.model, ColorNamed);
  EXPECT_EQ(out.marker, kColorMarkerNearestNamed);
  EXPECT_EQ(out.named.tint, 100);
  // The number found depends on the loaded list, so the test asks just for a number from 1
  // upwards. The tint of a nearest match is 100.
  EXPECT_GE(out.named.number, 1);
}

TEST(ColorValueTest, AllInks) {
  const ColorValue inks = OfModel(ColorAllInks, 100, 100, 100, 100);
  ColorValue out;
  ColorValueConvert(&out, ColorCmyk, &inks);
  EXPECT_EQ(out.model, ColorCmyk);
  // ANDing the four inks gives 255 only when each of them is 255, so one check covers all four.
  EXPECT_EQ(out.ink.c & out.ink.m & out.ink.y & out.ink.k, 255);
  ColorValueConvert(&out, ColorCmykPercent, &inks);
  EXPECT_EQ(out.model, ColorCmykPercent);
  EXPECT_EQ(out.ink.c & out.ink.m & out.ink.y & out.ink.k, 100);
  ColorValueConvert(&out, ColorRgb, &inks);
  uint8_t full[4] = {255, 255, 255, 255}, px[4] = {};
  // The expected colour comes from the plain row formula and not from fixed numbers. Rows store
  // pixels as B, G, R, hence the reversed indices in the check.
  PlainCmykRowsToRgb(full, px, 1, 1);
  ExpectRgb(out, px[2], px[1], px[0]);
  // The source colour plays no part when the target is all inks: this dark HSV value still gives K
  // 100.
  const ColorValue hsv = Hsv(10, 20, 30);
  ColorValueConvert(&out, ColorAllInks, &hsv);
  EXPECT_EQ(out.model, ColorAllInks);
  EXPECT_EQ(out.ink.k, 100);
}

TEST(ColorValueTest, RoutesOfNote) {
  ColorValue out;
  const ColorValue red = Rgb(255, 0, 0);
  ColorValueConvert(&out, ColorCmyk, &red);  // through the row separation, plain without tables
  EXPECT_EQ(out.model, ColorCmyk);
  EXPECT_EQ(out.ink.c, 0);
  EXPECT_EQ(out.ink.m, 255);
  EXPECT_EQ(out.ink.y, 255);
  EXPECT_EQ(out.ink.k, 0);
  const ColorValue percent = OfModel(ColorCmykPercent, 0, 0, 0, 50);
  ColorValueConvert(&out, ColorRgb, &percent);
  ExpectRgb(out, 127, 127, 127);  // K 128 ink
  const ColorValue hsv = Hsv(0, 255, 100);
  ColorValueConvert(&out, ColorGrey, &hsv);
  EXPECT_EQ(out.grey, 100);  // V directly, not the grey of its RGB
  ColorValueConvert(&out, ColorBitmap, &hsv);
  EXPECT_EQ(out.bitmap, 0u);
  // V 200 lies above the bitmap threshold of 128, while the V 100 before it lies below. The
  // saturated red of the source doesn't matter, since HSV reaches the bitmap by way of V alone.
  const ColorValue bright = Hsv(0, 255, 200);
  ColorValueConvert(&out, ColorBitmap, &bright);
  EXPECT_EQ(out.bitmap, 1u);
  ColorValue bitmap = MakeColorValue(ColorBitmap);
  bitmap.bitmap = 1;
  ColorValueConvert(&out, ColorGrey, &bitmap);
  EXPECT_EQ(out.grey, 255);
  ColorValueConvert(&out, ColorHls, &bitmap);
  EXPECT_EQ(out.hls.l, 255);
  // Midpoint differences mean a neutral colour, so luma 128 becomes RGB 128, 128, 128 and each CMY
  // ink is 255 - 128 = 127.
  const ColorValue matrix = OfModel(ColorMatrix, 128, 128, 128, 0);
  ColorValueConvert(&out, ColorCmy, &matrix);
  EXPECT_EQ(out.model, ColorCmy);
  EXPECT_EQ(out.ink.c, 255 - 128);
}

// Every (source model, target) pair: supported pairs give the target's model (same-model
// pairs a copy), the others leave the destination as it was; in place gives the same.
TEST(ColorValueTest, RoutingMatrix) {
  const std::vector<int32_t> supported = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 20};
  auto isSupported = [&](int32_t m) { return std::find(supported.begin(), supported.end(), m) != supported.end(); };
  std::vector<int32_t> models;
  // The range runs one past the supported numbers at both ends and takes in the unused 10. The
  // larger values go up to 32767, the most a signed 16-bit model field holds. That makes 27 models
  // and 729 pairs, of which 144 are supported.
  for (int32_t m = -1; m <= 21; ++m) models.push_back(m);
  for (int32_t m : {1005, 1006, 1007, 32767}) models.push_back(m);
  for (int32_t source : models) {
    for (int32_t target : models) {
      ColorValue src = OfModel(source, 60, 50, 40, 30);
      // Read as a named colour, the raw bytes 60, 50, 40, 30 would be number 12860 with tint 7720,
      // so usable values replace them.
      if (source == ColorNamed) src.named = {7, 100};
      src.marker = 4;  // not a converted value: copies keep it
      ColorValue out = OfModel(ColorGrey, 0xEE, 0xEE, 0xEE, 0xEE);
      out.marker = 77;
      const ColorValue sentinel = out;
      ColorValueConvert(&out, target, &src);
      if (!isSupported(source) || !isSupported(target)) {
        EXPECT_TRUE(Same(out, sentinel)) << source << " -> " << target;
        // Nothing was converted, so there is no result for the in-place check to compare against.
        continue;
      }
      if (source == target) {
        EXPECT_TRUE(Same(out, src)) << source;
      } else {
        EXPECT_EQ(out.model, target) << source << " -> " << target;
        EXPECT_EQ(out.marker, target == ColorNamed ? kColorMarkerNearestNamed : kColorMarkerConverted)
            << source << " -> " << target;
        EXPECT_EQ(out.reserved, 0u);
      }
      ColorValue inPlace = src;
      ColorValueConvert(&inPlace, target, &inPlace);
      EXPECT_TRUE(Same(inPlace, out)) << source << " -> " << target << " in place";
    }
  }
}

TEST(ColorValueTest, ConversionsWithSettings) {
  ColorSettings settings{};
  ColorValue out = Rgb(1, 2, 3);
  const ColorValue sentinel = out;
  const ColorValue index = OfModel(ColorPaletteIndex, 4, 0, 0, 0);
  // A return of 0 means the route isn't available and the destination is untouched. The settings
  // route refuses named colours as a target too, although ColorValueConvert accepts them.
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorRgb, &index), 0);
  EXPECT_TRUE(Same(out, sentinel));
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorPaletteIndex, &index), 1);  // same model: a copy
  EXPECT_TRUE(Same(out, index));
  const ColorValue rgb = Rgb(255, 0, 0);
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorNamed, &rgb), 0);
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorPaletteIndex, &rgb), 0);

  const ColorValue percent = OfModel(ColorCmykPercent, 1, 2, 3, 4);
  // The separation target is the percentage model, so a percentage source is already there and
  // comes back byte for byte.
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorTargetSeparation, &percent), 1);
  EXPECT_TRUE(Same(out, percent));
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorTargetSeparation, &rgb), 1);
  EXPECT_EQ(out.model, ColorCmykPercent);
  EXPECT_EQ(out.ink.m, 100);
  EXPECT_EQ(out.ink.c, 0);
  const ColorValue inks = OfModel(ColorAllInks, 100, 100, 100, 100);
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorTargetSeparation, &inks), 1);
  EXPECT_EQ(out.model, ColorCmykPercent);
  EXPECT_EQ(out.ink.c & out.ink.k, 100);

  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorTargetCorrectedRgb, &rgb), 1);
  ExpectRgb(out, 255, 0, 0);
  const ColorValue cmyk = OfModel(ColorCmyk, 0, 255, 255, 0);
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorTargetScreenRgb, &cmyk), 1);
  ExpectRgb(out, 255, 0, 0);
  // Asking for a proof preview changes nothing while no tables are installed: red still comes out
  // as red. Null settings are accepted as well.
  settings.entry[kColorSettingsPreviewKind] = kColorPreviewProof;
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorTargetScreenRgb, &rgb), 1);
  ExpectRgb(out, 255, 0, 0);
  EXPECT_EQ(ConvertColorWithSettings(&out, nullptr, ColorTargetScreenRgb, &rgb), 1);

  // Here every source goes by way of RGB, HSV to grey too.
  const ColorValue hsv = Hsv(0, 255, 100);
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorGrey, &hsv), 1);
  // HSV 0, 255, 100 becomes RGB 100, 0, 0, whose grey is 29900 / 1000 = 29 after truncation.
  // ColorValueConvert takes V directly and gives 100 for the same source.
  EXPECT_EQ(out.grey, (299 * 100) / 1000);
  const ColorValue named = Named(3, 50);
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorHsv, &named), 1);
  EXPECT_EQ(out.model, ColorHsv);
  // Colour 3 is black here, and at half tint it becomes a grey of 128, which is also its V.
  EXPECT_EQ(out.hsv.v, 128);
  EXPECT_EQ(ConvertColorWithSettings(&out, &settings, ColorAllInks, &rgb), 1);
  EXPECT_EQ(out.model, ColorAllInks);
}

TEST(ColorValueTest, ConversionsInAContext) {
  ColorValue rgb = Rgb(10, 20, 30);
  // Marker 3 tells a copy from a conversion: a copy keeps it, while a conversion sets
  // kColorMarkerConverted even when the colour stays the same.
  rgb.marker = 3;
  ColorValue out;
  ColorContext context{{1, 1, 1, 1}, DefaultColorSettings(), 0};
  EXPECT_EQ(ConvertColorInContext(&context, &out, ColorTargetScreenRgb, &rgb), 1);
  EXPECT_TRUE(Same(out, rgb));  // all four flags: the screen target is plain RGB, a copy
  // Clearing one of the four flags is enough to send the screen target through the conversion
  // instead of the copy.
  context.flags[2] = 0;
  EXPECT_EQ(ConvertColorInContext(&context, &out, ColorTargetScreenRgb, &rgb), 1);
  EXPECT_EQ(out.marker, kColorMarkerConverted);
  EXPECT_EQ(out.rgb.b, 30);
  context.proof = 1;
  EXPECT_EQ(ConvertColorInContext(&context, &out, ColorTargetSeparation, &rgb), 1);
  EXPECT_EQ(out.model, ColorCmykPercent);
  EXPECT_EQ(ConvertColorInContext(nullptr, &out, ColorCmyk, &rgb), 1);
  EXPECT_EQ(out.model, ColorCmyk);
  const ColorValue index = OfModel(ColorPaletteIndex, 1, 0, 0, 0);
  EXPECT_EQ(ConvertColorInContext(nullptr, &out, ColorRgb, &index), 0);
}

TEST(ColorValueTest, PlainRowFormulas) {
  // R is 255 - 200 - 100 = -45, held at 0, and G is 255 - 0 - 100 = 155. The second pixel has no
  // ink and so must be white.
  const uint8_t cmyk[8] = {200, 0, 0, 100, 0, 0, 0, 0};
  uint8_t rgb[8] = {};
  PlainCmykRowsToRgb(cmyk, rgb, 2, 1);
  EXPECT_EQ(rgb[2], 0);  // R of C 200, K 100
  EXPECT_EQ(rgb[1], 155);
  EXPECT_EQ(rgb[3], 255);  // the second pixel starts at byte 3 of the padded row
  const uint8_t px[4] = {0, 0, 255, 0};
  uint8_t out[4] = {};
  // No database: no direct separation, so the (copying) correction and the plain formula.
  EXPECT_EQ(ConvertRgbRowsToCmyk(nullptr, out, px, 1, 1), 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 255);
  EXPECT_EQ(out[2], 255);
  EXPECT_EQ(out[3], 0);
  // Rows hold three bytes a pixel, padded to a multiple of four: 3 becomes 4 and 9 becomes 12.
  EXPECT_EQ(RgbRowBytes(1), 4);
  EXPECT_EQ(RgbRowBytes(3), 12);
}

}  // namespace
