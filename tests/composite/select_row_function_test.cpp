/*
 * Checks how a row function is chosen from two pixmaps, their weight rows and the opacity, and how
 * the weights combine into one number. The opacity and the presence of rows give a tier; the pair
 * of pixel kinds then decides between a kernel table indexed by that tier, a forward to a row
 * converter, or the empty function. Kernels are compared by address. Forwards are compared by
 * running them beside the converter on equal data. Pairs of one kind without a kernel table, 1-bit
 * and indexed, have a test of their own for two weight rows.
 */
#include "composite/select_row_function.h"

#include <gtest/gtest.h>

#include <vector>

#include "composite/composite_rows.h"
#include "raster/graphics_state.h"
#include "raster/row_convert.h"
#include "tests/raster/raster_test_support.h"

namespace {

using SelectRowFunctionTest = RasterTest;

// One row gives the same tier whichever side it belongs to. Opacity 0 is not special: it selects
// an opacity tier like any other value below 255.
TEST(WeightTier, ChosenByRowsAndOpacity) {
  struct Case {
    bool a, b;
    uint32_t opacity;
    WeightTier tier;
  } cases[] = {
      {false, false, 255, WeightNone},
      {false, false, 254, WeightOpacity},
      {true, false, 255, WeightMask},
      {false, true, 255, WeightMask},
      {true, false, 0, WeightMaskOpacity},
      {true, true, 255, WeightTwoMasks},
      {true, true, 0, WeightTwoMasksOpacity},
      {false, false, 0xABCDEFFFu, WeightNone},  // only the low byte counts
      {true, true, 0x12345680u, WeightTwoMasksOpacity},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseWeightTier(c.a, c.b, c.opacity), c.tier);
}

TEST(WeightTier, OneDivisionPerPixel) {
  EXPECT_EQ(TierWeight(WeightTwoMasksOpacity, 255, 255, 128), 128);
  EXPECT_EQ(TierWeight(WeightMaskOpacity, 128, 0, 128), 64);
  // The product 8000000 / 65025 is 123. Dividing after each step would lose more: 200 x 200 / 255
  // = 156, then 156 x 200 / 255 = 122.
  EXPECT_EQ(TierWeight(WeightTwoMasksOpacity, 200, 200, 200), 123);  // two divisions would give 122
  EXPECT_EQ(TierWeight(WeightOpacity, 0, 0, 0xFFFFFF80u), 128);
  // The steps of 3 and 5 bring a and b to exactly 255, and o reaches 252. The largest product
  // stays below 2^24, so the unsigned arithmetic cannot overflow.
  for (uint32_t a = 0; a < 256; a += 3) {
    for (uint32_t b = 0; b < 256; b += 5) {
      for (uint32_t o = 0; o < 256; o += 7) {
        ASSERT_EQ(TierWeight(WeightTwoMasksOpacity, a, b, o), static_cast<int32_t>(o * a * b / 65025));
        ASSERT_EQ(TierWeight(WeightTwoMasks, a, b, o), static_cast<int32_t>(a * b / 255));
        ASSERT_EQ(TierWeight(WeightMaskOpacity, a, b, o), static_cast<int32_t>(a * o / 255));
      }
    }
  }
}

// Pixmaps of every kind the selection knows, and some it does not.
struct Kinds {
  // Members are initialised in the order they are declared, so the palette has to stand before the
  // indexed pixmap that is made from it.
  Palette* palette = NewPalette(PaletteGrey256, 256);
  Pixmap* mono = NewPixmap(PixelMono1, 8, 1, 0, 0);
  Pixmap* grey = NewPixmap(PixelGrey8, 8, 1, 0, 0);
  Pixmap* bgr = NewPixmap(PixelBgr24, 8, 1, 0, 0);
  Pixmap* cmyk = NewPixmap(PixelCmyk32, 8, 1, 0, 0);
  Pixmap* indexed = NewIndexedPixmap(palette, 8, 1, 8, 1, 0, 0);
  // This kind has no PixelKind value, so Of never returns it; tests reach it by name to check
  // refusals.
  Pixmap* indexed4 = NewPixmap(PixelFixed16, 8, 1, 0, 0);
  // The destructor owns everything here, so a Kinds must be passed by reference: a copy would
  // dispose the same pixmaps twice.
  ~Kinds() {
    for (Pixmap* p : {mono, grey, bgr, cmyk, indexed, indexed4}) DisposePixmap(p);
    DisposePalette(palette);
  }
  Pixmap* Of(PixelKind k) const {
    switch (k) {
      case PixelKind::Mono: return mono;
      case PixelKind::Grey: return grey;
      case PixelKind::Bgr: return bgr;
      case PixelKind::Cmyk: return cmyk;
      case PixelKind::Indexed: return indexed;
    }
    return nullptr;
  }
};

constexpr PixelKind kAllKinds[] = {PixelKind::Mono, PixelKind::Grey, PixelKind::Bgr, PixelKind::Cmyk,
                                   PixelKind::Indexed};

// Null means that two pixmaps of this kind have no kernel table, and the caller then expects a
// converter instead.
const RowFunction* KernelTable(PixelKind k) {
  switch (k) {
    case PixelKind::Grey: return kGreyRowKernels;
    case PixelKind::Bgr: return kBgrRowKernels;
    case PixelKind::Cmyk: return kCmykRowKernels;
    default: return nullptr;
  }
}

// Runs a row function and the converter it should forward to on equal random rows.
void ExpectForwards(RowFunction f, PixelPair pair, bool weighted, const Kinds& k, uint32_t seed) {
  TestRandom random(seed);
  const PixelPairSpec& spec = kPixelPairs[static_cast<int32_t>(pair)];
  // Row b is all 255, so two weight rows reduce to row a alone (a x 255 / 255 = a) and can be
  // compared with a converter that takes a single row. 13 pixels of at most 4 bytes need 52 of the
  // 64 bytes.
  std::vector<uint8_t> src(64), a(16), b(16, 255), d1(64), d2;
  random.Fill(src.data(), src.size());
  random.Fill(d1.data(), d1.size());
  for (uint8_t& w : a) w = random.Weight();
  // Both destinations start with the same random bytes, so the final comparison also covers bytes
  // and bits that neither call should write.
  d2 = d1;
  // Indexed rows need their palette as the argument, the other kinds a bit offset. The offsets 3
  // and 5 differ, so 1-bit rows are not aligned with each other.
  auto arg = [&](PixelKind kind, int32_t bit) {
    return kind == PixelKind::Indexed ? PaletteArg(k.palette) : BitArg(bit);
  };
  PixelArg da = arg(spec.dst, 3), sa = arg(spec.src, 5);
  // Opacity 77 and mode 4 go to the row function but have no counterpart in the converter calls
  // below; equal results mean that both are ignored.
  f(d1.data(), da, src.data(), sa, a.data(), b.data(), 77, 13, 4);
  const RowConverters& c = kRowConverters[static_cast<int32_t>(pair)];
  if (weighted) {
    c.weighted(d2.data(), da, src.data(), sa, a.data(), 13);
  } else {
    c.plain(d2.data(), da, src.data(), sa, nullptr, 13);
  }
  EXPECT_EQ(d1, d2) << static_cast<int>(pair) << (weighted ? " weighted" : " plain");
}

TEST_F(SelectRowFunctionTest, TableRowsByPairAndTier) {
  Kinds k;
  GraphicsState* state = NewGraphicsState();
  ASSERT_NE(state, nullptr);
  static uint8_t row[1];
  struct TierCase {
    // Only whether these pointers are null matters to the selection; the rows that are really read
    // come from ExpectForwards.
    const uint8_t* dstRow;
    const uint8_t* srcRow;
    int32_t opacity;  // -1: no state
    WeightTier tier;
  } tiers[] = {
      {nullptr, nullptr, -1, WeightNone},     {row, nullptr, -1, WeightMask},
      {nullptr, row, -1, WeightMask},         {row, row, -1, WeightTwoMasks},
      {nullptr, nullptr, 254, WeightOpacity}, {row, nullptr, 128, WeightMaskOpacity},
      {row, row, 0, WeightTwoMasksOpacity},   {row, nullptr, 255, WeightMask},
  };
  for (PixelKind d : kAllKinds) {
    for (PixelKind s : kAllKinds) {
      for (const TierCase& t : tiers) {
        // The one state is reused, so the opacity has to be set again for each case that passes
        // it.
        if (t.opacity >= 0) SetOpacity(state, t.opacity);
        RowFunction f = SelectRowFunction(t.opacity >= 0 ? state : nullptr, k.Of(d), t.dstRow, k.Of(s), t.srcRow);
        PixelPair pair = PairOfKinds(d, s);
        SCOPED_TRACE(testing::Message() << "dst " << static_cast<int>(d) << " src " << static_cast<int>(s) << " tier "
                                        << t.tier);
        if (pair == PixelPair::None) {
          EXPECT_EQ(f, EmptyRowFunction);  // CMYK with another type
        } else if (d == s && KernelTable(d)) {
          EXPECT_EQ(f, KernelTable(d)[t.tier]);
        } else if (t.tier == WeightTwoMasks || t.tier == WeightTwoMasksOpacity) {
          // Two 1-bit or two indexed rows are left out here because with two weight rows they gate
          // each pixel instead of forwarding.
          if (d != s) ExpectForwards(f, pair, true, k, 11);
        } else {
          // A conversion keeps the mask but drops the opacity: a mask with opacity 128 behaves
          // like the mask alone, and opacity without a mask like a plain conversion.
          ExpectForwards(f, pair, t.tier == WeightMask || t.tier == WeightMaskOpacity, k, 7);
        }
      }
    }
  }
  DisposeGraphicsState(state);
}

TEST_F(SelectRowFunctionTest, RefusedTypesAndNullSides) {
  Kinds k;
  // The unsupported pixmap is refused on either side, and a missing destination is refused for
  // every kind of source.
  for (PixelKind s : kAllKinds) {
    EXPECT_EQ(SelectRowFunction(nullptr, k.indexed4, nullptr, k.Of(s), nullptr), EmptyRowFunction);
    EXPECT_EQ(SelectRowFunction(nullptr, k.Of(s), nullptr, k.indexed4, nullptr), EmptyRowFunction);
    EXPECT_EQ(SelectRowFunction(nullptr, nullptr, nullptr, k.Of(s), nullptr), EmptyRowFunction);
  }
  // A null source selects as a copy within the destination.
  EXPECT_EQ(SelectRowFunction(nullptr, k.grey, nullptr, nullptr, nullptr), kGreyRowKernels[WeightNone]);
  EXPECT_EQ(SelectRowFunction(nullptr, k.cmyk, nullptr, nullptr, nullptr), kCmykRowKernels[WeightNone]);
}

TEST_F(SelectRowFunctionTest, TwoWeightsGateOneBitAndIndexedCopies) {
  Kinds k;
  TestRandom random(3);
  Palette* other = NewRandomPalette(random, 40);
  ASSERT_NE(other, nullptr);
  Pixmap* otherIndexed = NewIndexedPixmap(other, 8, 1, 8, 1, 0, 0);
  // Both weights are nonzero only at pixels 2, 3, 5, 6 and 7. Pixels 0 and 1 each have one zero,
  // on opposite sides, and pixel 4 has two.
  const uint8_t a[8] = {0, 9, 255, 1, 0, 200, 3, 255}, b[8] = {5, 0, 255, 7, 0, 1, 9, 128};
  const uint8_t src[8] = {10, 20, 30, 40, 50, 60, 70, 39};
  for (Palette* srcPalette : {k.palette, other}) {
    RowFunction f = SelectRowFunction(nullptr, k.indexed, a, srcPalette == other ? otherIndexed : k.indexed, b);
    uint8_t dst[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    f(dst, PaletteArg(k.palette), src, PaletteArg(srcPalette), a, b, 255, 8, 0);
    for (int32_t i = 0; i < 8; ++i) {
      uint8_t expected = static_cast<uint8_t>(i + 1);
      // A passing pixel is converted at full strength however small its weights are; 1 and 7 at
      // pixel 3 count the same as 255 and 255 at pixel 2.
      if (a[i] != 0 && b[i] != 0) ConvertIndexedToIndexed(&expected, k.palette, &src[i], srcPalette, 1);
      EXPECT_EQ(dst[i], expected) << i;
    }
    if (srcPalette == k.palette) {
      EXPECT_EQ(dst[2], 30);  // one palette: the index itself
    }
  }
  RowFunction mono = SelectRowFunction(nullptr, k.mono, a, k.mono, b);
  uint8_t dst[2] = {0x00, 0x00}, bits[2] = {0xFF, 0xFF};
  // Opacity 0 is passed on purpose beside two masks: this tier does not use it, so the pixels
  // still arrive.
  mono(dst, BitArg(2), bits, BitArg(5), a, b, 0, 8, 0);
  // Pixels 2, 3, 5, 6, 7 pass both gates, at destination bits 4, 5, 7, 8, 9.
  EXPECT_EQ(dst[0], 0x0D);
  EXPECT_EQ(dst[1], 0xC0);
  DisposePixmap(otherIndexed);
  DisposePalette(other);
}

TEST_F(SelectRowFunctionTest, StandInsCopyInTheNormalModeAtTierZero) {
  Kinds k;
  uint8_t src[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, dst[12] = {};
  RowFunction f = SelectRowFunction(nullptr, k.bgr, nullptr, k.bgr, nullptr);
  // With no weight rows the tier is 0 and null is accepted for both. Three pixels take 9 bytes, so
  // the last three bytes must keep their 0.
  f(dst, BitArg(0), src, BitArg(0), nullptr, nullptr, 255, 3, 0);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 12), std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
}

}  // namespace
