/*
 * Checks the row converters and bit runs in two ways: random rows compared with the per-pixel
 * model in the reference namespace, and small fixed cases whose results are worked out by hand.
 * CheckAgainstReference drives the random part: it fills guarded rows, lets the model write a copy
 * of the destination, runs the converter on the original and compares every byte. The converters
 * from kRowConverters and the named functions wrapped in kNamed pass through that same routine, so
 * both are held to one set of rules. The remaining tests cover pair selection, thresholds, inverse
 * maps, partial bytes and ignored arguments.
 */
#include "raster/row_convert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "raster/bit_runs.h"
#include "tests/raster/raster_test_support.h"
#include "tests/raster/row_convert_reference.h"

namespace {

using RowConvertTest = RasterTest;

// Each named converter in the table's shape, so that both reach the same checks.
struct Named {
  PixelPair pair;
  bool weighted;
  const char* name;
  RowConverter call;
};

// The trailing arguments are written in terms of the lambda's own parameters, so each entry spells
// out its function's argument order. The weight parameter has no name here, so a plain entry that
// mentions w does not compile.
#define PLAIN(pairName, fn, ...)                                                                                   \
  Named {                                                                                                          \
    PixelPair::pairName, false, #fn,                                                                               \
        [](uint8_t* d, PixelArg da, const uint8_t* s, PixelArg sa, const uint8_t*, int32_t n) { fn(__VA_ARGS__); } \
  }
// The position of w differs between functions: the BlendRow functions take it before the source,
// CopyBitRunMasked after it.
#define WEIGHTED(pairName, fn, ...)                                                                                  \
  Named {                                                                                                            \
    PixelPair::pairName, true, #fn,                                                                                  \
        [](uint8_t* d, PixelArg da, const uint8_t* s, PixelArg sa, const uint8_t* w, int32_t n) { fn(__VA_ARGS__); } \
  }

// Grey from grey and BGR from BGR have no entry, matching the null table slots that
// TableConvertersMatchTheModel expects.
const Named kNamed[] = {
    PLAIN(GreyFromMono, ConvertMonoToGrey, d, s, sa.bitOffset, n),
    PLAIN(BgrFromMono, ConvertMonoToBgr, d, s, sa.bitOffset, n),
    PLAIN(IndexedFromMono, ConvertMonoToIndexed, d, da.palette, s, sa.bitOffset, n),
    PLAIN(MonoFromGrey, ConvertGreyToMono, d, da.bitOffset, s, n),
    PLAIN(BgrFromGrey, ConvertGreyToBgr, d, s, n),
    PLAIN(IndexedFromGrey, ConvertGreyToIndexed, d, da.palette, s, n),
    PLAIN(MonoFromBgr, ConvertBgrToMono, d, da.bitOffset, s, n),
    PLAIN(GreyFromBgr, ConvertBgrToGrey, d, s, n),
    PLAIN(IndexedFromBgr, ConvertBgrToIndexed, d, da.palette, s, n),
    PLAIN(MonoFromIndexed, ConvertIndexedToMono, d, da.bitOffset, s, sa.palette, n),
    PLAIN(GreyFromIndexed, ConvertIndexedToGrey, d, s, sa.palette, n),
    PLAIN(BgrFromIndexed, ConvertIndexedToBgr, d, s, sa.palette, n),
    PLAIN(IndexedFromIndexed, ConvertIndexedToIndexed, d, da.palette, s, sa.palette, n),
    PLAIN(MonoFromMono, CopyBitRun, d, da.bitOffset, s, sa.bitOffset, n),
    WEIGHTED(MonoFromGrey, BlendRowMonoFromGrey, d, da.bitOffset, w, s, n),
    WEIGHTED(MonoFromBgr, BlendRowMonoFromBgr, d, da.bitOffset, w, s, n),
    WEIGHTED(MonoFromIndexed, BlendRowMonoFromIndexed, d, da.bitOffset, w, s, sa.palette, n),
    WEIGHTED(GreyFromMono, BlendRowGreyFromMono, d, w, s, sa.bitOffset, n),
    WEIGHTED(BgrFromMono, BlendRowBgrFromMono, d, w, s, sa.bitOffset, n),
    WEIGHTED(IndexedFromMono, BlendRowIndexedFromMono, d, da.palette, w, s, sa.bitOffset, n),
    WEIGHTED(BgrFromGrey, BlendRowBgrFromGrey, d, w, s, n),
    WEIGHTED(GreyFromBgr, BlendRowGreyFromBgr, d, w, s, n),
    WEIGHTED(IndexedFromIndexed, BlendRowIndexedFromIndexed, d, da.palette, w, s, sa.palette, n),
    WEIGHTED(BgrFromIndexed, BlendRowBgrFromIndexed, d, w, s, sa.palette, n),
    WEIGHTED(GreyFromIndexed, BlendRowGreyFromIndexed, d, w, s, sa.palette, n),
    WEIGHTED(IndexedFromGrey, BlendRowIndexedFromGrey, d, da.palette, w, s, n),
    WEIGHTED(IndexedFromBgr, BlendRowIndexedFromBgr, d, da.palette, w, s, n),
    WEIGHTED(MonoFromMono, CopyBitRunMasked, d, da.bitOffset, s, sa.bitOffset, w, n),
};

// A one-bit row also holds the bits before its offset: offset 5 and count 10 need 22 / 8 = 2
// bytes.
size_t RowBytes(PixelKind kind, int32_t bit, int32_t count) {
  return kind == PixelKind::Mono ? static_cast<size_t>(bit + count + 7) / 8
                                 : static_cast<size_t>(count) * PixelBytes(kind);
}

// Palettes the indexed sides draw from: fixed, small, full, and made up.
class PaletteSet {
 public:
  // Index bytes are random, so with a small palette many lie beyond its count and reach the black
  // fallback in reference::Entry.
  explicit PaletteSet(TestRandom& random) {
    palettes_.push_back(NewPalette(PaletteFixed236, 0));
    palettes_.push_back(NewPalette(PaletteFixed16, 0));
    palettes_.push_back(NewPalette(PaletteGrey256, 0));
    palettes_.push_back(NewPalette(PaletteMono, 0));
    palettes_.push_back(NewRandomPalette(random, 1));
    palettes_.push_back(NewRandomPalette(random, 37));
    palettes_.push_back(NewRandomPalette(random, 256));
  }
  ~PaletteSet() {
    for (Palette* p : palettes_) DisposePalette(p);
  }
  // The set keeps ownership; a picked palette is valid only while the set lives.
  Palette* Pick(TestRandom& random) { return palettes_[random.Range(0, static_cast<int32_t>(palettes_.size()) - 1)]; }

 private:
  std::vector<Palette*> palettes_;
};

// Runs one converter over random rows against the model, guard bytes included.
void CheckAgainstReference(const RowConverter call, PixelPair pair, bool weighted, const std::string& name,
                           uint32_t seed) {
  // A fixed seed makes a failing trial repeatable. The palettes draw from the same generator
  // first, so changing the set changes the rows that follow.
  TestRandom random(seed);
  PaletteSet palettes(random);
  const PixelPairSpec spec = kPixelPairs[static_cast<int32_t>(pair)];
  for (int32_t trial = 0; trial < 300; ++trial) {
    // The first 40 trials take the counts 0 to 39 in turn, so the empty row and the short tails
    // are certain to be met; later ones are random up to 70.
    const int32_t count = trial < 40 ? trial : random.Range(0, 70);
    const int32_t dstBit = spec.dst == PixelKind::Mono ? random.Range(0, 7) : 0;
    const int32_t srcBit = spec.src == PixelKind::Mono ? random.Range(0, 7) : 0;
    Palette* dstPalette = spec.dst == PixelKind::Indexed ? palettes.Pick(random) : nullptr;
    Palette* srcPalette = spec.src == PixelKind::Indexed ? palettes.Pick(random) : nullptr;
    // Two independent picks rarely agree, so every fourth trial forces a shared palette to
    // exercise the plain index copy.
    if (spec.dst == PixelKind::Indexed && spec.src == PixelKind::Indexed && trial % 4 == 0) srcPalette = dstPalette;

    GuardedBytes dst(RowBytes(spec.dst, dstBit, count)), src(RowBytes(spec.src, srcBit, count));
    GuardedBytes weights(static_cast<size_t>(count));
    // Random destination bytes matter as much as the source: weighted conversions read them, and
    // one-bit writers must preserve those outside the run.
    random.Fill(dst.data(), dst.size());
    random.Fill(src.data(), src.size());
    for (size_t i = 0; i < weights.size(); ++i) weights[i] = random.Weight();
    const std::vector<uint8_t> srcBefore = src.all();

    // The copy must come after the fill and before the call, so that model and converter start
    // from identical bytes.
    GuardedBytes expected = dst;
    // The model writes into the copy but reads the very source the converter will get.
    const reference::Side d = {spec.dst, expected.data(), dstBit, dstPalette};
    const reference::Side s = {spec.src, src.data(), srcBit, srcPalette};
    for (int32_t i = 0; i < count; ++i) {
      if (weighted) {
        reference::BlendPixel(d, s, i, weights[i]);
      } else {
        reference::Convert(d, s, i);
      }
    }
    // An argument carries either a palette or a bit offset. Grey, BGR and CMYK sides need neither
    // and get offset 0.
    const PixelArg dstArg = spec.dst == PixelKind::Indexed ? PaletteArg(dstPalette) : BitArg(dstBit);
    const PixelArg srcArg = spec.src == PixelKind::Indexed ? PaletteArg(srcPalette) : BitArg(srcBit);
    call(dst.data(), dstArg, src.data(), srcArg, weighted ? weights.data() : nullptr, count);
    // The guards are checked first, so an overrun is reported as such rather than as a wrong
    // pixel. A failed assertion leaves only this function, and the caller goes on to its next
    // converter.
    ASSERT_TRUE(dst.GuardsIntact()) << name << " wrote outside its row, count " << count;
    ASSERT_EQ(dst.all(), expected.all()) << name << " count " << count << " bits " << dstBit << "/" << srcBit;
    ASSERT_EQ(src.all(), srcBefore) << name << " changed its source";
  }
}

TEST_F(RowConvertTest, TableConvertersMatchTheModel) {
  for (int32_t p = 0; p < kPixelPairCount; ++p) {
    const RowConverters& c = kRowConverters[p];
    const PixelPairSpec& spec = kPixelPairs[p];
    // Grey, BGR and CMYK onto their own kind have no row converter, so both slots must be null.
    // One-bit and indexed rows have converters even onto their own kind, for bit offsets and
    // differing palettes.
    bool kernel = spec.dst == spec.src && spec.dst != PixelKind::Mono && spec.dst != PixelKind::Indexed;
    EXPECT_EQ(c.plain == nullptr, kernel) << p;
    EXPECT_EQ(c.weighted == nullptr, kernel) << p;
    if (kernel) continue;
    const std::string pair = std::to_string(p);
    // The seed depends on the pair, so each one sees different rows.
    CheckAgainstReference(c.plain, static_cast<PixelPair>(p), false, "plain pair " + pair, 100 + p);
    CheckAgainstReference(c.weighted, static_cast<PixelPair>(p), true, "weighted pair " + pair, 200 + p);
  }
}

TEST_F(RowConvertTest, NamedConvertersMatchTheModel) {
  for (const Named& n : kNamed) CheckAgainstReference(n.call, n.pair, n.weighted, n.name, 300);
  // The fixed total catches an entry dropped from the list, which the loop above would pass over
  // silently.
  EXPECT_EQ(sizeof kNamed / sizeof kNamed[0], 28u);  // 13 + 1 plain, 12 + 2 weighted
}

TEST_F(RowConvertTest, PairTableFollowsTheMemberOrder) {
  // The literal numbers pin the table's layout. 0, 10 and 15 fit 4 x source + destination over
  // Mono, Grey, Bgr and Indexed; CMYK onto itself follows at 16.
  EXPECT_EQ(static_cast<int32_t>(PairOfKinds(PixelKind::Mono, PixelKind::Mono)), 0);
  EXPECT_EQ(static_cast<int32_t>(PairOfKinds(PixelKind::Bgr, PixelKind::Bgr)), 10);
  EXPECT_EQ(static_cast<int32_t>(PairOfKinds(PixelKind::Indexed, PixelKind::Indexed)), 15);
  EXPECT_EQ(static_cast<int32_t>(PairOfKinds(PixelKind::Cmyk, PixelKind::Cmyk)), 16);
  EXPECT_EQ(PairOfKinds(PixelKind::Cmyk, PixelKind::Bgr), PixelPair::None);
  EXPECT_EQ(PairOfKinds(PixelKind::Grey, PixelKind::Cmyk), PixelPair::None);
  // Pairs 0 and 3 continue from grey, 12 and 15 from BGR, and each keeps its destination kind.
  // Pair 6 has no second member.
  EXPECT_EQ(kPixelPairs[0].second, PixelPair::MonoFromGrey);
  EXPECT_EQ(kPixelPairs[3].second, PixelPair::IndexedFromGrey);
  EXPECT_EQ(kPixelPairs[12].second, PixelPair::MonoFromBgr);
  EXPECT_EQ(kPixelPairs[15].second, PixelPair::IndexedFromBgr);
  EXPECT_EQ(kPixelPairs[6].second, PixelPair::None);
  for (int32_t p = 0; p < kPixelPairCount; ++p) {
    PixelPair second = kPixelPairs[p].second;
    // Without a second member there is no table row to look up.
    if (second == PixelPair::None) continue;
    // The second member writes the same destination from grey or BGR.
    EXPECT_EQ(kPixelPairs[static_cast<int32_t>(second)].dst, kPixelPairs[p].dst) << p;
    PixelKind from = kPixelPairs[static_cast<int32_t>(second)].src;
    EXPECT_TRUE(from == PixelKind::Grey || from == PixelKind::Bgr) << p;
  }
}

TEST_F(RowConvertTest, PixmapPairsFollowTheChoiceRule) {
  Palette* palette = NewPalette(PaletteFixed16, 0);
  Pixmap* mono = NewPixmap(PixelMono1, 2, 2, 0, 0);
  Pixmap* grey = NewPixmap(PixelGrey8, 2, 2, 0, 0);
  Pixmap* bgr = NewPixmap(PixelBgr24, 2, 2, 0, 0);
  Pixmap* cmyk = NewPixmap(PixelCmyk32, 2, 2, 0, 0);
  // The two indexed pixmaps share a palette and differ only in depth, so the None results for idx4
  // come from its 4 bits.
  Pixmap* idx8 = NewIndexedPixmap(palette, 2, 2, 8, 1, 0, 0);
  Pixmap* idx4 = NewIndexedPixmap(palette, 2, 2, 4, 1, 0, 0);
  EXPECT_EQ(ChoosePixelPair(grey, mono), PixelPair::GreyFromMono);
  EXPECT_EQ(ChoosePixelPair(idx8, bgr), PixelPair::IndexedFromBgr);
  EXPECT_EQ(ChoosePixelPair(idx8, idx8), PixelPair::IndexedFromIndexed);
  EXPECT_EQ(ChoosePixelPair(cmyk, cmyk), PixelPair::CmykFromCmyk);
  EXPECT_EQ(ChoosePixelPair(cmyk, bgr), PixelPair::None);
  EXPECT_EQ(ChoosePixelPair(bgr, cmyk), PixelPair::None);
  EXPECT_EQ(ChoosePixelPair(idx4, idx4), PixelPair::None);
  EXPECT_EQ(ChoosePixelPair(grey, idx4), PixelPair::None);
  EXPECT_EQ(ChoosePixelPair(idx8, idx4), PixelPair::None);
  EXPECT_EQ(ChoosePixelPair(nullptr, grey), PixelPair::None);
  // This spoils the header for good, so it has to follow the checks that use bgr as a valid
  // pixmap.
  bgr->bitsPerPixel = 8;  // a header whose depth does not match its type
  EXPECT_EQ(ChoosePixelPair(bgr, grey), PixelPair::None);
  // The palette goes last because the indexed pixmaps were built on it.
  for (Pixmap* p : {mono, grey, bgr, cmyk, idx8, idx4}) DisposePixmap(p);
  DisposePalette(palette);
}

// Converts one pixel into bit 0 and returns it as 0 or 1. The starting 0x55 has that bit clear, so
// a 1 must have been written; the shift drops the seven neighbours.
uint8_t MonoOf(void (*convert)(uint8_t*, int32_t, const uint8_t*, int32_t), const uint8_t* src) {
  uint8_t out = 0x55;
  convert(&out, 0, src, 1);
  return out >> 7;
}

TEST_F(RowConvertTest, ThresholdsIntoOneBit) {
  const uint8_t grey127 = 127, grey128 = 128;
  EXPECT_EQ(MonoOf(ConvertGreyToMono, &grey127), 0);
  EXPECT_EQ(MonoOf(ConvertGreyToMono, &grey128), 1);
  // Each name gives B + 6 G + 3 R: for {0, 128, 169} that is 768 + 507 = 1275, exactly on the
  // limit.
  const uint8_t sum1398[3] = {255, 127, 127}, sum1275[3] = {0, 128, 169}, sum1272[3] = {0, 128, 168};
  EXPECT_EQ(MonoOf(ConvertBgrToMono, sum1398), 1);
  EXPECT_EQ(MonoOf(ConvertBgrToMono, sum1275), 1);
  EXPECT_EQ(MonoOf(ConvertBgrToMono, sum1272), 0);
  // A palette entry needs 1280, not 1275.
  Palette* p = NewPalette(PaletteCustom2, 2);
  std::memcpy(PaletteEntries(p), "\x00\x80\xA9\x00\x80\xAB", 6);  // sums 1275 and 1281
  const uint8_t indices[2] = {0, 1};
  // All bits start set, so the black first pixel has to clear one. The expected 0x7F also shows
  // that the six bits after the run survive.
  uint8_t out = 0xFF;
  ConvertIndexedToMono(&out, 0, indices, p, 2);
  EXPECT_EQ(out, 0x7F);
  DisposePalette(p);
}

TEST_F(RowConvertTest, OneBitWritersKeepTheBitsAroundTheRun) {
  const uint8_t grey[10] = {255, 0, 255, 255, 0, 0, 255, 0, 255, 255};
  // 0x5A mixes ones and zeros, so a writer that sets or clears whole bytes is noticed. The third
  // byte lies wholly outside the run.
  uint8_t out[3] = {0x5A, 0x5A, 0x5A};
  ConvertGreyToMono(out, 5, grey, 10);      // bits 5 .. 14
  EXPECT_EQ(out[0], (0x5A & 0xF8) | 0x05);  // 1, 0, 1
  EXPECT_EQ(out[1], 0x96);                  // 1, 0, 0, 1, 0, 1, 1, then the bit outside
  EXPECT_EQ(out[2], 0x5A);
}

TEST_F(RowConvertTest, WeightedIntoOneBitReadsTheOldBit) {
  const uint8_t grey[8] = {0, 0, 0, 0, 255, 255, 255, 255};
  const uint8_t none[8] = {}, full[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  uint8_t out = 0xA5;
  // At weight 0 an old white bit computes to 255 and an old black one to 0, so the byte stays as
  // it was.
  BlendRowMonoFromGrey(&out, 0, none, grey, 8);
  EXPECT_EQ(out, 0xA5);
  // At full weight the old bit drops out and the grey threshold alone decides: four black pixels,
  // then four white.
  BlendRowMonoFromGrey(&out, 0, full, grey, 8);
  EXPECT_EQ(out, 0x0F);
  const uint8_t half[8] = {128, 128, 128, 128, 128, 128, 128, 128};
  out = 0xF0;
  const uint8_t mid[8] = {0, 0, 255, 255, 0, 0, 255, 255};
  BlendRowMonoFromGrey(&out, 0, half, mid, 8);  // (255 x 127 + g x 128) / 255 and (g x 128) / 255
  // White under grey 0 gives 127 and turns black; black under grey 255 gives 128 and turns white.
  // At weight 128 the source therefore wins in every pixel, whatever the old bit.
  EXPECT_EQ(out, 0x33);
}

TEST_F(RowConvertTest, WeightedFromIndexedGivesTheEntryAtFullWeight) {
  Palette* p = NewPalette(PaletteCustom2, 3);
  std::memcpy(PaletteEntries(p), "\x01\x02\x03\x0A\x14\x1E\x64\xC8\xFA", 9);
  // The indices run backwards, so reading entries in row order would fail. At weight 255 the old
  // 9s contribute nothing and the entry's three bytes arrive in their stored order.
  const uint8_t src[2] = {2, 1}, weights[2] = {255, 255};
  uint8_t dst[6] = {9, 9, 9, 9, 9, 9};
  BlendRowBgrFromIndexed(dst, weights, src, p, 2);
  const uint8_t expected[6] = {100, 200, 250, 10, 20, 30};
  EXPECT_EQ(std::memcmp(dst, expected, 6), 0);
  DisposePalette(p);
}

TEST_F(RowConvertTest, GreyIntoTheFixedPaletteIsComputed) {
  Palette* p = NewPalette(PaletteFixed236, 0);
  const uint8_t grey[3] = {128, 0, 255};
  uint8_t out[3] = {};
  ConvertGreyToIndexed(out, p, grey, 3);
  EXPECT_EQ(out[0], 226);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 215);
  // The index comes from arithmetic on the grey value, so the palette is left without an inverse
  // map. WeightedIntoAPaletteWithoutMapAttachesOne shows the contrast for a searched palette.
  EXPECT_EQ(p->inverseMap, nullptr);  // no search, no map
  DisposePalette(p);
}

TEST_F(RowConvertTest, IndexedWithOnePaletteCopiesTheIndices) {
  Palette* p = NewPalette(PaletteCustom2, 4);
  std::memset(PaletteEntries(p), 0, 12);  // four equal entries: re-indexing would give 0
  const uint8_t src[4] = {3, 2, 1, 0};
  uint8_t dst[4] = {};
  ConvertIndexedToIndexed(dst, p, src, p, 4);
  EXPECT_EQ(std::memcmp(dst, src, 4), 0);
  // The shortcut for a shared palette also skips the search, so no map is attached.
  EXPECT_EQ(p->inverseMap, nullptr);
  DisposePalette(p);
}

TEST_F(RowConvertTest, WeightedIntoAPaletteWithoutMapAttachesOne) {
  Palette* p = NewPalette(PaletteFixed16, 0);
  const uint8_t grey[1] = {250}, weights[1] = {255};
  uint8_t dst[1] = {0};
  // Full weight makes the blend 250 in each component whatever entry 0 holds, and the nearest
  // entry is 15.
  BlendRowIndexedFromGrey(dst, p, weights, grey, 1);
  EXPECT_EQ(dst[0], 15);
  // The search leaves its map on the palette, so a conversion changes the palette object as well
  // as the row.
  EXPECT_NE(p->inverseMap, nullptr);
  DisposePalette(p);
}

TEST_F(RowConvertTest, NegativeCountsAndOffsetsDoNothing) {
  uint8_t dst[4] = {1, 2, 3, 4};
  const uint8_t src[4] = {9, 9, 9, 9};
  // Each call has one negative argument and must leave the row alone: a count here, then
  // destination and source offsets.
  ConvertGreyToBgr(dst, src, -3);
  ConvertGreyToMono(dst, -1, src, 2);
  // An offset of -8 is a whole byte, so it would pass a test that looks only at the bit within the
  // byte.
  ConvertMonoToGrey(dst, src, -8, 2);
  // The return value is 1 even when nothing is copied, the same as for a real copy.
  EXPECT_EQ(CopyBitRun(dst, 0, src, -1, 3), 1);
  FillBitRun(dst, -2, 3, 1);
  const uint8_t expected[4] = {1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(dst, expected, 4), 0);
  const uint8_t white = 200;
  // Offset 9 is bit 1 of the second byte, mask 0x40. Grey 200 is white, so the old 2 becomes 0x42.
  ConvertGreyToMono(dst, 9, &white, 1);  // offsets past a byte move into the row
  EXPECT_EQ(dst[1], 2 | 0x40);
}

// Bit runs against a per-bit model, over every pair of offsets and counts 0 to 40.
TEST_F(RowConvertTest, BitRunsMatchTheModelAtEveryOffset) {
  TestRandom random(31);
  for (int32_t dstBit = 0; dstBit < 8; ++dstBit)
    for (int32_t srcBit = 0; srcBit < 8; ++srcBit)
      for (int32_t count = 0; count <= 40; ++count)
        for (int32_t op = 0; op < 8; ++op) {
          // The rows are just long enough for offset plus count, so one byte too many lands in the
          // guards.
          GuardedBytes dst((dstBit + count + 7) / 8), src((srcBit + count + 7) / 8);
          GuardedBytes m1(static_cast<size_t>(count)), m2(static_cast<size_t>(count));
          random.Fill(dst.data(), dst.size());
          random.Fill(src.data(), src.size());
          for (int32_t i = 0; i < count; ++i) {
            // About half the mask bytes are zero and the rest take arbitrary values, because any
            // non-zero mask byte must count as set.
            m1[i] = random.Range(0, 1) ? random.Byte() : 0;
            m2[i] = random.Range(0, 1) ? random.Byte() : 0;
          }
          // 0x100 is not zero, but its low byte is. About a third of the cases use it to show that
          // only the low byte of the opacity is read.
          const int32_t set = random.Range(0, 1), opacity = random.Range(0, 2) == 0 ? 0x100 : random.Byte();
          GuardedBytes expected = dst;
          for (int32_t i = 0; i < count; ++i) {
            bool srcBitValue = reference::Bit(src.data(), srcBit + i);
            bool both = m1[i] && m2[i];
            bool opaque = (opacity & 0xFF) != 0;
            // Indexed by op, so the order must match the switch below: copy, masked, two masks,
            // then the same three as fills, and the two fills with opacity.
            bool write[8] = {true, m1[i] != 0, both, true, m1[i] != 0, both, opaque, opaque && m1[i] != 0};
            // Operations 0 to 2 take the source bit; the fills write one value throughout.
            bool value = op < 3 ? srcBitValue : set != 0;
            if (write[op]) reference::SetBit(expected.data(), dstBit + i, value);
          }
          switch (op) {
            case 0: EXPECT_EQ(CopyBitRun(dst.data(), dstBit, src.data(), srcBit, count), 1); break;
            case 1: CopyBitRunMasked(dst.data(), dstBit, src.data(), srcBit, m1.data(), count); break;
            case 2: CopyBitRunTwoMasks(dst.data(), dstBit, src.data(), srcBit, m1.data(), m2.data(), count); break;
            case 3: FillBitRun(dst.data(), dstBit, count, set); break;
            case 4: FillBitRunMasked(dst.data(), dstBit, m1.data(), count, set); break;
            case 5: FillBitRunTwoMasks(dst.data(), dstBit, m1.data(), m2.data(), count, set); break;
            case 6: FillBitRunOpacity(dst.data(), dstBit, opacity, count, set); break;
            case 7: FillBitRunMaskedOpacity(dst.data(), dstBit, m1.data(), opacity, count, set); break;
          }
          // Comparing the whole buffers covers the guards and the bits around the run too.
          ASSERT_EQ(dst.all(), expected.all())
              << "op " << op << " bits " << dstBit << "/" << srcBit << " count " << count;
        }
}

TEST_F(RowConvertTest, TwoMaskFillWithOpacity) {
  uint8_t dst = 0;
  const uint8_t m1[4] = {1, 1, 0, 1}, m2[4] = {1, 0, 1, 1};
  FillBitRunTwoMasksOpacity(&dst, 2, m1, m2, 0x300, 4, 1);  // the low byte is 0: nothing
  EXPECT_EQ(dst, 0);
  // Opacity only opens or shuts the fill, so 1 writes full bits. Both masks are set at positions 0
  // and 3, which from offset 2 are bits 2 and 5: 0x20 + 0x04 = 0x24.
  FillBitRunTwoMasksOpacity(&dst, 2, m1, m2, 1, 4, 1);
  EXPECT_EQ(dst, 0x24);
}

TEST_F(RowConvertTest, BitRunEdgeCases) {
  uint8_t dst[2] = {0xFF, 0xFF};
  const uint8_t src[3] = {0x00, 0x00, 0x00};  // bits 5 .. 17
  // Source and destination sit at different bit positions, so each destination byte draws on two
  // source bytes. Bits 0, 1 and 15 lie outside the run and stay set.
  CopyBitRun(dst, 2, src, 5, 13);             // into bits 2 .. 14
  EXPECT_EQ(dst[0], 0xC0);
  EXPECT_EQ(dst[1], 0x01);
  uint8_t fill = 0;
  // Bits 2 to 4 are 0x20, 0x10 and 0x08, together 0x38. Clearing the same run in a full byte
  // leaves the complement, 0xC7.
  FillBitRun(&fill, 2, 3, 1);
  EXPECT_EQ(fill, 0x38);
  fill = 0xFF;
  FillBitRun(&fill, 2, 3, 0);
  EXPECT_EQ(fill, 0xC7);
}

TEST_F(RowConvertTest, OneBitReadsStayInsideTheRun) {
  // The run's source ends exactly at the end of its block: nothing after it is read.
  for (int32_t srcBit = 0; srcBit < 8; ++srcBit)
    for (int32_t count = 1; count <= 17; ++count) {
      // The block has no spare byte after the run, so a memory checker can catch a read beyond it.
      std::vector<uint8_t> exact(static_cast<size_t>(srcBit + count + 7) / 8, 0xFF);
      // Offset 3 plus at most 17 bits fits in 3 bytes, so 8 leave room to spare. The greys start
      // at 0, so each 255 found below must have been written.
      std::vector<uint8_t> dst(8, 0), grey(static_cast<size_t>(count), 0);
      CopyBitRun(dst.data(), 3, exact.data(), srcBit, count);
      ConvertMonoToGrey(grey.data(), exact.data(), srcBit, count);
      for (uint8_t g : grey) ASSERT_EQ(g, 255);
    }
}

}  // namespace
