/*
 * Tests the copy engine from the inside out: clipping, row stretching and run walking on their
 * own, then the span callbacks through a recording row function, then whole CopyBits calls.
 * Expected results are either small values worked out by hand or come from the slow model in
 * namespace reference. In the sweeps RunCase draws pixmaps, masks and rectangles from one random
 * stream, runs the model on a clone of the destination, and then compares the engine's return
 * value and bytes with it. The smoothing tests do the same with closed forms for averaging and
 * interpolation. Test pixmaps borrow their palettes, so the tests free those themselves.
 */
#include "raster/copy_bits.h"

#include <gtest/gtest.h>

#include <string>

#include "raster/blit_driver.h"
#include "raster/blit_smooth.h"
#include "raster/graphics_state.h"
#include "raster/raster_ops.h"
#include "raster/span_walk.h"
#include "raster/transfer_families.h"
#include "tests/raster/copy_bits_fixture.h"
#include "tests/raster/copy_bits_reference.h"

namespace {

using CopyBitsTest = RasterTest;
using reference::Family;

TEST(ClipCopyRects, EqualSizesMoveThePartnerEdges) {
  TestPixmap dst(PixelKind::Grey, 10, 10), src(PixelKind::Grey, 100, 100);
  IntRect d, s;
  // ExpectRect takes left, top, right, bottom, with y up and both ends inclusive. The destination
  // covers columns -3 to 1, so 3 columns are cut and the source left edge moves from 0 to 3,
  // leaving two columns on both sides.
  ASSERT_EQ(ClipCopyRects(dst.get(), -3, 0, 5, 5, &d, src.get(), 0, 0, 5, 5, &s), 1);
  ExpectRect(d, 0, 4, 1, 0);
  ExpectRect(s, 3, 4, 4, 0);
  // The source cut on the left and bottom moves the destination.
  ASSERT_EQ(ClipCopyRects(dst.get(), 2, 3, 6, 6, &d, src.get(), -2, -1, 6, 6, &s), 1);
  // The source covered -2..3 by -1..4. Cutting 2 columns and 1 row moves the destination's left
  // edge from 2 to 4 and its bottom from 3 to 4, while its right and top edges stay at 7 and 8.
  ExpectRect(d, 4, 8, 7, 4);
  ExpectRect(s, 0, 4, 3, 0);
  // Nothing left, and sizes that are not positive.
  EXPECT_EQ(ClipCopyRects(dst.get(), 10, 0, 5, 5, &d, src.get(), 0, 0, 5, 5, &s), 0);
  // Columns -5 to -1 end just left of the pixmap, the mirror image of starting at column 10.
  EXPECT_EQ(ClipCopyRects(dst.get(), -5, 0, 5, 5, &d, src.get(), 0, 0, 5, 5, &s), 0);
  EXPECT_EQ(ClipCopyRects(dst.get(), 0, 0, 0, 5, &d, src.get(), 0, 0, 0, 5, &s), 0);
  EXPECT_EQ(ClipCopyRects(dst.get(), 0, 0, -4, 5, &d, src.get(), 0, 0, -4, 5, &s), 0);
  // Extreme origins do not wrap.
  EXPECT_EQ(ClipCopyRects(dst.get(), INT32_MAX, INT32_MAX, 5, 5, &d, src.get(), 0, 0, 5, 5, &s), 0);
  // The source's right edge is INT32_MIN + 1 + INT32_MAX - 1 = -1, one pixel short of column 0, so
  // the rectangles are empty even though the sums sit at the limits of 32 bits.
  ASSERT_EQ(
      ClipCopyRects(dst.get(), 0, 0, INT32_MAX, INT32_MAX, &d, src.get(), INT32_MIN + 1, 0, INT32_MAX, INT32_MAX, &s),
      0);
}

TEST(ClipCopyRects, ScaledCutsMoveThePartnerByTheRatio) {
  TestPixmap dst(PixelKind::Grey, 100, 10), src(PixelKind::Grey, 200, 10);
  IntRect d, s;
  // The ratio is source over destination, 100 / 50 = 2, so 10 destination columns cut on the left
  // take 20 source columns with them. The vertical sizes are equal and nothing is cut there.
  ASSERT_EQ(ClipCopyRects(dst.get(), -10, 0, 50, 5, &d, src.get(), 0, 0, 100, 5, &s), 1);
  ExpectRect(d, 0, 4, 39, 0);
  ExpectRect(s, 20, 4, 99, 0);
  // The source cut on the right at 2:1 (destination twice as wide) moves the destination
  // right edge by trunc(m / rx).
  ASSERT_EQ(ClipCopyRects(dst.get(), 0, 0, 60, 5, &d, src.get(), 170, 0, 30, 5, &s), 1);
  // 170 + 30 - 1 = 199 is the last source column, so nothing is cut yet and both rectangles come
  // back whole. The next call moves the source 15 columns further to force the cut.
  ExpectRect(s, 170, 4, 199, 0);
  ExpectRect(d, 0, 4, 59, 0);
  ASSERT_EQ(ClipCopyRects(dst.get(), 0, 0, 60, 5, &d, src.get(), 185, 0, 30, 5, &s), 1);
  ExpectRect(s, 185, 4, 199, 0);  // 15 source columns cut: 30 destination columns
  ExpectRect(d, 0, 4, 29, 0);
  // A third: 3 x (1/3) rounds to exactly 1 in double arithmetic.
  TestPixmap small(PixelKind::Grey, 20, 20);
  ASSERT_EQ(ClipCopyRects(small.get(), -3, 0, 6, 6, &d, src.get(), 0, 0, 2, 2, &s), 1);
  ExpectRect(d, 0, 5, 2, 0);
  ExpectRect(s, 1, 1, 1, 0);
  // 28 x (42 / 49) is 24 in doubles (23.99... kept in extended precision would give 23): the
  // source left edge moves to -1, its cut of 1 moves the destination's left edge to 1.
  TestPixmap d38(PixelKind::Grey, 38, 28), s38(PixelKind::Grey, 38, 29);
  ASSERT_EQ(ClipCopyRects(d38.get(), -28, -7, 49, 19, &d, s38.get(), -25, -22, 42, 52, &s), 1);
  // The rows go through both cuts too, at ratio 52 / 19. Seven destination rows cut below move the
  // source bottom by trunc(19.15) = 19, from -22 to -3. The 3 source rows then cut below move the
  // destination bottom by trunc(1.09) = 1, and the single source row cut at the top moves the
  // destination by trunc(0.36) = 0.
  ExpectRect(d, 1, 11, 20, 1);
  ExpectRect(s, 0, 28, 16, 0);
}

// The same cases through the reference rules, over random rectangles at many ratios.
TEST(ClipCopyRects, AgreesWithTheRulesOnRandomRectangles) {
  TestRandom random(41);
  TestPixmap dst(PixelKind::Grey, 37, 23), src(PixelKind::Grey, 29, 31);
  for (int32_t i = 0; i < 20000; ++i) {
    // Sizes start at -1 so that empty and negative extents turn up among the random cases as well.
    int32_t dw = random.Range(-1, 60), dh = random.Range(-1, 40), sw = random.Range(-1, 60), sh = random.Range(-1, 40);
    // Independent draws would seldom give equal sizes on both axes, so every third case forces
    // them. Equal sizes follow other clipping rules than scaled ones, as the choice of model
    // function below shows.
    if (i % 3 == 0) {
      sw = dw;
      sh = dh;
    }
    int32_t dx = random.Range(-40, 45), dy = random.Range(-30, 30), sx = random.Range(-40, 45),
            sy = random.Range(-30, 40);
    IntRect d, s;
    reference::Rect rd, rs;
    bool equal = dw == sw && dh == sh;
    bool expected = equal ? reference::ClipEqual(dst.get(), dx, dy, src.get(), sx, sy, dw, dh, &rd, &rs)
                          : reference::ClipScaled(dst.get(), dx, dy, dw, dh, src.get(), sx, sy, sw, sh, &rd, &rs);
    int32_t got = ClipCopyRects(dst.get(), dx, dy, dw, dh, &d, src.get(), sx, sy, sw, sh, &s);
    ASSERT_EQ(got, expected ? 1 : 0) << i;
    // The reference fills its rectangles only when it returns true, so they must not be read after
    // a refusal.
    if (!expected) continue;
    ExpectRect(d, int32_t(rd.left), int32_t(rd.top), int32_t(rd.right), int32_t(rd.bottom));
    ExpectRect(s, int32_t(rs.left), int32_t(rs.top), int32_t(rs.right), int32_t(rs.bottom));
    ASSERT_TRUE(d.left >= 0 && d.bottom >= 0 && d.right < 37 && d.top < 23 && s.left >= 0 && s.bottom >= 0 &&
                s.right < 29 && s.top < 31);
  }
}

TEST(BlitDriver, RowRepeatCountsAndStretchers) {
  // Collects the repeat count of each source row and checks that they add up to D, which is what
  // makes the repeated rows fill the destination height exactly, with no gap and no overrun.
  auto counts = [](int32_t S, int32_t D) {
    std::vector<int32_t> v;
    int32_t total = 0;
    for (int32_t i = 0; i < S; ++i) total += (v.push_back(RowRepeatCount(S, D, i)), v.back());
    EXPECT_EQ(total, D) << S << " to " << D;
    return v;
  };
  EXPECT_EQ(counts(3, 5), (std::vector<int32_t>{2, 2, 1}));
  EXPECT_EQ(counts(4, 7), (std::vector<int32_t>{2, 2, 1, 2}));
  EXPECT_EQ(counts(2, 5), (std::vector<int32_t>{3, 2}));
  // A reduction keeps a row once or drops it. Output k takes source row floor(k (S - 1) / (D -
  // 1)), so 5 to 3 keeps rows 0, 2 and 4, and the first and last rows survive whenever D is above
  // 1.
  EXPECT_EQ(counts(5, 3), (std::vector<int32_t>{1, 0, 1, 0, 1}));
  EXPECT_EQ(counts(7, 4), (std::vector<int32_t>{1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(counts(4, 1), (std::vector<int32_t>{1, 0, 0, 0}));
  for (int32_t S = 1; S < 40; ++S) {
    for (int32_t D = 1; D < 40; ++D) counts(S, D);
  }
  uint8_t src[5] = {10, 11, 12, 13, 14}, out[8] = {};
  // The row stretchers take the destination count before the source count, the reverse of
  // RowRepeatCount. Here 4 pixels become 7: the accumulator goes 7, 10, 9, 8 and gives off one,
  // two, two and two copies.
  StretchRow8(out, src, 7, 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 7), (std::vector<uint8_t>{10, 11, 11, 12, 12, 13, 13}));
  // Columns don't reduce like rows. Adding 3 per pixel, the accumulator first reaches 5 at the
  // second pixel, then at the fourth and the fifth, so 11, 13 and 14 are kept and the first pixel
  // is dropped.
  StretchRow8(out, src, 3, 5);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{11, 13, 14}));
  StretchRow8(out, src, 5, 3);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{10, 11, 11, 12, 12}));
  // Every ratio against the accumulator rule: add D per source pixel, emit while >= S.
  for (int32_t S = 1; S <= 60; ++S) {
    for (int32_t D = 1; D <= 60; ++D) {
      // One byte more than the output, filled with 0xEE. The expected row gets the same byte
      // appended, so a write past D pixels fails the comparison.
      std::vector<uint8_t> in(S), got(D + 1, 0xEE), want;
      for (int32_t i = 0; i < S; ++i) in[i] = static_cast<uint8_t>(i);
      for (int32_t i = 0, acc = 0; i < S; ++i) {
        for (acc += D; acc >= S; acc -= S) want.push_back(in[i]);
      }
      want.push_back(0xEE);
      StretchRow8(got.data(), in.data(), D, S);
      ASSERT_EQ(got, want) << S << " to " << D;
    }
  }
  // A 1-bit source at bit offset 3 reads its first pixel at mask 16.
  uint8_t bits[2] = {0x10, 0x00}, stretched[2] = {0xFF, 0xFF};
  StretchRow1(stretched, bits, 3, 2, 1);
  // The one set pixel is doubled into the top two bits. The other six bits of that byte change
  // from 1 to 0, so the row writer replaces the whole byte it ends in, while the next byte keeps
  // its 0xFF.
  EXPECT_EQ(stretched[0], 0xC0);
  EXPECT_EQ(stretched[1], 0xFF);
}

TEST(SpanWalk, RunsCutAtTheSpan) {
  std::vector<uint32_t> row = MakeMaskRow({2, 3, 4, 2});  // pixels 2..4 and 9..10
  std::vector<std::pair<int32_t, int32_t>> got;
  auto record = [&](int32_t k, int32_t m) { got.push_back({k, m}); };
  // The span covers columns 3 to 9. The first run loses column 2 and the second loses column 10,
  // and the callback gets offsets counted from the span's start, not from the row's: (0, 2) and
  // (6, 1).
  ForEachRunSpan(AsMaskRow(row), 3, 7, record);
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {6, 1}}));
  got.clear();
  ForEachRunSpan(AsMaskRow(row), 11, 7, record);
  EXPECT_TRUE(got.empty());
  ForEachRunSpan(AsMaskRow(row), 0, 40, record);
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{2, 3}, {9, 2}}));
}

// The span callbacks with a recording row function: what each call receives.
struct RecordedCall {
  const uint8_t* dst;
  // Bit position within the byte that dst points at. It matters for 1-bit pixels, where a pointer
  // alone can't name the pixel.
  int32_t dstArg;
  const uint8_t* src;
  int32_t srcArg;
  // Weight pointers as handed over, null when no plane takes part.
  const uint8_t* a;
  const uint8_t* b;
  int32_t count;
};
// RecordRow has no context argument to carry a destination for its records, so they go to a
// global. It has to be cleared before each callback, or the call counts would include earlier
// ones.
std::vector<RecordedCall> g_calls;
// Writes no pixels and drops the opacity and mode. The buffers of the test below therefore serve
// only as base addresses to measure offsets from.
void RecordRow(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, const uint8_t* a, const uint8_t* b, uint32_t,
               int32_t count, int32_t) {
  g_calls.push_back({dst, da.bitOffset, src, sa.bitOffset, a, b, count});
}

TEST(SpanCallbacks, AddressesWeightsAndRuns) {
  // One context is reused for the whole test, so a field set for one case stays in force until a
  // later case changes it. The callbacks take destination, destination runs, destination plane,
  // then source, source runs, source plane.
  SpanContext c{};
  c.rowFunction = RecordRow;
  c.opacity = 255;
  uint8_t dst[64] = {}, src[64] = {}, plane[64] = {}, srcPlane[64] = {};
  std::vector<uint32_t> runs = MakeMaskRow({2, 3, 4, 2});  // pixels 2..4 and 9..10
  // Copy family, grey from grey, destination runs from origin 3 over 7 pixels.
  c.pixelCount = 7;
  c.dstRunOrigin = 3;
  g_calls.clear();
  kCopyMembers[static_cast<int32_t>(PixelPair::GreyFromGrey)](&c, dst, AsMaskRow(runs), nullptr, src, nullptr, nullptr);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].dst, dst);
  EXPECT_EQ(g_calls[0].count, 2);
  EXPECT_EQ(g_calls[1].dst, dst + 6);
  EXPECT_EQ(g_calls[1].src, src + 6);
  EXPECT_EQ(g_calls[1].count, 1);
  // A 1-bit destination at bit offset 5 from grey; a run starting 4 pixels in writes from bit
  // 1 of the next destination byte and from source byte 4.
  std::vector<uint32_t> from4 = MakeMaskRow({17, 3});
  c.pixelCount = 10;
  // The run starts at column 17, which is 4 pixels into a span with origin 13. Bit 5 + 4 = 9 lies
  // in byte 1 at bit 1, while the 8-bit source simply advances 4 bytes.
  c.dstRunOrigin = 13;
  c.dstBitOffset = 5;
  g_calls.clear();
  kCopyMembers[static_cast<int32_t>(PixelPair::MonoFromGrey)](&c, dst, AsMaskRow(from4), nullptr, src, nullptr,
                                                              nullptr);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].dst, dst + 1);
  EXPECT_EQ(g_calls[0].dstArg, 1);
  EXPECT_EQ(g_calls[0].src, src + 4);
  // Grey from 1-bit at source bit offset 6, a run starting 3 pixels in: the next source byte, bit 1.
  std::vector<uint32_t> from3 = MakeMaskRow({3, 2});
  c.dstBitOffset = 0;
  // The same carry on the source side: bit 6 + 3 = 9 is bit 1 of the next byte, while the grey
  // destination moves 3 bytes.
  c.srcBitOffset = 6;
  c.dstRunOrigin = 0;
  g_calls.clear();
  kCopyMembers[static_cast<int32_t>(PixelPair::GreyFromMono)](&c, dst, AsMaskRow(from3), nullptr, src, nullptr,
                                                              nullptr);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].src, src + 1);
  EXPECT_EQ(g_calls[0].srcArg, 1);
  EXPECT_EQ(g_calls[0].dst, dst + 3);
  // Destination plane: weight A at each span's own column.
  c.srcBitOffset = 0;
  c.dstRunOrigin = 3;
  c.pixelCount = 7;
  g_calls.clear();
  kDestinationPlaneMembers[static_cast<int32_t>(PixelPair::IndexedFromMono)](&c, dst, AsMaskRow(runs), plane, src,
                                                                             nullptr, nullptr);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1].a, plane + 6);
  EXPECT_EQ(g_calls[1].b, nullptr);
  // Source plane without runs on either side: one call per row, A the source plane, B null.
  c.pixelCount = 9;
  g_calls.clear();
  kSourcePlaneMembers[static_cast<int32_t>(PixelPair::BgrFromGrey)](&c, dst, nullptr, nullptr, src, nullptr, srcPlane);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].a, srcPlane);
  EXPECT_EQ(g_calls[0].b, nullptr);
  EXPECT_EQ(g_calls[0].count, 9);
  // Both planes and source runs at the source's own columns: A source, B destination.
  std::vector<uint32_t> srcRuns = MakeMaskRow({12, 2});  // source pixels 12..13
  // Source column 12 is offset 2 from origin 10. That offset is scaled per buffer: 2 x 3 = 6 bytes
  // into the BGR rows, but 2 bytes into the planes, which hold one byte per pixel.
  c.srcRunOrigin = 10;
  g_calls.clear();
  kSourcePlaneMembers[static_cast<int32_t>(PixelPair::BgrFromBgr)](&c, dst, nullptr, plane, src, AsMaskRow(srcRuns),
                                                                   srcPlane);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].dst, dst + 6);
  EXPECT_EQ(g_calls[0].src, src + 6);
  EXPECT_EQ(g_calls[0].a, srcPlane + 2);
  EXPECT_EQ(g_calls[0].b, plane + 2);
  EXPECT_EQ(g_calls[0].count, 2);
}

// One random copy of a family and pair against the reference model.
struct SweepCase {
  // The family selects the model's rules, the code is what CopyBits receives. They are kept apart
  // because one family serves several codes: SourceRuns is 8 without the destination's plane and 9
  // with it if there is one.
  Family family;
  int32_t op;
};
// Code 14 stands under Copy only as a placeholder, since RunCase works out its family from the
// masks the pixmaps turn out to have. Code 6 runs in place, and RunCase skips it for mixed pairs
// and for scaled copies.
constexpr SweepCase kSweepOps[] = {
    {Family::Copy, 1},         {Family::DestinationPlane, 7},
    {Family::SourceRuns, 8},   {Family::SourceRuns, 9},
    {Family::SourcePlane, 10}, {Family::SourcePlane, 11},
    {Family::SourcePlane, 12}, {Family::SourcePlane, 13},
    {Family::Copy, 14},        {Family::And, 2},
    {Family::Or, 3},           {Family::Xor, 4},
    {Family::AndNot, 5},       {Family::Invert, 17},
    {Family::Invert, 6},
};

// Owns three palettes of different kinds and lends them out. It must outlive the pixmaps built on
// them, which is why the sweeps create it before the first RunCase.
class PaletteChoice {
 public:
  explicit PaletteChoice(TestRandom& random)
      : fixed_(NewPalette(PaletteFixed236, 0)),
        grey_(NewPalette(PaletteGrey256, 0)),
        custom_(NewRandomPalette(random, 37)) {}
  ~PaletteChoice() {
    DisposePalette(fixed_);
    DisposePalette(grey_);
    DisposePalette(custom_);
  }
  Palette* Pick(TestRandom& random) {
    int32_t i = random.Range(0, 2);
    return i == 0 ? fixed_ : i == 1 ? grey_ : custom_;
  }

 private:
  Palette *fixed_, *grey_, *custom_;
};

// Runs CopyBits and the model on equal pixmaps; compares results, every byte and the guards.
void RunCase(const SweepCase& c, PixelPair pair, TestRandom& random, PaletteChoice& palettes, bool scaled,
             GraphicsState* state, int32_t trial) {
  const PixelPairSpec spec = kPixelPairs[static_cast<int32_t>(pair)];
  const bool inPlace = c.op == 6;
  if (inPlace && (spec.dst != spec.src || scaled)) return;
  Palette* dstPalette = spec.dst == PixelKind::Indexed ? palettes.Pick(random) : nullptr;
  Palette* srcPalette = spec.src == PixelKind::Indexed ? palettes.Pick(random) : nullptr;
  // Range includes both ends, so in about a third of the indexed pairs both sides are made to
  // share one palette object, a case two separate picks would not cover as often.
  if (dstPalette && srcPalette && random.Range(0, 2) == 0) srcPalette = dstPalette;
  // Ordinary rectangles fit across: x up to 7 plus at most 41 columns is 48. Scaled copies need 9
  // rows because their heights run up to 9.
  const int32_t W = 48, H = scaled ? 9 : 4;
  TestPixmap dst(spec.dst, W, H, dstPalette), src(spec.src, W, H, srcPalette);
  dst.Randomize(random);
  src.Randomize(random);
  // Planes and runs the operation needs are set without a draw; others appear at random, so the
  // sweep also shows that an operation leaves alone a mask it has no use for.
  const bool wantDstPlane = c.op == 7 || random.Range(0, 1);
  // Code 14 would pick a source mask if it found one, and a scaled copy with source masks is
  // refused. Scaled trials of it therefore get none, so that they test real copies.
  const bool wantSrcPlane = (c.op >= 10 && c.op <= 13) || (c.op == 14 && !scaled && random.Range(0, 2) == 0);
  const bool wantSrcRuns = (c.op == 8 || c.op == 9) || (!scaled && random.Range(0, 1) == 1);
  if (random.Range(0, 1)) dst.SetRuns(RandomWeights(random, W * H, true));
  if (wantDstPlane) dst.SetPlane(RandomWeights(random, W * H, false));
  if (wantSrcRuns && !(scaled && c.op == 14)) src.SetRuns(RandomWeights(random, W * H, true));
  if (wantSrcPlane) src.SetPlane(RandomWeights(random, W * H, false));

  int32_t dw = random.Range(1, 40), dh = random.Range(1, 3);
  int32_t sw = dw, sh = dh;
  if (scaled) {
    sw = random.Range(1, 40);
    sh = random.Range(1, 9);
    dh = random.Range(1, 9);
    // Two equal sizes would make this an equal-size copy, judged by other clipping rules, so the
    // width is nudged to keep the case scaled.
    if (sw == dw && sh == dh) ++dw;
  }
  int32_t dx = random.Range(0, 7), dy = random.Range(0, 1), sx = random.Range(0, 7), sy = random.Range(0, 1);
  if (trial % 5 == 0) {  // off the edges
    dx = random.Range(-6, 44);
    dy = random.Range(-3, 3);
    sx = random.Range(-6, 44);
    sy = random.Range(-3, 3);
  }

  if (inPlace) {  // the destination is its own source, with its own rectangle
    sx = dx;
    sy = dy;
    sw = dw;
    sh = dh;
  }
  GuardedBytes expectedBytes(0), originalBytes(0);
  // Both clones have to be taken before CopyBits changes dst. One is the canvas the model draws
  // on. The other stays untouched and is the model's source for in-place operations, so the model
  // never reads pixels it has already written.
  std::unique_ptr<Pixmap> expected = dst.CloneOver(expectedBytes);
  std::unique_ptr<Pixmap> original = dst.CloneOver(originalBytes);
  const Pixmap* modelSrc = inPlace ? original.get() : src.get();
  const std::vector<uint8_t> srcBefore = src.Snapshot();
  reference::Rect rd, rs;
  bool clipped = scaled ? reference::ClipScaled(dst.get(), dx, dy, dw, dh, modelSrc, sx, sy, sw, sh, &rd, &rs)
                        : reference::ClipEqual(dst.get(), dx, dy, modelSrc, sx, sy, dw, dh, &rd, &rs);
  reference::Copy copy{c.family, c.op, state != nullptr, state ? state->opacity : 255, state ? state->blendMode : 0};
  // Code 14 resolves in a fixed order: source plane, source runs, destination plane, plain copy.
  // The codes 13 and 9 tell the model to let in the further masks of those families where they
  // exist; for a plain copy the model doesn't look at the code.
  if (c.op == 14) {
    copy.family = src->maskPlane                           ? Family::SourcePlane
                  : (src->maskRuns && src->maskRuns->rows) ? Family::SourceRuns
                  : dst->maskPlane                         ? Family::DestinationPlane
                                                           : Family::Copy;
    copy.op = copy.family == Family::SourcePlane ? 13 : copy.family == Family::SourceRuns ? 9 : 7;
  }
  // The model decides whether the copy is scaled from the clipped rectangles. A case drawn as
  // scaled can thus count as equal-size when clipping leaves both sides the same extent, and
  // source masks are then allowed.
  bool modelDone = clipped && reference::Model(copy, expected.get(), rd, modelSrc, rs);
  // A refused copy must leave the destination exactly as it was, so the present bytes become the
  // expected ones.
  if (!modelDone) expectedBytes = dst.bytes();

  // Operation 6 ignores the source arguments: they are set apart to show it.
  int32_t result = inPlace ? CopyBits(state, dst.get(), dx, dy, dw, dh, src.get(), 1, 2, 3, 4, c.op)
                           : CopyBits(state, dst.get(), dx, dy, dw, dh, src.get(), sx, sy, sw, sh, c.op);
  SCOPED_TRACE(testing::Message() << "op " << c.op << " pair " << static_cast<int>(pair) << " trial " << trial
                                  << " dst " << dx << "," << dy << " " << dw << "x" << dh << " src " << sx << "," << sy
                                  << " " << sw << "x" << sh << (state ? " state" : ""));
  ASSERT_EQ(result, modelDone ? 1 : 0);
  ASSERT_TRUE(dst.bytes().GuardsIntact());
  ASSERT_EQ(dst.Snapshot(), expectedBytes.all());
  ASSERT_EQ(src.Snapshot(), srcBefore);
}

TEST_F(CopyBitsTest, EqualSizeSweepAgainstTheModel) {
  TestRandom random(20261227);
  PaletteChoice palettes(random);
  GraphicsState* state = NewGraphicsState();
  for (const SweepCase& c : kSweepOps) {
    for (int32_t p = 0; p < kPixelPairCount; ++p) {
      for (int32_t trial = 0; trial < 90; ++trial) {
        GraphicsState* s = nullptr;
        // Trials rotate through no state, a state at full opacity and a state at partial opacity.
        // The state is shared, so opacity and mode are set afresh whenever it is used.
        if (trial % 3 != 0) {
          s = state;
          SetOpacity(s, trial % 3 == 1 ? 255 : random.Range(0, 254));
          SetBlendMode(s, random.Range(0, 1) ? 0 : random.Range(0, 23));
        }
        RunCase(c, static_cast<PixelPair>(p), random, palettes, false, s, trial);
        // A failed ASSERT in RunCase returns from RunCase alone. Without this check the sweep
        // would go on and bury the first failure under later ones.
        if (HasFatalFailure()) return;
      }
    }
  }
  DisposeGraphicsState(state);
}

TEST_F(CopyBitsTest, NearestScalingSweepAgainstTheModel) {
  TestRandom random(77);
  PaletteChoice palettes(random);
  GraphicsState* state = NewGraphicsState();
  for (const SweepCase& c : kSweepOps) {
    for (int32_t p = 0; p < kPixelPairCount; ++p) {
      // The 1-bit to grey copy reduces by whole-number boxes where it can (its own tests).
      if (static_cast<PixelPair>(p) == PixelPair::GreyFromMono && (c.op == 1 || c.op == 14)) continue;
      for (int32_t trial = 0; trial < 40; ++trial) {
        GraphicsState* s = trial % 2 ? state : nullptr;  // scaling mode 1: nearest
        RunCase(c, static_cast<PixelPair>(p), random, palettes, true, s, trial);
        if (HasFatalFailure()) return;
      }
    }
  }
  DisposeGraphicsState(state);
}

TEST_F(CopyBitsTest, RefusesBadArguments) {
  TestRandom random(5);
  TestPixmap grey(PixelKind::Grey, 8, 8), bgr(PixelKind::Bgr, 8, 8), cmyk(PixelKind::Cmyk, 8, 8);
  grey.Randomize(random);
  const std::vector<uint8_t> before = grey.Snapshot();
  // The header is changed after construction: indexed, but 4 bits per pixel and with no palette
  // given.
  TestPixmap nibble(PixelKind::Grey, 8, 8);
  nibble->pixelType = PixelIndexed;
  nibble->bitsPerPixel = 4;
  Palette* badPalette = NewPalette(PaletteCustom2, 4);
  TestPixmap indexed(PixelKind::Indexed, 8, 8, badPalette);
  // The table varies one thing at a time against a call that would otherwise be valid. The same
  // width goes to both sides, so no row is refused for being scaled.
  struct Case {
    const char* what;
    Pixmap* dst;
    const Pixmap* src;
    int32_t x, w, op;
  } cases[] = {
      {"op 0", grey.get(), bgr.get(), 0, 8, 0},
      {"op 18", grey.get(), bgr.get(), 0, 8, 18},
      {"null destination", nullptr, bgr.get(), 0, 8, 1},
      {"null source", grey.get(), nullptr, 0, 8, 1},
      {"negative width", grey.get(), bgr.get(), 0, -8, 1},
      {"outside", grey.get(), bgr.get(), 9, 8, 1},
      {"CMYK from BGR", cmyk.get(), bgr.get(), 0, 8, 1},
      {"grey from CMYK", grey.get(), cmyk.get(), 0, 8, 3},
      {"4-bit indexed", grey.get(), nibble.get(), 0, 8, 1},
      {"plane missing", grey.get(), bgr.get(), 0, 8, 7},
      {"runs missing", grey.get(), bgr.get(), 0, 8, 8},
      {"source plane missing", grey.get(), bgr.get(), 0, 8, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopyBits(nullptr, c.dst, c.x, 0, c.w, 8, c.src, 0, 0, c.w, 8, c.op), 0) << c.what;
    EXPECT_EQ(grey.Snapshot(), before) << c.what;
  }
  // Palette counts outside 1..256, row bytes too small, broken masks.
  badPalette->count = 0;
  // Count 0 is tried with the indexed pixmap as source and 300 with it as destination, so both
  // sides have their palette checked.
  EXPECT_EQ(CopyBits(nullptr, grey.get(), 0, 0, 8, 8, indexed.get(), 0, 0, 8, 8, 1), 0);
  badPalette->count = 300;
  EXPECT_EQ(CopyBits(nullptr, indexed.get(), 0, 0, 8, 8, grey.get(), 0, 0, 8, 8, 1), 0);
  // Eight BGR pixels need 24 bytes, so 20 is too short. It is put back afterwards to keep one
  // defect from hiding the next.
  bgr->rowBytes = 20;
  EXPECT_EQ(CopyBits(nullptr, grey.get(), 0, 0, 8, 8, bgr.get(), 0, 0, 8, 8, 1), 0);
  bgr->rowBytes = 24;
  TestPixmap masked(PixelKind::Grey, 8, 8);
  masked.SetRuns(std::vector<uint8_t>(64, 255));
  masked->maskRuns->rowCount = 3;  // fewer rows than the pixmap
  EXPECT_EQ(CopyBits(nullptr, masked.get(), 0, 0, 8, 8, grey.get(), 0, 0, 8, 8, 1), 0);
  masked->maskRuns->rowCount = 8;
  uint32_t zero = 0;
  // Each row of runs begins with its own 4-byte length, which is also the step to the next row. A
  // length of 0 would leave a walker standing on the same row.
  std::memcpy(masked->maskRuns->rows, &zero, 4);  // a row of length 0
  EXPECT_EQ(CopyBits(nullptr, masked.get(), 0, 0, 8, 8, grey.get(), 0, 0, 8, 8, 1), 0);
  masked.SetPlane(std::vector<uint8_t>(64, 9));
  masked->maskPlane->width = 4;
  // The broken runs have to go, or they would cause the refusal instead of the narrow plane.
  // SetPixmapMaskRuns hands back the old runs, and the caller frees them.
  DisposeMaskRuns(SetPixmapMaskRuns(masked.get(), nullptr));
  EXPECT_EQ(CopyBits(nullptr, masked.get(), 0, 0, 8, 8, grey.get(), 0, 0, 8, 8, 7), 0);
  EXPECT_EQ(grey.Snapshot(), before);
  DisposePalette(badPalette);
}

TEST_F(CopyBitsTest, ScaledCopiesRefuseSourceMasks) {
  TestRandom random(6);
  TestPixmap dst(PixelKind::Grey, 8, 8), src(PixelKind::Grey, 8, 8);
  src.SetRuns(std::vector<uint8_t>(64, 255));
  src.Randomize(random);
  EXPECT_EQ(CopyBits(nullptr, dst.get(), 0, 0, 8, 8, src.get(), 0, 0, 4, 4, 8), 0);
  // The same runs pass once the sizes agree, so the refusal above is due to the scaling and not to
  // the mask.
  EXPECT_EQ(CopyBits(nullptr, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, 4, 8), 1);
}

TEST_F(CopyBitsTest, InPlaceOperationsIgnoreTheSource) {
  TestRandom random(7);
  TestPixmap mono(PixelKind::Mono, 16, 2), other(PixelKind::Bgr, 3, 3);
  std::memset(mono.bytes().data(), 0, mono.bytes().size());
  ASSERT_EQ(CopyBits(nullptr, mono.get(), 5, 0, 3, 1, other.get(), 0, 0, 1, 1, CopyBitsInvertDestination), 1);
  // Pixels 5 to 7 are the low three bits of the first byte. The second call covers pixels 5 to 8,
  // which turns those bits back and sets the top bit of the next byte, this time with a null
  // source.
  EXPECT_EQ(mono.bytes()[0], 0x07);
  EXPECT_EQ(mono.bytes()[1], 0x00);
  ASSERT_EQ(CopyBits(nullptr, mono.get(), 5, 0, 4, 1, nullptr, 0, 0, 0, 0, CopyBitsInvertDestination), 1);
  EXPECT_EQ(mono.bytes()[0], 0x00);
  EXPECT_EQ(mono.bytes()[1], 0x80);
  // Operation 15 with another source flips the destination only.
  TestPixmap grey(PixelKind::Grey, 4, 2);
  for (int32_t i = 0; i < 8; ++i) grey.bytes()[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(CopyBits(nullptr, grey.get(), 0, 0, 4, 2, other.get(), 0, 0, 3, 3, CopyBitsFlipVertical), 1);
  // Rows of 0..3 and 4..7 change places, so the first byte is now 4 and the fifth is 0.
  EXPECT_EQ(grey.bytes()[0], 4);
  EXPECT_EQ(grey.bytes()[4], 0);
}

// The values of the invert and Boolean rules.
TEST_F(CopyBitsTest, RasterOperationValues) {
  Palette* fixed = NewPalette(PaletteFixed236, 0);
  // Runs one operation on a pair of single-pixel pixmaps and returns as many destination bytes as
  // were passed in, so bytes after the pixel don't enter the comparison.
  auto one = [&](PixelKind dk, std::vector<uint8_t> d, PixelKind sk, std::vector<uint8_t> s, int32_t op,
                 Palette* dp = nullptr, Palette* sp = nullptr) {
    TestPixmap dst(dk, 1, 1, dp), src(sk, 1, 1, sp);
    std::memcpy(dst.bytes().data(), d.data(), d.size());
    std::memcpy(src.bytes().data(), s.data(), s.size());
    EXPECT_EQ(CopyBits(nullptr, dst.get(), 0, 0, 1, 1, src.get(), 0, 0, 1, 1, op), 1);
    return std::vector<uint8_t>(dst.bytes().data(), dst.bytes().data() + d.size());
  };
  using V = std::vector<uint8_t>;
  using K = PixelKind;
  // Grey 128 falls on both sides of the thresholds: invert sets the bit for values up to 128,
  // while the Boolean operations read 128 and above as 1. The XOR of a clear bit with 128 further
  // down pins the second rule.
  EXPECT_EQ(one(K::Mono, {0}, K::Grey, {128}, 17), V{0x80});
  EXPECT_EQ(one(K::Mono, {0}, K::Grey, {129}, 17), V{0x00});
  EXPECT_EQ(one(K::Indexed, {0}, K::Grey, {200}, 17, fixed), V{220});
  // The old index 7 doesn't affect the result, because invert depends on the source alone.
  EXPECT_EQ(one(K::Indexed, {7}, K::Mono, {0x80}, 17, fixed), V{0});
  EXPECT_EQ(one(K::Indexed, {7}, K::Mono, {0x00}, 17, fixed), V{215});
  EXPECT_EQ(one(K::Cmyk, {0, 0, 0, 0}, K::Cmyk, {10, 20, 30, 40}, 17), (V{245, 235, 225, 215}));
  // Inverted, the BGR bytes are 255, 127 and 0. Weighted 1, 6 and 3 they give (255 + 762 + 0) / 10
  // = 101, truncated.
  EXPECT_EQ(one(K::Grey, {0}, K::Bgr, {0, 128, 255}, 17), V{101});
  EXPECT_EQ(one(K::Mono, {0x80}, K::Grey, {200}, 4), V{0x00});
  EXPECT_EQ(one(K::Mono, {0x80}, K::Grey, {10}, 4), V{0x80});
  EXPECT_EQ(one(K::Mono, {0x00}, K::Grey, {128}, 4), V{0x80});
  // The operation is applied per channel before the weights: 200 & ~0 = 200, 200 & ~255 = 0, 200 &
  // ~128 = 72, then (200 + 0 + 3 x 72) / 10 = 41.
  EXPECT_EQ(one(K::Grey, {200}, K::Bgr, {0, 255, 128}, 5), V{41});
  // AND with a set source bit leaves the grey value as it is, and a clear bit makes it 0.
  EXPECT_EQ(one(K::Grey, {200}, K::Mono, {0x80}, 2), V{200});
  EXPECT_EQ(one(K::Grey, {200}, K::Mono, {0x00}, 2), V{0});
  // Fixed-palette indices of (R, G, B): red 180, (200, 0, 255) 149.
  uint8_t red = GetFixedPaletteIndex(255, 0, 0), black = GetFixedPaletteIndex(0, 0, 0);
  ASSERT_EQ(red, 180);
  // Indexed pixels combine as palette colours and not as index numbers: red XOR black is red,
  // which is then looked up again as index 180.
  EXPECT_EQ(one(K::Indexed, {red}, K::Indexed, {black}, 4, fixed, fixed), V{180});
  EXPECT_EQ(one(K::Indexed, {black}, K::Indexed, {red}, 3, fixed, fixed), V{180});
  EXPECT_EQ(one(K::Indexed, {red}, K::Indexed, {black}, 5, fixed, fixed), V{180});
  EXPECT_EQ(GetFixedPaletteIndex(200, 0, 255), 149);
  DisposePalette(fixed);
}

TEST_F(CopyBitsTest, ProgressStopAndAllocationFailureEndTheCopy) {
  TestRandom random(8);
  TestPixmap dst(PixelKind::Bgr, 30, 60), src(PixelKind::Bgr, 30, 60);
  src.Randomize(random);
  GraphicsState* state = NewGraphicsState();
  // Static, so that the lambda can count without capturing anything.
  static int32_t calls;
  calls = 0;
  // The third call returns 0 and asks for a stop. The count must still be 3 afterwards, which
  // shows that the callback isn't called again.
  state->progressCallback = [](int32_t, int32_t, uint32_t) { return ++calls < 3 ? 1 : 0; };
  EXPECT_EQ(CopyBits(state, dst.get(), 0, 0, 30, 60, src.get(), 0, 0, 30, 60, 1), 0);
  EXPECT_EQ(calls, 3);
  state->progressCallback = nullptr;
  // A failed allocation draws nothing; a copy that gets its blocks draws it all.
  dst.Randomize(random);
  const std::vector<uint8_t> before = dst.Snapshot();
  for (int32_t mode : {1, 0}) {
    state->scalingMode = mode;
    ASSERT_EQ(CopyBits(state, dst.get(), 0, 0, 13, 17, src.get(), 0, 0, 30, 60, 1), 1);
    // The reference result for this mode. The destination held the bytes of before when it was
    // drawn, and the loop puts them back ahead of each attempt, so the two outcomes can be
    // compared byte for byte.
    const std::vector<uint8_t> done = dst.Snapshot();
    int32_t failures = 0;
    for (int32_t failAfter = 0; failAfter < 8; ++failAfter) {
      dst.bytes().all() = before;
      SetMovableFailAfter(failAfter);
      int32_t r = CopyBits(state, dst.get(), 0, 0, 13, 17, src.get(), 0, 0, 30, 60, 1);
      // Reset straight after the copy, before the ASSERT below can leave the test with the setting
      // still on.
      SetMovableFailAfter(-1);
      ASSERT_TRUE(r == 0 || r == 1) << "mode " << mode << " fail after " << failAfter;
      failures += r == 0;
      // All or nothing: 0 means not a byte was written, 1 means the full result. A copy may still
      // succeed here, for instance when it makes fewer allocations than failAfter lets through.
      EXPECT_EQ(dst.Snapshot(), r == 0 ? before : done) << "mode " << mode << " fail after " << failAfter;
    }
    // Keeps the loop from passing without a single failed allocation having been reported.
    EXPECT_GT(failures, 0) << "mode " << mode;
    dst.bytes().all() = before;
  }
  DisposeGraphicsState(state);
}

// Smoothing: the Parts' values, and a closed-form model of area averaging and interpolation.
TEST(Smoothing, RowResamplers) {
  int32_t m[256];
  uint8_t out[8];
  const uint8_t a[4] = {0, 100, 200, 50};
  BuildMultiples(m, 2);
  BoxReduceRow8(m, out, 2, a, 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 2), (std::vector<uint8_t>{50, 125}));
  const uint8_t b[3] = {255, 0, 255};
  // Three pixels of width 2 go into two outputs of width 3: (255 x 2 + 0 x 1) / 3 = 170, and the
  // mirror image for the second. The table was built for a destination width of 2, so it serves
  // both reductions.
  BoxReduceRow8(m, out, 2, b, 3);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 2), (std::vector<uint8_t>{170, 170}));
  const uint8_t c[2] = {0, 100};
  LinearRow8(out, 4, c, 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 0, 50, 100}));
  // Output j sits at 4j - 5 in steps of 10 per source pixel: -5 and -1 take the first pixel, 3 and
  // 7 give 30 and 70, and 11 is past the last pixel and takes 100.
  LinearRow8(out, 5, c, 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{0, 0, 30, 70, 100}));
  const uint8_t e[3] = {10, 20, 30};
  // Equal widths are not a plain copy. Positions are -3, 3 and 9 in steps of 6, so the second and
  // third outputs fall halfway between pixels and give 15 and 25.
  LinearRow8(out, 3, e, 3);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{10, 15, 25}));
}

// Every pair through the smoothing path against the closed forms: reductions and
// enlargements at ratios that are not whole numbers, mixed directions and equal widths or
// heights, every source and destination bit offset, with and without destination runs and
// plane.
TEST_F(CopyBitsTest, SmoothingAgainstTheClosedForms) {
  TestRandom random(9);
  GraphicsState* state = NewGraphicsState();
  state->scalingMode = 0;
  // The 2 x 2 to 4 x 4 grey example.
  {
    TestPixmap dst(PixelKind::Grey, 4, 4), src(PixelKind::Grey, 2, 2);
    const uint8_t rows[2][2] = {{0, 100}, {100, 200}};
    for (int32_t y = 0; y < 2; ++y) std::memcpy(src.bytes().data() + y * src->rowBytes, rows[y], 2);
    ASSERT_EQ(CopyBits(state, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 2, 2, 1), 1);
    // Across, the two source rows become 0 0 50 100 and 100 100 150 200. Down, the same positions
    // apply: the first two output rows take the lower row, the third is the mean of both, the
    // fourth is the upper row.
    const uint8_t expected[4][4] = {{0, 0, 50, 100}, {0, 0, 50, 100}, {50, 50, 100, 150}, {100, 100, 150, 200}};
    for (int32_t y = 0; y < 4; ++y) {
      EXPECT_EQ(std::vector<uint8_t>(dst.bytes().data() + y * 4, dst.bytes().data() + y * 4 + 4),
                std::vector<uint8_t>(expected[y], expected[y] + 4));
    }
  }
  struct Sizes {
    int32_t sw, sh, dw, dh;
  };
  const Sizes sizes[] = {
      {13, 11, 5, 4},  // both narrower and lower
      {5, 4, 13, 11},  // both wider and taller
      {13, 4, 5, 11},  // narrower and taller
      {5, 11, 13, 4},  // wider and lower
      {7, 9, 7, 5},    // equal width: still interpolated
      {9, 5, 4, 5},    // equal height: still interpolated
      {31, 17, 4, 3},  // more than eight source pixels to one
  };
  // The order matters: masks >= kPlane is used below as the test for a plane being present.
  enum Masks { kNoMask, kRuns, kPlane, kRunsAndPlane };
  Palette* fixed = NewPalette(PaletteFixed236, 0);
  Palette* custom = NewRandomPalette(random, 37);
  for (int32_t p = 0; p < kPixelPairCount; ++p) {
    const PixelPairSpec spec = kPixelPairs[p];
    for (const Sizes& z : sizes) {
      for (int32_t offset = 0; offset < 8; ++offset) {
        for (int32_t masks = kNoMask; masks <= kRunsAndPlane; ++masks) {
          // Since 3 and 8 share no factor, dx also runs through 0 to 7 once (1, 4, 7, 2, 5, 0, 3,
          // 6), and it never equals sx, so source and destination bits are always out of step.
          const int32_t sx = offset, dx = (3 * offset + 1) % 8;
          // The two patterns have different periods, so the four combinations of palettes come up.
          // For kinds other than indexed, TestPixmap ignores the palette.
          Palette* dstPalette = offset % 2 ? fixed : custom;
          Palette* srcPalette = offset % 4 < 2 ? custom : fixed;
          // The margins keep both rectangles inside their pixmaps, as reference::Smooth requires,
          // and leave a row below and above the copy whose bytes must not change.
          TestPixmap dst(spec.dst, z.dw + 9, z.dh + 2, dstPalette), src(spec.src, z.sw + 8, z.sh + 2, srcPalette);
          dst.Randomize(random);
          src.Randomize(random);
          const int32_t pixels = dst->width * dst->height;
          if (masks == kRuns || masks == kRunsAndPlane) dst.SetRuns(RandomWeights(random, pixels, true));
          if (masks == kPlane || masks == kRunsAndPlane) dst.SetPlane(RandomWeights(random, pixels, false));
          GuardedBytes expectedBytes(0);
          std::unique_ptr<Pixmap> expected = dst.CloneOver(expectedBytes);
          const reference::Rect dr{dx, 1, dx + z.dw - 1, z.dh}, sr{sx, 1, sx + z.sw - 1, z.sh};
          reference::Smooth(expected.get(), dr, src.get(), sr, masks >= kPlane);
          const int32_t op = masks >= kPlane ? 7 : 1;
          ASSERT_EQ(CopyBits(state, dst.get(), dx, 1, z.dw, z.dh, src.get(), sx, 1, z.sw, z.sh, op), 1);
          ASSERT_TRUE(dst.bytes().GuardsIntact());
          ASSERT_EQ(dst.Snapshot(), expectedBytes.all())
              << "pair " << p << ", " << z.sw << "x" << z.sh << " to " << z.dw << "x" << z.dh << " from x " << sx
              << " to x " << dx << ", masks " << masks;
        }
      }
    }
  }
  DisposePalette(fixed);
  DisposePalette(custom);
  DisposeGraphicsState(state);
}

TEST_F(CopyBitsTest, ASingleSourceRowIsScaledByNearestNeighbour) {
  TestRandom random(10);
  GraphicsState* state = NewGraphicsState();
  state->scalingMode = 0;
  TestPixmap a(PixelKind::Bgr, 17, 5), b(PixelKind::Bgr, 17, 5), src(PixelKind::Bgr, 7, 1);
  src.Randomize(random);
  // The state asks for smoothing and the null state gives nearest neighbour, yet with one source
  // row the results must agree.
  ASSERT_EQ(CopyBits(state, a.get(), 0, 0, 17, 5, src.get(), 0, 0, 7, 1, 1), 1);
  ASSERT_EQ(CopyBits(nullptr, b.get(), 0, 0, 17, 5, src.get(), 0, 0, 7, 1, 1), 1);
  EXPECT_EQ(a.Snapshot(), b.Snapshot());
  state->scalingMode = kScalingNearest;
  TestPixmap tall(PixelKind::Bgr, 7, 3), c(PixelKind::Bgr, 17, 5);
  tall.Randomize(random);
  ASSERT_EQ(CopyBits(state, c.get(), 0, 0, 17, 5, tall.get(), 0, 0, 7, 3, 1), 1);
  // Reusing b is fine because the copy covers all 17 x 5 of its pixels.
  ASSERT_EQ(CopyBits(nullptr, b.get(), 0, 0, 17, 5, tall.get(), 0, 0, 7, 3, 1), 1);
  EXPECT_EQ(c.Snapshot(), b.Snapshot());
  DisposeGraphicsState(state);
}

TEST_F(CopyBitsTest, SmoothingStreamsTallSources) {
  GraphicsState* state = NewGraphicsState();
  state->scalingMode = 2;
  TestPixmap dst(PixelKind::Grey, 3, 1), src(PixelKind::Grey, 3, 60000);
  // Rows alternate between 100 and 200, so only a true average over the whole height gives 150;
  // picking any one row would give 100 or 200.
  for (int32_t y = 0; y < 60000; ++y) std::memset(src.bytes().data() + y * src->rowBytes, y % 2 ? 200 : 100, 3);
  ASSERT_EQ(CopyBits(state, dst.get(), 0, 0, 3, 1, src.get(), 0, 0, 3, 60000, 1), 1);
  EXPECT_EQ(dst.bytes()[0], 150);
  // A 1-bit source into grey reduced four times averages 0 and 255 by area: each row's
  // four pixels to 255 c / 4, then four rows to their sum / 4. The destination's runs keep
  // the box reduction out, so this is the smoothing path; nearest neighbour would give 0 or
  // 255 only.
  TestPixmap grey(PixelKind::Grey, 2, 2), mono(PixelKind::Mono, 8, 8);
  const uint8_t bits[8] = {0x80, 0xC1, 0xE3, 0xF7, 0x10, 0x00, 0xFF, 0x8F};  // bottom row first
  for (int32_t y = 0; y < 8; ++y) mono.bytes()[y * mono->rowBytes] = bits[y];
  grey.SetRuns(std::vector<uint8_t>(4, 255));
  ASSERT_EQ(CopyBits(state, grey.get(), 0, 0, 2, 2, mono.get(), 0, 0, 8, 8, 1), 1);
  // Rows: (63, 0) (127, 63) (191, 127) (255, 191), then (63, 0) (0, 0) (255, 255) (63, 255).
  EXPECT_EQ(grey.bytes()[0], 159);
  // Four rows are summed and divided by 4 with truncation. The lower left is 63 + 127 + 191 + 255
  // = 636, giving 159; the lower right and upper left both sum to 381, giving 95; the upper right
  // is 510, giving 127.
  EXPECT_EQ(grey.bytes()[1], 95);
  EXPECT_EQ(grey.bytes()[grey->rowBytes], 95);
  EXPECT_EQ(grey.bytes()[grey->rowBytes + 1], 127);
  DisposeGraphicsState(state);
}

}  // namespace
