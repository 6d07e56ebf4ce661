/*
 * Checks the relief shading (ShadePixel, ShadeChunk, FillChannels and the two highlight settings)
 * against a plain 16.16 fixed-point model written out here. The model runs from
 * ReferenceShadeChunk, which takes a gradient per pixel, to ReferenceShadePixel, which lights it,
 * and on to ReferenceFill. The pixel tests feed slopes straight to ShadePixel, while the fixture
 * tests build a HeightField, shade it through the shared testRun and compare whole images bit for
 * bit. The shading reads the field from testRun, so a test must build its HeightField before
 * calling the fixture's helpers. Several tests also count how often an interesting case came up,
 * so that they cannot pass on inputs that never reach it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "filter/effects/effects.h"
#include "filter/effects/shading.h"
#include "tests/filter/effects/shade_fixture.h"

using namespace shade_test;

namespace {

// ---- The relief as written, step by step, with Lab's a and b scaled about neutral. ----

void ReferenceFill(Fixed* values, Fixed v, int32_t count, int32_t mode) {
  // Mode 4 ignores count and sets four values, and mode 9 sets the first three even when count is
  // 1, so the target needs room for four. Nothing here caps count, so callers must keep it at 4 or
  // below.
  if (mode == 4) {
    values[0] = values[1] = values[2] = kFixedOne;
    values[3] = v;
  } else if (mode == 9) {
    values[0] = v;
    values[1] = values[2] = kFixedHalf;
    for (int32_t c = 3; c < count; ++c) values[c] = v;
  } else {
    for (int32_t c = 0; c < count; ++c) values[c] = v;
  }
}

void ReferenceShadePixel(int32_t planes, int32_t mode, const Fixed* source, Fixed gx, Fixed gy, Fixed exponent,
                         Fixed strength, const FixedVector3& light, Fixed* result) {
  // Mode 4 works on the fourth channel even when fewer planes are given; the callers zero the
  // unused source entries for this.
  const int32_t n = mode == 4 ? 4 : planes;
  // The surface normal is (-gx, -gy, 1) before scaling. The 1.0 under the root is its z part,
  // which keeps a level surface at length 1.0 instead of 0.
  const Fixed length = FixSqrt(FixMul(gx, gx) + FixMul(gy, gy) + kFixedOne);
  // Cosine between the light and the normal: their dot product over the normal's length. The later
  // division by length in s must stay a separate fixed-point step, because the tests compare exact
  // bits.
  const Fixed d = FixDiv(light.z - FixMul(light.x, gx) - FixMul(light.y, gy), length);
  // A slope turned away from the light gets the mode's dark fill and no highlight. Returning here
  // also skips the chroma step at the end, so in mode 9 channels 1 and 2 stay at one half.
  if (d < 0) {
    ReferenceFill(result, 0, planes, mode);
    return;
  }
  Fixed diffuse[4];
  for (int32_t c = 0; c < n; ++c) diffuse[c] = FixMul(d, source[c]);
  // This is the z part of the light mirrored about the normal, 2 * d * (1 / length) - light.z, so
  // the highlight is seen from straight above. At zero or below there is no highlight to add.
  const Fixed s = FixDiv(FixMul(kFixedTwo, d), length) - light.z;
  if (s <= 0) {
    for (int32_t c = 0; c < n; ++c) result[c] = diffuse[c];
  } else {
    // Rounding can push s past 1.0; it then counts as a full highlight and the power is not taken.
    const Fixed highlight = s > kFixedOne ? strength : FixMul(FixPow(s, exponent), strength);
    // In mode 4 only the fourth value of this fill survives, since both branches below overwrite
    // the first three. In mode 9 the halves in channels 1 and 2 are likewise replaced at the end.
    ReferenceFill(result, highlight, planes, mode);
    if (mode == 4) {
      const Fixed k = result[3] + diffuse[3];
      result[3] = k;
      if (k <= kFixedOne) {
        for (int32_t c = 0; c < 3; ++c) result[c] = diffuse[c];
      } else {
        // What the fourth channel cannot hold goes equally to the other three, but no further than
        // the largest of them can rise to 1.0. With a highlight of 32768 and diffuse[3] of 49152,
        // k is 81920 and the excess 16384; if the largest of the three is 60000, only 5536 is
        // added to each.
        const Fixed m = std::max(diffuse[0], std::max(diffuse[1], diffuse[2]));
        const Fixed a = std::min(kFixedOne - m, k - kFixedOne);
        result[3] = kFixedOne;
        for (int32_t c = 0; c < 3; ++c) result[c] = diffuse[c] + a;
      }
    } else {
      for (int32_t c = 0; c < n; ++c) result[c] += diffuse[c];
    }
  }
  // Chroma shrinks towards one half instead of towards zero, and takes no highlight. With d = 0.5
  // a source of 65280 becomes 32768 + 16256 = 49024, byte 191. This has to come last, because both
  // branches above leave other values in these channels.
  if (mode == 9)
    for (int32_t c = 1; c <= 2; ++c) result[c] = kFixedHalf + FixMul(d, source[c] - kFixedHalf);
}

// Shades rows top .. bottom - 1 of the field; the record's buffers start at row top.
void ReferenceShadeChunk(const HostFilterRecord& record, const FilterParams& params, const HeightField& h, int32_t top,
                         int32_t bottom) {
  const int32_t w = h.width();
  const int32_t planes = record.planeCount;
  // Each unit of strength is worth 655, so the top setting of 100 gives 65500, slightly less than
  // 1.0.
  const Fixed strength = FixMul(655, params.highlightStrength << 16);
  // The exponent is 2 plus about 0.6 per unit of sharpness. The quotient is formed first and comes
  // out as 39300, not 39321, and that loss is part of the expected result.
  const Fixed exponent = FixMul(params.highlightSharpness << 16, FixDiv(60 << 16, 100 << 16)) + kFixedTwo;
  FixedVector3 light;
  LightVector(params.lightElevation, params.lightAzimuth, light);
  for (int32_t y = top; y < bottom; ++y) {
    const uint8_t* in = record.inputData + static_cast<ptrdiff_t>(y - top) * record.inputStride;
    uint8_t* out = record.outputData + static_cast<ptrdiff_t>(y - top) * record.outputStride;
    // A gradient needs a neighbour in both directions, and the per-pixel arrays hold four
    // channels, so thinner fields and higher plane counts are copied. Only w * planes bytes move,
    // which leaves row padding untouched.
    if (w < 2 || h.rows() < 2 || planes > 4) {
      std::memcpy(out, in, w * planes);
      continue;
    }
    for (int32_t x = 0; x < w; ++x) {
      Fixed gx, gy;
      ReferenceGradient(h, x, y, gx, gy);
      // Level pixels bypass the lighting altogether. Even a light overhead has z = 65533, which
      // would turn a 255 into 65280 * 65533 / 65536 = 65277, byte 254.
      if (gx == 0 && gy == 0) {
        for (int32_t c = 0; c < planes; ++c) out[x * planes + c] = in[x * planes + c];
        continue;
      }
      Fixed source[4] = {0, 0, 0, 0};
      // Bytes map to 0 .. 0xFF00, so 255 is 65280, a little under 1.0, and the shift by 8 on
      // output restores an unchanged byte exactly.
      for (int32_t c = 0; c < planes; ++c) source[c] = in[x * planes + c] << 8;
      Fixed result[4];
      ReferenceShadePixel(planes, record.imageMode, source, gx, gy, exponent, strength, light, result);
      const Fixed g2 = FixMul(gx, gx) + FixMul(gy, gy);
      for (int32_t c = 0; c < planes; ++c) {
        Fixed v = result[c];
        // Below a squared slope of about 0.1 (6554 / 65536) the shade fades into the source, which
        // avoids a hard edge next to the copied level pixels.
        if (g2 < 6554) {
          const Fixed t = FixDiv(g2, 6554);
          // t can come out slightly above 1.0 near the limit, making the source's weight negative.
          // The reference keeps that overshoot rather than clamping t, since the output bytes
          // depend on it.
          v = FixMul(source[c], 65536 - t) + FixMul(result[c], t);
        }
        // The clamp comes before the shift because a fill of 1.0 is 65536, which would become 256
        // and wrap to 0 in a byte; clamped to 0xFF00 it gives 255. Negative sums from the blend
        // end at 0.
        out[x * planes + c] = static_cast<uint8_t>(std::min(std::max(v, 0), 0xFF00) >> 8);
      }
    }
  }
}

// Sets only what the direct ShadePixel tests vary. The buffers and strides stay zero, so row
// shading needs MakeRecord instead.
HostFilterRecord PixelRecord(int32_t planes, int16_t mode) {
  HostFilterRecord record = {};
  record.planeCount = static_cast<int16_t>(planes);
  record.imageMode = mode;
  return record;
}

// The values ShadePixel takes from the settings, worked out once per parameter set.
struct Lit {
  Fixed exponent;
  Fixed strength;
  FixedVector3 light;
};

// Uses the tested HighlightExponent and HighlightStrength, so a mistake in them would reach both
// sides of a pixel comparison. ReliefSettings and the whole-image tests, where the reference
// derives its own values, cover that gap.
Lit LitBy(const FilterParams& p) {
  Lit lit = {HighlightExponent(&p), HighlightStrength(&p), {}};
  LightVector(p.lightElevation, p.lightAzimuth, lit.light);
  return lit;
}

class Relief : public ::testing::Test {
 protected:
  // testRun and the host log are global, so they are reset on both sides of each test to keep one
  // test's state out of the next.
  void SetUp() override { ResetRun(); }
  void TearDown() override { ResetRun(); }

  // Shades the whole field in chunks of the given row counts (the last one repeats).
  static void ShadeInChunks(HostFilterRecord record, const FilterParams& params, PixelBuffer& input,
                            PixelBuffer& output, const std::vector<int32_t>& chunkRows) {
    const int32_t rows = testRun.heightField->rows;
    size_t i = 0;
    for (int32_t top = 0; top < rows;) {
      // Every entry must be positive and the list not empty, or the loop would not advance or the
      // index would wrap. For 26 rows, {5, 1, 9, 2, 3} ends its chunks at 5, 6, 15, 17, 20, 23 and
      // 26, the last size repeating.
      const int32_t bottom = std::min(rows, top + chunkRows[std::min(i++, chunkRows.size() - 1)]);
      testRun.chunkInWork = HostRect{static_cast<int16_t>(top), 0, static_cast<int16_t>(bottom),
                                     static_cast<int16_t>(testRun.heightField->width)};
      // The buffers are moved to the chunk's first row while chunkInWork holds absolute rows; the
      // two must agree. The record is passed by value, so the caller's pointers stay put.
      record.inputData = input.data() + static_cast<ptrdiff_t>(top) * input.stride();
      record.outputData = output.data() + static_cast<ptrdiff_t>(top) * output.stride();
      ShadeChunk(&record, testRun, &params);
      top = bottom;
    }
  }

  static void ShadeWhole(HostFilterRecord record, const FilterParams& params, PixelBuffer& input, PixelBuffer& output) {
    ShadeInChunks(record, params, input, output, {testRun.heightField->rows});
  }

  static void ReferenceWhole(const HostFilterRecord& record, const FilterParams& params, const HeightField& h,
                             PixelBuffer& input, PixelBuffer& output) {
    // Takes the strides from the buffers given here, so the expected image may be laid out
    // differently from the one under test.
    HostFilterRecord r = record;
    r.inputData = input.data();
    r.inputStride = input.stride();
    r.outputData = output.data();
    r.outputStride = output.stride();
    ReferenceShadeChunk(r, params, h, 0, h.rows());
  }
};

TEST(ReliefSettings, DerivedStrengthAndExponent) {
  struct Case {
    int16_t setting;
    Fixed strength;
    int32_t exponentWhole;
  };
  // Setting 1 gives 131072 + 39300 = 170372, about 2.6 and so still 2 whole; setting 2 gives
  // 209672, about 3.2.
  const Case cases[] = {{0, 0, 2}, {1, 655, 2}, {2, 1310, 3}, {50, 32750, 31}, {100, 65500, 61}};
  for (const Case& c : cases) {
    FilterParams p = {};
    p.highlightStrength = p.highlightSharpness = c.setting;
    EXPECT_EQ(HighlightStrength(&p), c.strength) << c.setting;
    EXPECT_EQ(HighlightExponent(&p) >> 16, c.exponentWhole) << c.setting;
  }
  const Fixed raw[] = {131072, 170372, 209672};
  for (int16_t s = 0; s < 3; ++s) {
    FilterParams p = {};
    p.highlightSharpness = s;
    EXPECT_EQ(HighlightExponent(&p), raw[s]);
  }
  // The exact quotient would be 39321, but the division multiplies by a reciprocal already cut to
  // 655 (1 / 100), and 60 * 655 = 39300.
  EXPECT_EQ(FixDiv(60 << 16, 100 << 16), 39300);
  // The height field's depth scale, which sets the relief's slopes: a tenth per step.
  EXPECT_EQ(FixMul(6554, 10 << 16), 65540);
  EXPECT_EQ(FixMul(6554, 200 << 16), 1310800);
}

TEST(ReliefFill, ChannelsByMode) {
  struct Case {
    int32_t mode;
    int32_t count;
    std::array<Fixed, 4> expected;
  };
  const Fixed v = 12345, u = 0x7777;  // u marks values left alone
  const Case cases[] = {
      {0, 1, {v, u, u, u}},
      {0, 3, {v, v, v, u}},
      {3, 4, {v, v, v, v}},
      {4, 4, {kFixedOne, kFixedOne, kFixedOne, v}},
      {4, 3, {kFixedOne, kFixedOne, kFixedOne, v}},
      {9, 3, {v, kFixedHalf, kFixedHalf, u}},
      {9, 1, {v, kFixedHalf, kFixedHalf, u}},
      {9, 4, {v, kFixedHalf, kFixedHalf, v}},
      {1, 9, {v, v, v, v}},  // never beyond the four values
  };
  for (const Case& c : cases) {
    std::array<Fixed, 4> values = {u, u, u, u};
    // The array starts out full of u, so a channel written by mistake shows up as well as one
    // missed.
    FillChannels(values.data(), v, c.count, c.mode);
    EXPECT_EQ(values, c.expected) << "mode " << c.mode << " count " << c.count;
  }
}

TEST(ReliefArithmetic, OneReciprocalServesEveryQuotient) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int32_t> small(-300, 300);
  for (int i = 0; i < 200000; ++i) {
    const Fixed a = any(rng);
    // Every third divisor is small and can be zero, so the equality must hold for division by zero
    // too. The others are shifted by up to 23 bits to sweep the magnitudes. With this equality,
    // one reciprocal of the length can replace both divisions in the shading without changing a
    // bit.
    const Fixed b = i % 3 == 0 ? small(rng) : any(rng) >> (i % 24);
    ASSERT_EQ(FixDiv(a, b), FixMul(a, FixRecip(b))) << a << " / " << b;
  }
}

TEST(ReliefShadePixel, MatchesReferenceOnRandomSlopes) {
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int> shift(0, 31), byte(0, 255), planesOf(1, 4);
  const int16_t modes[] = {0, 1, 3, 4, 9};
  for (int i = 0; i < 300000; ++i) {
    const FilterParams p = RandomParams(rng, i % 5 != 0);
    const Lit lit = LitBy(p);
    const int32_t planes = planesOf(rng);
    const int16_t mode = modes[i % 5];
    // A uniform draw alone would be nearly always huge; the random shift spreads the slopes over
    // all magnitudes, down to 0 and -1.
    const Fixed gx = any(rng) >> shift(rng), gy = any(rng) >> shift(rng);
    Fixed source[4] = {0, 0, 0, 0};
    for (int32_t c = 0; c < planes; ++c) source[c] = byte(rng) << 8;
    Fixed fast[4] = {}, slow[4] = {};
    const HostFilterRecord record = PixelRecord(planes, mode);
    ShadePixel(&record, source, gx, gy, lit.exponent, lit.strength, lit.light, fast);
    ReferenceShadePixel(planes, mode, source, gx, gy, lit.exponent, lit.strength, lit.light, slow);
    // Channels beyond the plane count are not compared, except in mode 4, where all four take part
    // in the result.
    const int32_t used = mode == 4 ? 4 : planes;
    for (int32_t c = 0; c < used; ++c)
      ASSERT_EQ(fast[c], slow[c]) << "case " << i << " mode " << mode << " planes " << planes << " channel " << c;
  }
}

TEST(ReliefShadePixel, StrengthZeroLeavesOnlyDiffuse) {
  const FilterParams p = Lighting(45, 30, 0, 10);
  const Lit lit = LitBy(p);
  const Lit bright = LitBy(Lighting(45, 30, 100, 10));
  const HostFilterRecord record = PixelRecord(3, 0);
  const Fixed source[4] = {200 << 8, 120 << 8, 40 << 8, 0};
  int highlighted = 0;
  // The unequal steps give 38 by 38 slopes, 1444 in all, lying off any simple diagonal.
  for (Fixed gx = -150000; gx <= 150000; gx += 7919)
    for (Fixed gy = -150000; gy <= 150000; gy += 7907) {
      Fixed result[4], lit100[4];
      ShadePixel(&record, source, gx, gy, lit.exponent, lit.strength, lit.light, result);
      ShadePixel(&record, source, gx, gy, bright.exponent, bright.strength, bright.light, lit100);
      const Fixed length = FixSqrt(FixMul(gx, gx) + FixMul(gy, gy) + kFixedOne);
      const Fixed d = FixDiv(lit.light.z - FixMul(lit.light.x, gx) - FixMul(lit.light.y, gy), length);
      // With zero strength the highlight is zero on both paths, the power and the s > 1.0
      // shortcut, so the diffuse product must remain exactly.
      for (int c = 0; c < 3; ++c) ASSERT_EQ(result[c], d < 0 ? 0 : FixMul(d, source[c]));
      if (lit100[0] != result[0]) ++highlighted;
    }
  EXPECT_GT(highlighted, 50);  // the same slopes do carry a highlight at full strength
}

TEST(ReliefShadePixel, SharpnessZeroAndOneAgreeTwoIsCube) {
  FilterParams p = Lighting(60, 200, 80, 0);
  const Lit sharp0 = LitBy(p);
  p.highlightSharpness = 1;
  const Lit sharp1 = LitBy(p);
  p.highlightSharpness = 2;
  const Lit sharp2 = LitBy(p);
  const HostFilterRecord record = PixelRecord(1, 0);
  const Fixed source[4] = {100 << 8, 0, 0, 0};
  int differs = 0;
  for (Fixed gx = -80000; gx <= 80000; gx += 1999)
    for (Fixed gy = -80000; gy <= 80000; gy += 2003) {
      Fixed r0[4], r1[4], r2[4], cube[4];
      ShadePixel(&record, source, gx, gy, sharp0.exponent, sharp0.strength, sharp0.light, r0);
      ShadePixel(&record, source, gx, gy, sharp1.exponent, sharp1.strength, sharp1.light, r1);
      ShadePixel(&record, source, gx, gy, sharp2.exponent, sharp2.strength, sharp2.light, r2);
      // The exponents are 2.0, about 2.6 and about 3.2. The test requires that only the whole part
      // counts, so settings 0 and 1 both square and setting 2 matches a plain 3.
      ShadePixel(&record, source, gx, gy, 3 << 16, sharp2.strength, sharp2.light, cube);
      ASSERT_EQ(r0[0], r1[0]);
      ASSERT_EQ(r2[0], cube[0]);
      if (r2[0] != r0[0]) ++differs;
    }
  EXPECT_GT(differs, 20);
}

TEST_F(Relief, FlatPlacesCopyByteForByte) {
  std::mt19937 rng(7);
  for (const int16_t mode : {0, 4, 9}) {
    for (const int32_t planes : {1, 3, 4}) {
      // A light overhead, one on the horizon and one with full highlight would each alter a level
      // surface if it were shaded at all.
      for (const FilterParams& p : {Lighting(90, 0), Lighting(0, 0), Lighting(35, 300, 100, 100)}) {
        HeightField h(23, 17);
        for (int32_t y = 0; y < h.rows(); ++y)
          for (int32_t x = 0; x < h.width(); ++x) h.at(x, y) = 65532;
        PixelBuffer in(23, 17, planes), out(23, 17, planes);
        in.FillRandom(rng);
        ShadeWhole(MakeRecord(in, out, mode), p, in, out);
        EXPECT_TRUE(out.SamePixels(in)) << "mode " << mode << " planes " << planes;
        EXPECT_TRUE(out.GuardsIntact());
      }
    }
  }
  // Inside a plateau among slopes: only the pixels of zero gradient are checked.
  HeightField h(40, 40);
  FillLens(h, rng, 1.0);
  PixelBuffer in(40, 40, 3), out(40, 40, 3);
  in.FillRandom(rng);
  ShadeWhole(MakeRecord(in, out), Lighting(20, 45, 100, 0), in, out);
  int flat = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      Fixed gx, gy;
      ReferenceGradient(h, x, y, gx, gy);
      if (gx != 0 || gy != 0) continue;
      ++flat;
      for (int32_t c = 0; c < 3; ++c) ASSERT_EQ(out.at(x, y, c), in.at(x, y, c));
    }
  // Without this the check above could pass on a field that has no level pixel.
  EXPECT_GT(flat, 0);
}

TEST_F(Relief, NearlyFlatSlopeBlendsAlmostFullyToShade) {
  // A ramp of 10362 per column: gx = 20724 everywhere, g2 = 6553, just under 0.1.
  HeightField h(12, 6);
  for (int32_t y = 0; y < h.rows(); ++y)
    for (int32_t x = 0; x < h.width(); ++x) h.at(x, y) = x * 10362;
  // The gradient is twice the rise per column: 2 * 10362 = 20724, whose square in 16.16 is 6553.4,
  // cut to 6553. That is the last value that still blends.
  ASSERT_EQ(FixMul(20724, 20724), 6553);
  const FilterParams p = Lighting(90, 0, 50, 10);
  const Lit lit = LitBy(p);
  EXPECT_EQ(lit.light.z, 65533);
  std::mt19937 rng(3);
  PixelBuffer in(12, 6, 3), out(12, 6, 3), expected(12, 6, 3);
  in.FillRandom(rng);
  const HostFilterRecord record = MakeRecord(in, out);
  ShadeWhole(record, p, in, out);
  ReferenceWhole(record, p, h, in, expected);
  EXPECT_TRUE(out.SamePixels(expected));
  const HostFilterRecord pixel = PixelRecord(3, 0);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      Fixed source[4] = {0, 0, 0, 0}, shaded[4];
      for (int32_t c = 0; c < 3; ++c) source[c] = in.at(x, y, c) << 8;
      ShadePixel(&pixel, source, 20724, 0, lit.exponent, lit.strength, lit.light, shaded);
      // With t so close to 1.0 the blended byte may differ from the pure shade by rounding, but by
      // no more than one step.
      for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(out.at(x, y, c), ChannelByte(shaded[c]), 1);
    }
}

TEST_F(Relief, FacingAwayFromLightFills) {
  struct Case {
    int16_t mode;
    int32_t planes;
    std::array<uint8_t, 4> expected;
  };
  // These are the fills for a highlight of 0. A rise of 32768 per column gives gx = 1.0, far over
  // the blend limit, so they appear unmixed: 1.0 clamps to 255 and one half becomes 128.
  const Case cases[] = {{0, 3, {0, 0, 0}}, {0, 1, {0}}, {9, 3, {0, 128, 128}}, {4, 4, {255, 255, 255, 0}}};
  std::mt19937 rng(9);
  for (const Case& c : cases) {
    // Rising to the right under a light from the right at the horizon: every pixel faces away.
    HeightField h(8, 5);
    for (int32_t y = 0; y < h.rows(); ++y)
      for (int32_t x = 0; x < h.width(); ++x) h.at(x, y) = x * 32768;
    PixelBuffer in(8, 5, c.planes), out(8, 5, c.planes);
    in.FillRandom(rng);
    ShadeWhole(MakeRecord(in, out, c.mode), Lighting(0, 0), in, out);
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 8; ++x)
        for (int32_t k = 0; k < c.planes; ++k) ASSERT_EQ(out.at(x, y, k), c.expected[k]) << "mode " << c.mode;
  }
}

TEST_F(Relief, BlendJustUnderTheLimitOvershoots) {
  // g2 = 6553 blends with t = FixDiv (6553, 6554), a hair above 1.0: facing away in Lab,
  // a = b = 255 comes out one below the fill's 128. At g2 = 6554 the fill stands as it is.
  ASSERT_GT(FixDiv(6553, 6554), kFixedOne);
  struct Case {
    int32_t rise;  // per column
    uint8_t chroma;
  };
  // A rise of 10362 squares to 6553 and blends; 10363 doubles to 20726, which squares to 6554 and
  // skips the blend.
  for (const Case& c : {Case{10362, 127}, Case{10363, 128}}) {
    HeightField h(6, 4);
    for (int32_t y = 0; y < h.rows(); ++y)
      for (int32_t x = 0; x < h.width(); ++x) h.at(x, y) = x * c.rise;
    PixelBuffer in(6, 4, 3), out(6, 4, 3);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 6; ++x) {
        in.at(x, y, 0) = 200;
        // At 255 the slightly negative source weight pulls the sum just under 32768, and the shift
        // then yields 127.
        in.at(x, y, 1) = in.at(x, y, 2) = 255;
      }
    ShadeWhole(MakeRecord(in, out, 9), Lighting(0, 0), in, out);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 6; ++x) {
        // In the blended case the sum here is a negative share of 200 plus a fill of 0, so the
        // lower clamp is what keeps it at 0.
        ASSERT_EQ(out.at(x, y, 0), 0);
        ASSERT_EQ(out.at(x, y, 1), c.chroma) << c.rise;
        ASSERT_EQ(out.at(x, y, 2), c.chroma) << c.rise;
      }
  }
}

TEST_F(Relief, LabChromaScalesAboutNeutral) {
  const HostFilterRecord record = PixelRecord(3, 9);
  std::mt19937 rng(21);
  std::uniform_int_distribution<int32_t> slope(-400000, 400000);
  std::uniform_int_distribution<int> byte(0, 255);
  int lit = 0, highlighted = 0;
  for (int i = 0; i < 20000; ++i) {
    const Lit l = LitBy(RandomParams(rng, true));
    const Fixed gx = slope(rng), gy = slope(rng);
    const Fixed source[4] = {byte(rng) << 8, byte(rng) << 8, byte(rng) << 8, 0};
    // Same lightness with both chroma channels at one half, so any tint in the result would have
    // to come from the shading itself.
    const Fixed neutral[4] = {source[0], kFixedHalf, kFixedHalf, 0};
    Fixed result[4], grey[4];
    ShadePixel(&record, source, gx, gy, l.exponent, l.strength, l.light, result);
    ShadePixel(&record, neutral, gx, gy, l.exponent, l.strength, l.light, grey);
    // A neutral colour stays neutral, lit or not.
    ASSERT_EQ(grey[1], kFixedHalf);
    ASSERT_EQ(grey[2], kFixedHalf);
    const Fixed length = FixSqrt(FixMul(gx, gx) + FixMul(gy, gy) + kFixedOne);
    const Fixed d = FixDiv(l.light.z - FixMul(l.light.x, gx) - FixMul(l.light.y, gy), length);
    if (d < 0) continue;
    ++lit;
    for (int c = 1; c <= 2; ++c) ASSERT_EQ(result[c], kFixedHalf + FixMul(d, source[c] - kFixedHalf));
    // The highlight may raise channel 0 only, so a departure from the plain product there marks a
    // highlighted slope.
    if (result[0] != FixMul(d, source[0])) ++highlighted;
  }
  EXPECT_GT(lit, 1000);
  EXPECT_GT(highlighted, 100);
}

TEST_F(Relief, MatchesReferenceOnRandomFields) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> side(2, 29), planesOf(1, 4), pad(0, 5), coin(0, 1), terrainOf(0, 4);
  const int16_t modes[] = {0, 1, 3, 4, 9};
  for (int i = 0; i < 400; ++i) {
    const int32_t w = side(rng), r = side(rng), planes = planesOf(rng);
    const int16_t mode = modes[i % 5];
    HeightField h(w, r);
    FillTerrain(h, rng, static_cast<Terrain>(terrainOf(rng)));
    // The flag follows i % 4 and the mode i % 5, so every pairing of the two turns up within 20
    // cases.
    const FilterParams p = RandomParams(rng, i % 4 != 0);
    // Input and output draw their padding and layout separately, so code that used one buffer's
    // stride for the other would fail.
    PixelBuffer in(w, r, planes, pad(rng), coin(rng)), out(w, r, planes, pad(rng), coin(rng));
    PixelBuffer expected(w, r, planes);
    in.FillRandom(rng);
    const HostFilterRecord record = MakeRecord(in, out, mode);
    ShadeWhole(record, p, in, out);
    ReferenceWhole(record, p, h, in, expected);
    ASSERT_TRUE(out.SamePixels(expected)) << "case " << i << " mode " << mode << " planes " << planes;
    ASSERT_TRUE(out.GuardsIntact()) << "case " << i;
    ASSERT_TRUE(in.GuardsIntact()) << "case " << i;
  }
}

// Overlapping discs: edges nearly everywhere, slopes that seldom repeat, flat runs between them.
TEST_F(Relief, MatchesReferenceOnDiscFields) {
  struct Case {
    int32_t planes;
    int16_t mode;
    double scale;
    int16_t elevation, azimuth;
  };
  const Case cases[] = {{1, 1, 5.0, 45, 135}, {3, 3, 5.0, 45, 135}, {3, 9, 20.0, 20, 300}, {1, 0, 0.3, 70, 10}};
  std::mt19937 rng(20250105);
  for (const Case& c : cases) {
    HeightField h(180, 140);
    FillDiscs(h, rng, 40, 6.0, 24.0, 10.0, c.scale);
    const FilterParams p = Lighting(c.elevation, c.azimuth, 60, 40);
    PixelBuffer in(180, 140, c.planes, 3), out(180, 140, c.planes, 1, true), expected(180, 140, c.planes);
    in.FillRandom(rng);
    const HostFilterRecord record = MakeRecord(in, out, c.mode);
    // 140 rows in chunks of 37 end at 37, 74, 111 and 140, while the reference runs in one piece;
    // gradients at the seams must therefore still use rows outside the chunk.
    ShadeInChunks(record, p, in, out, {37});
    ReferenceWhole(record, p, h, in, expected);
    EXPECT_TRUE(out.SamePixels(expected)) << "planes " << c.planes << " mode " << c.mode;
    EXPECT_TRUE(out.GuardsIntact());
  }
}

TEST_F(Relief, ChunksOfAnySizeGiveTheSameImage) {
  std::mt19937 rng(77);
  HeightField h(31, 26);
  FillLens(h, rng, 8.0);
  const FilterParams p = Lighting(30, 135, 70, 40);
  PixelBuffer in(31, 26, 3, 3), whole(31, 26, 3);
  in.FillRandom(rng);
  ShadeWhole(MakeRecord(in, whole), p, in, whole);
  // The sizes include single rows and splits that isolate the first or last row, where the
  // gradient has a neighbour on one side only.
  const std::vector<std::vector<int32_t>> splits = {{1}, {2}, {3}, {7}, {25, 1}, {1, 24, 1}, {5, 1, 9, 2, 3}};
  for (const auto& split : splits) {
    PixelBuffer out(31, 26, 3, 1, true);
    ResetRun();
    // Set to twice the 26 rows, so the reported total must come from the run and cannot be the row
    // count by chance.
    testRun.progressTotal = 52;
    ShadeInChunks(MakeRecord(in, out), p, in, out, split);
    EXPECT_TRUE(out.SamePixels(whole)) << "first chunk " << split[0];
    EXPECT_TRUE(out.GuardsIntact());
    // One progress report per chunk, counting its rows.
    ASSERT_FALSE(g_HostLog.progress.empty());
    EXPECT_EQ(g_HostLog.progress.back(), std::make_pair(26, 52));
    int32_t before = 0, at = 0;
    for (const auto& [done, total] : g_HostLog.progress) {
      const int32_t expectedRows = split[std::min<size_t>(at++, split.size() - 1)];
      // Progress is cumulative, so the difference is one chunk's rows, capped at what was left.
      // The split {25, 1} must report 25 and then 26.
      EXPECT_EQ(done - before, std::min(expectedRows, 26 - before));
      before = done;
    }
  }
}

TEST_F(Relief, SingleRowOrColumnAndOddPlanesPassUnchanged) {
  struct Case {
    int32_t width, rows, planes;
  };
  // The first four lack a neighbour in at least one direction; the last has room for gradients but
  // five planes, more than the four channels the shading holds.
  const Case cases[] = {{1, 9, 3}, {9, 1, 3}, {1, 1, 1}, {1, 5, 4}, {7, 6, 5}};
  std::mt19937 rng(8);
  for (const Case& c : cases) {
    HeightField h(c.width, c.rows);
    FillTerrain(h, rng, Terrain::Noise);
    PixelBuffer in(c.width, c.rows, c.planes, 2), out(c.width, c.rows, c.planes, 1, true);
    in.FillRandom(rng);
    ShadeWhole(MakeRecord(in, out, 9), Lighting(10, 10), in, out);
    EXPECT_TRUE(out.SamePixels(in)) << c.width << "x" << c.rows << "x" << c.planes;
    EXPECT_TRUE(out.GuardsIntact());
  }
  // No planes: nothing to write, progress still counted.
  ResetRun();
  HeightField h(4, 4);
  PixelBuffer in(4, 4, 1), out(4, 4, 1);
  HostFilterRecord record = MakeRecord(in, out);
  record.planeCount = 0;
  ShadeWhole(record, Lighting(10, 10), in, out);
  // The output must still hold nothing but its guard pattern, which shows that not one byte was
  // written.
  EXPECT_TRUE(out.AllGuard());
  EXPECT_EQ(g_HostLog.progress.back().first, 4);
}

}  // namespace
