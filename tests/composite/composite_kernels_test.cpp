/*
 * Checks the blending kernels for grey, BGR and CMYK rows, fills and single pixels. The
 * model-based tests copy one destination into got and want, run the kernel on the first and
 * reference::Row on the second, and compare the bytes. Other tests use results worked by hand, the
 * HSV conversions, the functions that select a kernel and the table that resolves a mode. The tier
 * number says which weights apply: 0 none, 1 mask a, 2 opacity, 3 mask a with opacity, 4 masks a
 * and b, 5 both masks with opacity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "color/color_transforms.h"
#include "composite/blend_modes.h"
#include "composite/composite_color.h"
#include "composite/composite_rows.h"
#include "composite/fill_kernels.h"
#include "composite/paint_pixel.h"
#include "composite/select_row_function.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"
#include "tests/color/color_bed.h"
#include "tests/composite/composite_reference.h"
#include "tests/support/color_files.h"

namespace {

using reference::Type;

// Kernels of one pixel format, indexed by tier. The value of type doubles as the channel count, 1,
// 3 or 4 bytes a pixel. Painting takes a single mask, so paints stops at tier 3.
struct Family {
  Type type;
  const char* name;
  RowFunction rows[6];
  FillFunction fills[6];
  PaintPixelFunction paints[4];
};

// RELIEVO_WEIGHT_TIERS expands such an entry once per tier, and the pasted suffix picks the
// kernel: Bgr with Mask gives CompositeRowBgrMask at index 1. The order of that list is therefore
// the tier number used below. The row entry stays defined because a later test builds its own grey
// table with it.
#define RELIEVO_ROW_ENTRY(kind, suffix, tier) CompositeRow##kind##suffix,
#define RELIEVO_FILL_ENTRY(kind, suffix, tier) Fill##kind##suffix,
#define RELIEVO_PAINT_ENTRY(kind, suffix, tier) PaintPixel##kind##suffix,
#define RELIEVO_FAMILY(kind, type)                                                                                    \
  Family {                                                                                                            \
    type, #kind, {RELIEVO_WEIGHT_TIERS(RELIEVO_ROW_ENTRY, kind)}, {RELIEVO_WEIGHT_TIERS(RELIEVO_FILL_ENTRY, kind)}, { \
      RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_PAINT_ENTRY, kind)                                                             \
    }                                                                                                                 \
  }
// Grey, BGR, CMYK must stay in this order: tests pick a format by index 0, 1 or 2, and the
// selection test lists its pixmap types in parallel.
const Family kFamilies[] = {
    RELIEVO_FAMILY(Grey, reference::kGrey),
    RELIEVO_FAMILY(Bgr, reference::kBgr),
    RELIEVO_FAMILY(Cmyk, reference::kCmyk),
};
#undef RELIEVO_FAMILY

// Every mode and some values beyond them, which act as normal.
std::vector<int32_t> AllModes() {
  std::vector<int32_t> modes;
  for (int32_t m = 0; m < kBlendModeCount; ++m) modes.push_back(m);
  for (int32_t m : {22, 255, -1, 0x10000}) modes.push_back(m);
  return modes;
}

const PixelArg kNoArg = BitArg(0);

std::string Where(const Family& f, int32_t tier, int32_t mode) {
  return std::string(f.name) + " tier " + std::to_string(tier) + " mode " + std::to_string(mode);
}

// Copies one pixel's bytes unchanged into a colour, so a fill with it must equal a row whose
// source repeats that pixel.
ColorValue ColourOf(Type type, const uint8_t* px) {
  ColorValue c = MakeColorValue(type == reference::kGrey ? ColorGrey : type == reference::kBgr ? ColorRgb : ColorCmyk);
  std::memcpy(c.bytes, px, type);
  return c;
}

// Grey: every (d, s) pair, every mode and tier at weights that cover the edges.
TEST(CompositeKernels, GreyMatchesTheModelOverEveryPair) {
  const Family& f = kFamilies[0];
  std::vector<uint8_t> d0(65536), s(65536);
  // Index i holds the pair (i & 255, i >> 8): i = 0x1234 blends source 0x12 onto destination 0x34.
  for (int32_t i = 0; i < 65536; ++i) d0[i] = static_cast<uint8_t>(i), s[i] = static_cast<uint8_t>(i >> 8);
  struct Weights {
    uint8_t a, b, o;
  };
  const Weights samples[] = {{0, 0, 0}, {1, 255, 1}, {128, 128, 128}, {255, 255, 255}, {200, 200, 200}, {254, 3, 127}};
  std::vector<uint8_t> a(65536), b(65536), got(65536), want(65536);
  for (int32_t mode : AllModes()) {
    for (int32_t tier = 0; tier < 6; ++tier) {
      for (const Weights& w : samples) {
        std::memset(a.data(), w.a, a.size());
        std::memset(b.data(), w.b, b.size());
        got = d0, want = d0;
        // The opacity has bits set above its low byte while the model gets the plain byte, so a
        // kernel that used more than the low byte would differ.
        f.rows[tier](got.data(), kNoArg, s.data(), kNoArg, a.data(), b.data(), 0xABCD00u | w.o, 65536, mode);
        reference::Row(reference::kGrey, tier, mode, want.data(), s.data(), 1, a.data(), b.data(), w.o, 65536);
        ASSERT_EQ(got, want) << Where(f, tier, mode) << " weights " << +w.a << "," << +w.b << "," << +w.o;
        for (int32_t colour = 0; colour < 256; ++colour) {  // the same pairs as fills of each colour
          ColorValue c = MakeColorValue(ColorGrey);
          c.grey = static_cast<uint8_t>(colour);
          // s holds this colour in the 256 pixels from 256 * colour on, so the expected row serves
          // for the fills too. Colour 3 covers pixels 768 to 1023. The masks are constant, so
          // reading them from their start is right for all the rows.
          uint8_t* row = got.data() + 256 * colour;
          std::memcpy(row, d0.data(), 256);
          f.fills[tier](row, kNoArg, &c, a.data(), b.data(), w.o, 256, mode);
        }
        ASSERT_EQ(got, want) << Where(f, tier, mode) << " fills, weights " << +w.a << "," << +w.b << "," << +w.o;
        // Tier 0 reads no weights, so further samples would repeat the first.
        if (tier == 0) break;
      }
    }
  }
}

// Every weight of every tier: normal from 0 to 255 moves by exactly k.
TEST(CompositeKernels, WeightsOfEveryTierAreExact) {
  std::vector<uint8_t> a(65536), b(65536), s(65536, 255), d(65536);
  for (int32_t i = 0; i < 65536; ++i) a[i] = static_cast<uint8_t>(i), b[i] = static_cast<uint8_t>(i >> 8);
  const RowFunction grey[6] = {RELIEVO_WEIGHT_TIERS(RELIEVO_ROW_ENTRY, Grey)};
  for (int32_t o = 0; o < 256; ++o) {
    for (int32_t tier = 1; tier < 6; ++tier) {
      if (o != 255 && tier != 3 && tier != 5 && tier != 2) continue;  // tiers 1 and 4 read no opacity
      std::fill(d.begin(), d.end(), 0);
      // Going from 0 toward 255, the blend is 255 * k / 255 = k, so the output byte is the weight
      // itself and rounding in the blend cannot hide an error in it.
      grey[tier](d.data(), kNoArg, s.data(), kNoArg, a.data(), b.data(), 0x5500u | o, 65536, BlendNormal);
      for (int32_t i = 0; i < 65536; ++i) {
        ASSERT_EQ(d[i], reference::Weight(tier, a[i], b[i], o))
            << "tier " << tier << " a " << +a[i] << " b " << +b[i] << " o " << o;
      }
    }
  }
}

// The vector loops against the model over every (d, s) pair at every weight, grey and BGR
// (each BGR channel runs through every pair, shifted against the others).
TEST(CompositeKernels, VectorModesAreExactAtEveryWeight) {
  std::vector<uint8_t> d0(3 * 65536), s(3 * 65536), a(65536), got, want;
  for (int32_t i = 0; i < 65536; ++i) {
    for (int32_t c = 0; c < 3; ++c) {
      // Adding a constant modulo 256 keeps all pairs present in a channel while the channels
      // differ at the same pixel: pixel 0 has destination 0, 77, 154 and source 0, 31, 62. A loop
      // that mixes up channels is then caught.
      d0[3 * i + c] = static_cast<uint8_t>(i + 77 * c), s[3 * i + c] = static_cast<uint8_t>((i >> 8) + 31 * c);
    }
  }
  std::vector<uint8_t> greyD(65536), greyS(65536);
  for (int32_t i = 0; i < 65536; ++i) greyD[i] = static_cast<uint8_t>(i), greyS[i] = static_cast<uint8_t>(i >> 8);
  for (int32_t mode : {BlendNormal, BlendMultiply, BlendDifference}) {
    for (int32_t k = 0; k < 256; ++k) {
      std::fill(a.begin(), a.end(), static_cast<uint8_t>(k));
      for (const Family& f : {kFamilies[0], kFamilies[1]}) {
        const std::vector<uint8_t>& d = f.type == reference::kGrey ? greyD : d0;
        const std::vector<uint8_t>& src = f.type == reference::kGrey ? greyS : s;
        got = d, want = d;
        // Tier 1 takes its weight from a alone, so b may be null and the opacity 0.
        f.rows[1](got.data(), kNoArg, src.data(), kNoArg, a.data(), nullptr, 0, 65536, mode);
        reference::Row(f.type, 1, mode, want.data(), src.data(), f.type, a.data(), nullptr, 0, 65536);
        ASSERT_EQ(got, want) << Where(f, 1, mode) << " k " << k;
      }
    }
  }
}

// Random rows with values pulled toward the edges, random weights, every mode and tier,
// as rows, as fills of one colour and as single painted pixels.
uint8_t EdgyByte(std::mt19937& rng) {
  // About a third of the draws come from this list and the rest are uniform. The modulus 9 below
  // has to match the number of entries.
  static const uint8_t edges[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
  return rng() % 3 == 0 ? edges[rng() % 9] : static_cast<uint8_t>(rng());
}

TEST(CompositeKernels, EveryFamilyMatchesTheModelAsRowFillAndPaint) {
  std::mt19937 rng(11);
  const int32_t count = 300;  // more than one chunk
  for (const Family& f : kFamilies) {
    const int32_t ch = f.type;
    std::vector<uint8_t> d0(ch * count), s(ch * count), a(count), b(count), got, want;
    for (int32_t mode : AllModes()) {
      for (int32_t tier = 0; tier < 6; ++tier) {
        for (int32_t round = 0; round < 3; ++round) {
          for (auto& v : d0) v = EdgyByte(rng);
          for (auto& v : s) v = EdgyByte(rng);
          for (auto& v : a) v = EdgyByte(rng);
          for (auto& v : b) v = EdgyByte(rng);
          uint32_t opacity = (rng() & 0xFFFFFF00u) | EdgyByte(rng);
          got = d0, want = d0;
          f.rows[tier](got.data(), kNoArg, s.data(), kNoArg, a.data(), b.data(), opacity, count, mode);
          reference::Row(f.type, tier, mode, want.data(), s.data(), ch, a.data(), b.data(), opacity, count);
          ASSERT_EQ(got, want) << Where(f, tier, mode) << " row";

          ColorValue colour = ColourOf(f.type, s.data());
          got = d0, want = d0;
          EXPECT_EQ(f.fills[tier](got.data(), kNoArg, &colour, a.data(), b.data(), opacity, count, mode), 1);
          // A source step of 0 makes the model read the first pixel for the whole row, which is
          // what a fill does.
          reference::Row(f.type, tier, mode, want.data(), s.data(), 0, a.data(), b.data(), opacity, count);
          ASSERT_EQ(got, want) << Where(f, tier, mode) << " fill";

          if (tier < 4) {
            got = d0, want = d0;
            // A paint call handles one pixel, so the loop gives the first 8 their own mask bytes.
            // The other 292 pixels must stay as they were, since the model also stops after 8.
            for (int32_t i = 0; i < 8; ++i) f.paints[tier](&got[ch * i], kNoArg, &colour, &a[i], opacity, mode);
            reference::Row(f.type, tier, mode, want.data(), s.data(), 0, a.data(), nullptr, opacity, 8);
            ASSERT_EQ(got, want) << Where(f, tier, mode) << " paint";
          }
        }
      }
    }
  }
}

// The source may be the destination itself (a copy within one pixmap).
TEST(CompositeKernels, SourceMayBeTheDestination) {
  std::mt19937 rng(5);
  for (const Family& f : kFamilies) {
    const int32_t ch = f.type, count = 40;
    std::vector<uint8_t> d0(ch * count), a(count, 200), got, want;
    for (auto& v : d0) v = static_cast<uint8_t>(rng());
    for (int32_t mode : AllModes()) {
      for (int32_t tier = 0; tier < 6; ++tier) {
        got = d0, want = d0;
        // The kernel reads and writes one buffer, while the model reads this untouched copy. They
        // agree only if the kernel takes a pixel's source bytes before overwriting them, also
        // where it handles several pixels at once.
        std::vector<uint8_t> copy = d0;
        f.rows[tier](got.data(), kNoArg, got.data(), kNoArg, a.data(), a.data(), 99, count, mode);
        reference::Row(f.type, tier, mode, want.data(), copy.data(), ch, a.data(), a.data(), 99, count);
        ASSERT_EQ(got, want) << Where(f, tier, mode);
      }
    }
  }
}

// Nothing outside the span changes, at every length around the vector and chunk sizes.
TEST(CompositeKernels, RowsAndFillsWriteOnlyTheirSpan) {
  // Guard bytes on both sides of the span. For 5 BGR pixels the span is bytes 24 to 38, and bytes
  // 39 to 62 must still hold 0x5A.
  constexpr int32_t kGuard = 24;
  for (const Family& f : kFamilies) {
    const int32_t ch = f.type;
    std::vector<int32_t> counts = {255, 256, 257};
    for (int32_t c = 0; c <= 70; ++c) counts.push_back(c);
    for (int32_t count : counts) {
      // The extra bytes keep a whole pixel in s at count 0, where ColourOf still reads up to 4
      // bytes, and keep the mask pointers valid.
      std::vector<uint8_t> s(ch * count + 4, 77), a(count + 1, 180), b(count + 1, 250);
      for (int32_t mode : {0, 3, 5, 7, 10, 13, 16, 17}) {
        for (int32_t tier = 0; tier < 6; ++tier) {
          std::vector<uint8_t> buf(ch * count + 2 * kGuard, 0x5A);
          f.rows[tier](buf.data() + kGuard, kNoArg, s.data(), kNoArg, a.data(), b.data(), 128, count, mode);
          ColorValue colour = ColourOf(f.type, s.data());
          f.fills[tier](buf.data() + kGuard, kNoArg, &colour, a.data(), b.data(), 128, count, mode);
          for (int32_t i = 0; i < kGuard; ++i) {
            ASSERT_EQ(buf[i], 0x5A) << Where(f, tier, mode) << " count " << count;
            ASSERT_EQ(buf[kGuard + ch * count + i], 0x5A) << Where(f, tier, mode) << " count " << count;
          }
        }
      }
    }
  }
}

TEST(CompositeKernels, NamedCases) {
  // Tier 0 reads neither a nor o, so its cases carry 0 there. Tier 1 reads a, tier 2 reads o, and
  // tier 5 reads both together with a second mask fixed at 255.
  struct Case {
    const char* what;
    Type type;
    int32_t tier, mode;
    std::vector<uint8_t> d, s;
    uint8_t a, o;
    std::vector<uint8_t> want;
  };
  // Weight 0 can still change a pixel in the HSV modes, because the colour goes to HSV and back:
  // blue 30 returns as 29. Ink is blended as the light it leaves: 200 and 100 of ink leave 55 and
  // 155, which add to 210, or 45 of ink. Plain multiply truncates 10000 / 255 to 39, while the
  // weighted result fits a downward move of 60.78 cut to 60, giving 40. The lighter and darker
  // colour cases fit a comparison by largest channel, where 200 against 200 is a tie.
  const Case cases[] = {
      {"k = 0 hue drift", reference::kBgr, 1, BlendHue, {30, 200, 10}, {0, 0, 255}, 0, 255, {29, 200, 10}},
      {"k = 0 saturation drift", reference::kBgr, 1, BlendSaturation, {30, 200, 10}, {0, 0, 0}, 0, 255, {29, 200, 10}},
      {"k = 0 value drift", reference::kBgr, 1, BlendValue, {30, 200, 10}, {9, 9, 9}, 0, 255, {29, 200, 10}},
      {"k = 0 multiply", reference::kBgr, 1, BlendMultiply, {30, 200, 10}, {0, 0, 0}, 0, 255, {30, 200, 10}},
      {"two planes at opacity 0, hue", reference::kBgr, 5, BlendHue, {30, 200, 10}, {0, 0, 255}, 255, 0, {29, 200, 10}},
      {"ink add", reference::kCmyk, 0, BlendAdd, {200, 200, 200, 200}, {100, 100, 100, 100}, 0, 0, {45, 45, 45, 45}},
      {"ink linear burn",
       reference::kCmyk,
       0,
       BlendLinearBurn,
       {200, 200, 200, 200},
       {100, 100, 100, 100},
       0,
       0,
       {255, 255, 255, 255}},
      {"ink lighten",
       reference::kCmyk,
       0,
       BlendLighten,
       {200, 50, 200, 50},
       {100, 100, 100, 100},
       0,
       0,
       {100, 50, 100, 50}},
      {"ink subtract", reference::kCmyk, 0, BlendSubtract, {50, 50, 50, 50}, {100, 100, 100, 100}, 0, 0, {0, 0, 0, 0}},
      {"channel 3 on ink", reference::kCmyk, 0, BlendChannel3, {1, 2, 3, 4}, {9, 9, 9, 9}, 0, 0, {1, 2, 3, 9}},
      {"channel 0 on ink", reference::kCmyk, 0, BlendChannel0, {1, 2, 3, 4}, {9, 9, 9, 9}, 0, 0, {9, 2, 3, 4}},
      {"channel 2 on BGR", reference::kBgr, 0, BlendChannel2, {1, 2, 3}, {9, 9, 9}, 0, 0, {1, 2, 9}},
      {"channel 3 on BGR is normal", reference::kBgr, 0, BlendChannel3, {1, 2, 3}, {9, 8, 7}, 0, 0, {9, 8, 7}},
      {"divide by 0", reference::kGrey, 0, BlendDivide, {17}, {0}, 0, 0, {255}},
      {"divide limited", reference::kGrey, 0, BlendDivide, {200}, {100}, 0, 0, {255}},
      {"divide", reference::kGrey, 0, BlendDivide, {100}, {200}, 0, 0, {127}},
      {"multiply plain", reference::kGrey, 0, BlendMultiply, {100}, {100}, 0, 0, {39}},
      {"multiply weighted at 255", reference::kGrey, 1, BlendMultiply, {100}, {100}, 255, 0, {40}},
      {"linear burn to 0", reference::kGrey, 0, BlendLinearBurn, {100}, {155}, 0, 0, {0}},
      {"linear burn to 1", reference::kGrey, 0, BlendLinearBurn, {100}, {156}, 0, 0, {1}},
      {"invert source", reference::kGrey, 0, BlendInvertSource, {77}, {0}, 0, 0, {255}},
      {"grey hue is a copy", reference::kGrey, 0, BlendHue, {77}, {5}, 0, 0, {5}},
      {"opacity 128 up", reference::kGrey, 2, BlendNormal, {0}, {255}, 0, 128, {128}},
      {"opacity 128 down", reference::kGrey, 2, BlendNormal, {255}, {0}, 0, 128, {127}},
      {"weight 1 toward 0 truncates", reference::kGrey, 1, BlendNormal, {100}, {0}, 1, 0, {100}},
      {"lighter colour keeps", reference::kBgr, 0, BlendLighterColor, {0, 0, 200}, {100, 100, 100}, 0, 0, {0, 0, 200}},
      {"lighter colour stores", reference::kBgr, 0, BlendLighterColor, {0, 0, 200}, {0, 201, 0}, 0, 0, {0, 201, 0}},
      {"darker colour ties store", reference::kBgr, 0, BlendDarkerColor, {0, 0, 200}, {200, 0, 0}, 0, 0, {200, 0, 0}},
      {"lighter colour ties keep", reference::kBgr, 0, BlendLighterColor, {0, 0, 200}, {200, 0, 0}, 0, 0, {0, 0, 200}},
      {"hue of a grey stays grey", reference::kBgr, 0, BlendHue, {90, 90, 90}, {0, 0, 255}, 0, 0, {90, 90, 90}},
      {"saturation of a grey source",
       reference::kBgr,
       0,
       BlendSaturation,
       {10, 200, 30},
       {50, 50, 50},
       0,
       0,
       {200, 200, 200}},
      {"luminosity multiply by white",
       reference::kBgr,
       0,
       BlendLuminosityMultiply,
       {10, 200, 30},
       {255, 255, 255},
       0,
       0,
       {10, 200, 30}},
      {"luminosity multiply by black",
       reference::kBgr,
       0,
       BlendLuminosityMultiply,
       {10, 200, 30},
       {0, 0, 0},
       0,
       0,
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Family& f = kFamilies[c.type == reference::kGrey ? 0 : c.type == reference::kBgr ? 1 : 2];
    std::vector<uint8_t> d = c.d;
    const uint8_t a[1] = {c.a}, b[1] = {255};
    f.rows[c.tier](d.data(), kNoArg, c.s.data(), kNoArg, a, b, c.o, 1, c.mode);
    EXPECT_EQ(d, c.want) << c.what << " (row)";
    if (c.tier < 4) {
      // The row call wrote over d, so painting starts again from the case's own destination.
      d = c.d;
      ColorValue colour = ColourOf(c.type, c.s.data());
      f.paints[c.tier](d.data(), kNoArg, &colour, a, c.o, c.mode);
      EXPECT_EQ(d, c.want) << c.what << " (paint)";
    }
  }
}

// The CMYK modes that judge or change the colour through RGB, worked by hand: once through
// the plain formulas (no colour transforms), once through installed transforms that take
// R = 255 - C, G = 255 - M, B = 255 - Y whatever K, and back with K = 0.
TEST(CompositeKernels, CmykColourModesByHand) {
  using Px = std::array<uint8_t, 4>;
  struct Case {
    int32_t mode, tier;
    uint8_t k;
    // The transforms show even at weight 0: {200, 0, 50, 20} loses its K of 20 under hue, because
    // the way back yields K = 0.
    Px d, s, plain, transformed;
  };
  // First case: the plain results fit R = 255 - C - K and so on, which gives the destination 205,
  // 15, 185 and the source 125, 225, 185. The source has the larger maximum and is stored. The
  // installed transforms ignore K and give 245, 55, 225 against 135, 235, 195, so the destination
  // is lighter and stays.
  const Case cases[] = {
      {BlendLighterColor, 0, 0, {10, 200, 30, 40}, {120, 20, 60, 10}, {120, 20, 60, 10}, {10, 200, 30, 40}},
      {BlendLighterColor, 1, 128, {0, 0, 0, 100}, {50, 100, 0, 0}, {25, 50, 0, 50}, {0, 0, 0, 100}},
      {BlendDarkerColor, 0, 0, {0, 0, 0, 100}, {50, 100, 0, 0}, {0, 0, 0, 100}, {50, 100, 0, 0}},
      {BlendDarkerColor, 1, 128, {0, 0, 0, 100}, {50, 100, 0, 0}, {0, 0, 0, 100}, {25, 50, 0, 50}},
      {BlendLuminosityMultiply, 0, 0, {10, 200, 30, 40}, {120, 20, 60, 10}, {7, 149, 22, 29}, {7, 157, 23, 31}},
      {BlendLuminosityMultiply, 1, 128, {200, 0, 50, 20}, {0, 180, 90, 60}, {131, 0, 33, 14}, {154, 0, 39, 16}},
      {BlendHue, 0, 0, {10, 200, 30, 40}, {120, 20, 60, 10}, {190, 0, 76, 50}, {199, 10, 86, 0}},
      {BlendHue, 1, 128, {10, 200, 30, 40}, {120, 20, 60, 10}, {190, 161, 0, 50}, {199, 171, 10, 0}},
      {BlendHue, 1, 0, {200, 0, 50, 20}, {0, 180, 90, 60}, {200, 0, 50, 20}, {200, 0, 50, 0}},
      {BlendSaturation, 0, 0, {0, 0, 0, 100}, {50, 100, 0, 0}, {0, 61, 61, 100}, {0, 100, 100, 0}},
      {BlendSaturation, 1, 128, {200, 0, 50, 20}, {0, 180, 90, 60}, {208, 0, 52, 20}, {190, 0, 47, 0}},
      {BlendValue, 0, 0, {200, 0, 50, 20}, {0, 180, 90, 60}, {166, 0, 41, 60}, {200, 0, 50, 0}},
      {BlendValue, 1, 128, {0, 0, 0, 100}, {50, 100, 0, 0}, {0, 0, 0, 50}, {0, 0, 0, 0}},
      {BlendValue, 1, 0, {10, 200, 30, 40}, {120, 20, 60, 10}, {0, 190, 19, 50}, {10, 199, 29, 0}},
  };
  const Family& cmyk = kFamilies[2];
  ColorBed bed;
  for (bool transformed : {false, true}) {
    if (transformed) {
      // The plain pass has to come first, while no database is written. Remembered colour state is
      // dropped here so that the second pass can pick up the new transforms.
      ForgetColorState();
      const std::string toRgb = colorfiles::TableFile(colorfiles::GridTable(0, 4, 3, 2, [](const int* in, int* out) {
        for (int c = 0; c < 3; ++c) out[c] = 255 - in[c];
      }));
      const std::string toCmyk = colorfiles::TableFile(colorfiles::GridTable(1, 3, 4, 2, [](const int* in, int* out) {
        for (int c = 0; c < 3; ++c) out[c] = 255 - in[c];
        out[3] = 0;
      }));
      bed.WriteDatabase(colorfiles::Database(ColorBed::Form(),
                                             {{ColorBed::HeaderChunk(), colorfiles::DatabaseHeader(0, 0, 2, 2)},
                                              {ColorBed::ChunkOf(ColorTransformType(kTransformCmykToRgbB)), toRgb},
                                              {ColorBed::ChunkOf(ColorTransformType(kTransformSeparateB)), toCmyk}}));
    }
    for (const Case& c : cases) {
      Px d = c.d;
      cmyk.rows[c.tier](d.data(), kNoArg, c.s.data(), kNoArg, &c.k, nullptr, 255, 1, c.mode);
      EXPECT_EQ(d, transformed ? c.transformed : c.plain)
          << Where(cmyk, c.tier, c.mode) << " k " << +c.k << (transformed ? " transformed" : " plain");
    }
    // Confirms that the pass ran with the transforms it was meant to have, or without them.
    EXPECT_EQ(GetColorTransform(kTransformCmykToRgbB) != nullptr, transformed);
  }
}

// Hue blends straight, without wrapping at 360.
TEST(CompositeKernels, HueBlendsWithoutWrapping) {
  const uint8_t dst[3] = {45, 0, 255}, src[3] = {0, 41, 255};  // hues 350 and 10, full S and V
  ColorValue check;
  RgbToHsv(&check, dst[2], dst[1], dst[0]);
  ASSERT_EQ(check.hsv.hue, 350);
  RgbToHsv(&check, src[2], src[1], src[0]);
  ASSERT_EQ(check.hsv.hue, 10);
  // At weight 128 the hue moves by (10 - 350) * 128 / 255, truncated to -170, and lands on 180.
  // Going the short way through 360 would have ended near 0, so the two behaviours are far apart.
  for (auto [k, hue] : {std::pair{255, 10}, std::pair{128, 180}}) {
    uint8_t d[3] = {dst[0], dst[1], dst[2]}, a = static_cast<uint8_t>(k), want[3];
    CompositeRowBgrMask(d, kNoArg, src, kNoArg, &a, nullptr, 0, 1, BlendHue);
    HsvPartsToBgr({hue, 255, 255}, want);
    EXPECT_TRUE(std::equal(d, d + 3, want)) << "k " << k;
  }
}

TEST(CompositeColour, HsvVectors) {
  ColorValue v;
  struct Case {
    int32_t r, g, b, hue, s, val;
  };
  // A grey has no hue and reports 0 with saturation 0. Red with 1 of blue lies just below a full
  // turn and must give hue 0, not 360.
  for (const Case& c : {Case{255, 0, 0, 0, 255, 255}, Case{0, 0, 255, 240, 255, 255}, Case{128, 128, 128, 0, 0, 128},
                        Case{255, 0, 1, 0, 255, 255}, Case{255, 0, 128, 331, 255, 255}}) {
    RgbToHsv(&v, c.r, c.g, c.b);
    EXPECT_EQ(v.model, ColorHsv);
    EXPECT_EQ(v.marker, 5);
    EXPECT_EQ(v.reserved, 0u);
    EXPECT_EQ(v.hsv.hue, c.hue) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(v.hsv.s, c.s);
    EXPECT_EQ(v.hsv.v, c.val);
  }
  ColorValue in = MakeColorValue(ColorHsv), out;
  struct Back {
    int16_t hue;
    uint8_t s, v, r, g, b;
  };
  // For hue 30, s 128, v 200 the smallest channel is 200 * 127 / 255, about 100, and green lies
  // half way up at 150. Saturation 0 makes the hue irrelevant, and 480 comes out like 120, one
  // full turn less.
  for (const Back& c : {Back{120, 255, 255, 0, 255, 0}, Back{30, 128, 200, 200, 150, 100}, Back{77, 0, 99, 99, 99, 99},
                        Back{480, 255, 255, 0, 255, 0}}) {
    in.hsv = {c.hue, c.s, c.v};
    HsvToRgb(&out, &in);
    EXPECT_EQ(out.model, ColorRgb);
    EXPECT_EQ(out.rgb.r, c.r) << c.hue;
    EXPECT_EQ(out.rgb.g, c.g) << c.hue;
    EXPECT_EQ(out.rgb.b, c.b) << c.hue;
  }
  // A negative hue writes nothing.
  in.hsv = {-5, 200, 200};
  // Known contents in out make it visible that the call stored nothing.
  out = MakeRgbColorValue(1, 2, 3);
  HsvToRgb(&out, &in);
  EXPECT_EQ(out.rgb.r, 1);
  // The round trip need not return the colour.
  RgbToHsv(&v, 10, 200, 30);
  // The hue is kept in whole degrees: 120 + 60 * 20 / 190 is 126.3 and becomes 126. On the way
  // back blue is 10 + 190 * 6 / 60 = 29. This is the same loss that makes the weight 0 cases above
  // drift.
  HsvToRgb(&out, &v);
  EXPECT_EQ(out.rgb.r, 10);
  EXPECT_EQ(out.rgb.g, 200);
  EXPECT_EQ(out.rgb.b, 29);
}

// The kernels' conversions over every colour, against the model.
TEST(CompositeColour, HsvMatchesTheModelEverywhere) {
  for (int32_t r = 0; r < 256; ++r) {
    for (int32_t g = 0; g < 256; ++g) {
      for (int32_t b = 0; b < 256; ++b) {
        HsvParts got = RgbToHsvParts(r, g, b);
        reference::Hsv want = reference::ToHsv({r, g, b});
        ASSERT_TRUE(got.hue == want.h && got.s == want.s && got.v == want.v) << r << "," << g << "," << b;
      }
    }
  }
  // Hues from 360 to 719 are a second turn, which the conversion accepts. Steps of 3 in v still
  // reach both 0 and 255.
  for (int32_t hue = 0; hue < 720; ++hue) {
    for (int32_t s = 0; s < 256; ++s) {
      for (int32_t v = 0; v < 256; v += 3) {
        uint8_t bgr[3];
        HsvPartsToBgr({hue, s, v}, bgr);
        reference::Rgb want = reference::FromHsv({hue, s, v});
        ASSERT_TRUE(bgr[0] == want.b && bgr[1] == want.g && bgr[2] == want.r) << hue << "," << s << "," << v;
      }
    }
  }
}

TEST(CompositeColour, ByteBlendsAndInkHelpers) {
  EXPECT_EQ(BlendByteTwoWeights(255, 0, 255, 128), 128);
  // The weights are combined first: 128 * 128 / 255 truncates to 64, and that takes 255 down to
  // 191.
  EXPECT_EQ(BlendByteTwoWeights(0, 255, 128, 128), 255 - 64 * 255 / 255);
  // Dividing after each product would lose more: 200 * 200 / 255 = 156, then 156 * 200 / 255 =
  // 122.
  EXPECT_EQ(BlendByteThreeWeights(255, 0, 200, 200, 200), 123);  // one division: 8000000 / 65025
  EXPECT_EQ(BlendByteThreeWeights(0, 100, 255, 255, 255), 0);
  for (int32_t k = 0; k < 256; k += 5) {
    for (int32_t d = 0; d < 256; d += 3) {
      for (int32_t s = 0; s < 256; s += 7) {
        uint8_t px = static_cast<uint8_t>(d), src = static_cast<uint8_t>(s), w = static_cast<uint8_t>(k);
        CompositeRowGreyMask(&px, kNoArg, &src, kNoArg, &w, nullptr, 0, 1, BlendLighten);
        // Weighted lighten blends first and then keeps the larger of the blend and the
        // destination, so a darker source leaves the pixel alone whatever k is. The second weight
        // of 255 leaves k unchanged.
        int32_t c = BlendByteTwoWeights(s, d, k, 255);
        ASSERT_EQ(px, c >= d ? c : d);
      }
    }
  }
  // Plain formulas stand behind the conversions here: white, no ink.
  EXPECT_EQ(CmykLuminance(0, 0, 0, 0), 255);
  EXPECT_EQ(CmykLuminance(0, 0, 0, 255), 0);
  ColorValue hsv;
  CmykToHsv(&hsv, 0, 255, 255, 0);  // red
  EXPECT_EQ(hsv.hsv.hue, 0);
  EXPECT_EQ(hsv.hsv.s, 255);
  const uint8_t cyan[4] = {255, 0, 0, 0};
  CmykPixelToHsv(&hsv, cyan);
  EXPECT_EQ(hsv.hsv.hue, 180);
  // The result is 1 when the first ink colour is the darker one. Equal colours give 0, so the
  // comparison is strict.
  EXPECT_EQ(IsCmykDarker(0, 0, 0, 200, 0, 0, 0, 100), 1);
  EXPECT_EQ(IsCmykDarker(0, 0, 0, 100, 0, 0, 0, 100), 0);
}

// The copy engine reaches every kernel through the row-function selection.
TEST(CompositeKernels, SelectionReachesEveryKernel) {
  GraphicsState* state = NewGraphicsState();
  ASSERT_NE(state, nullptr);
  // The kernels are compared by address and not run, so the plane just has to be non-null.
  const uint8_t plane[1] = {0};
  const uint32_t types[3] = {PixelGrey8, PixelBgr24, PixelCmyk32};
  for (int32_t f = 0; f < 3; ++f) {
    Pixmap* p = NewPixmap(types[f], 4, 2, 0, 0);
    ASSERT_NE(p, nullptr);
    for (int32_t tier = 0; tier < 6; ++tier) {
      // Full opacity leads to tiers 0, 1 and 4, and 17 to tiers 2, 3 and 5. Mask a with opacity 17
      // and no b, for example, must select tier 3.
      bool opaque = tier == 0 || tier == 1 || tier == 4;
      state->opacity = opaque ? 255 : 17;
      const uint8_t* a = tier == 1 || tier == 3 || tier >= 4 ? plane : nullptr;
      const uint8_t* b = tier >= 4 ? plane : nullptr;
      // The argument order differs between the selectors: the row selection takes b before a, the
      // fill selection a before b. Swapping them would ask for a different tier when one mask is
      // null.
      EXPECT_EQ(SelectRowFunction(state, p, b, p, a), kFamilies[f].rows[tier]) << kFamilies[f].name << " tier " << tier;
      EXPECT_EQ(SelectFillFunction(state, p, a, b), kFamilies[f].fills[tier]) << kFamilies[f].name << " tier " << tier;
      if (tier < 4) {
        EXPECT_EQ(SelectPaintPixel(state, p, a), kFamilies[f].paints[tier]) << kFamilies[f].name << " tier " << tier;
      }
    }
    DisposePixmap(p);
  }
  DisposeGraphicsState(state);
}

TEST(CompositeKernels, ModeTableEncodesSupportAndInk) {
  // Grey has no hue, so hue resolves to normal and luminosity multiply to plain multiply. Ink runs
  // opposite to light, so add and linear burn trade places and lighten keeps the smaller byte.
  // Channel 3 exists in CMYK but not in BGR, where the mode falls back to working per channel.
  // Values outside the table, such as 22 and -3, resolve to normal.
  EXPECT_EQ(ResolveBlendMode(PixelKind::Grey, BlendHue).channel, ChannelOp::Normal);
  EXPECT_EQ(ResolveBlendMode(PixelKind::Grey, BlendLuminosityMultiply).channel, ChannelOp::Multiply);
  EXPECT_EQ(ResolveBlendMode(PixelKind::Bgr, BlendChannel3).pixel, PixelOp::PerChannel);
  EXPECT_EQ(ResolveBlendMode(PixelKind::Cmyk, BlendChannel3).pixel, PixelOp::OneChannel);
  EXPECT_EQ(ResolveBlendMode(PixelKind::Cmyk, BlendAdd).channel, ChannelOp::LinearBurn);
  EXPECT_EQ(ResolveBlendMode(PixelKind::Cmyk, BlendLinearBurn).channel, ChannelOp::Add);
  EXPECT_EQ(ResolveBlendMode(PixelKind::Cmyk, BlendLighten).channel, ChannelOp::KeepSmaller);
  EXPECT_EQ(ResolveBlendMode(PixelKind::Bgr, 22).channel, ChannelOp::Normal);
  EXPECT_EQ(ResolveBlendMode(PixelKind::Bgr, -3).channel, ChannelOp::Normal);
}

}  // namespace
