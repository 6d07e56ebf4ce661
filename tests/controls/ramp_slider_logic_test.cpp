/*
 * Checks the arithmetic behind the ramp slider with plain numbers and no window: band colours, the
 * kind a style selects, thumb size, ramp rectangle, tick marks, and the mappings between values
 * and pixels. The half thumb from ComputeRampThumbMetrics insets the rectangle of RampRect, and
 * RampThumbCentre and RampValueAtPoint work on rectangles of that shape. Tables drive the longer
 * tests and print the inputs of a failing case. The tests share no state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/ramp_slider_logic.h"

namespace {

// Hue runs in tenths of a degree, lightness and saturation in thousandths. A hue of -1200 wraps to
// 2400, which is blue. Channels are cut, not rounded: 300, 250, 1000 gives 127.5 and 63.75, stored
// as 127 and 63.
TEST(RampLogic, HlsToRgb) {
  struct Case {
    int32_t h, l, s;
    RampColor rgb;
  } cases[] = {
      {0, 500, 1000, RampRgb(255, 0, 0)},     {1200, 500, 1000, RampRgb(0, 255, 0)},
      {2400, 500, 1000, RampRgb(0, 0, 255)},  {3600, 500, 1000, RampRgb(255, 0, 0)},
      {0, 1000, 0, RampRgb(255, 255, 255)},   {0, 0, 0, RampRgb(0, 0, 0)},
      {600, 500, 1000, RampRgb(255, 255, 0)}, {300, 250, 1000, RampRgb(127, 63, 0)},
      {-1200, 500, 1000, RampRgb(0, 0, 255)}, {0, 750, 500, RampRgb(223, 159, 159)},
  };
  for (const Case& c : cases) EXPECT_EQ(HlsToRgb(c.h, c.l, c.s), c.rgb) << c.h << " " << c.l << " " << c.s;
  EXPECT_EQ(HueBand(0), RampRgb(255, 0, 0));
  // Band 39 is the last of 40, so the hue has gone full circle and is red again.
  EXPECT_EQ(HueBand(39), RampRgb(255, 0, 0));
}

TEST(RampLogic, KindsBandsAndEnds) {
  struct Case {
    uint32_t style;
    RampKind kind;
  } cases[] = {{0x00, RampKind::TwoColor},   {0x1F, RampKind::TwoColor},   {0xC5, RampKind::TwoColor},
               {0xE0, RampKind::TwoColor},   {0x21, RampKind::BlackWhite}, {0xA0, RampKind::BlackWhite},
               {0x30, RampKind::SplitGrey},  {0xDF, RampKind::SplitGrey},  {0x40, RampKind::OnGrey},
               {0x51, RampKind::OnWhite},    {0x60, RampKind::BlackRed},   {0x7F, RampKind::BlackGreen},
               {0x80, RampKind::BlackBlue},  {0x90, RampKind::Hue},        {0xB0, RampKind::GreyBlue},
               {0x1230, RampKind::SplitGrey}};
  // Only bits 4 to 7 of the style choose the kind: 0x1230 and 0x30 agree, and the low bits,
  // vertical among them, change nothing. Values without a kind of their own, such as 0xC5 and
  // 0xE0, fall back to TwoColor.
  for (const Case& c : cases) EXPECT_EQ(RampKindOf(c.style), c.kind) << c.style;
  EXPECT_EQ(TwoColorBand(0, RampRgb(10, 20, 30), RampRgb(200, 100, 0)), RampRgb(10, 20, 30));
  EXPECT_EQ(TwoColorBand(39, RampRgb(10, 20, 30), RampRgb(200, 100, 0)), RampRgb(200, 100, 0));
  // The divisor is 39, not 40, so that the last band reaches the end colour exactly: 13 * 255 / 39
  // = 85.
  EXPECT_EQ(TwoColorBand(13, 0, RampRgb(255, 255, 255)), RampRgb(85, 85, 85));
  EXPECT_EQ(SplitGreyStep(39), 127);
  RampColor lo, hi;
  // The colours 1 and 2 passed in are ignored for a kind with fixed ends; TwoColor below hands
  // them back.
  RampEndColors(RampKind::GreyBlue, 1, 2, &lo, &hi);
  EXPECT_EQ(lo, RampRgb(128, 128, 128));
  EXPECT_EQ(hi, RampRgb(0, 0, 255));
  RampEndColors(RampKind::TwoColor, 1, 2, &lo, &hi);
  EXPECT_EQ(lo, 1u);
  EXPECT_EQ(hi, 2u);
}

TEST(RampLogic, ThumbMetricsAndRampRect) {
  RampThumbMetrics m;
  EXPECT_EQ(ComputeRampThumbMetrics(19, &m), 19 - (1 ^ 0) - 10 - 2);
  EXPECT_EQ(m.length, 10);
  EXPECT_EQ(m.half, 5);
  EXPECT_EQ(ComputeRampThumbMetrics(30, &m), 30 - (0 ^ 0) - 14 - 2);
  EXPECT_EQ(m.half, 7);
  EXPECT_EQ(ComputeRampThumbMetrics(31, &m), 31 - 1 - 14 - 2);
  // Uses the metrics left by the call for 31, with a half of 7. The ramp stops 7 short of both
  // ends, which leaves room for half a thumb when it is centred on an end.
  EXPECT_EQ(RampRect({0, 0, 100, 31}, false, m, 14), (KitRect{7, 0, 93, 14}));
  EXPECT_EQ(RampRect({0, 0, 31, 100}, true, m, 14), (KitRect{0, 7, 14, 93}));
}

// Ticks are thinned as pixels per value fall: 300 for 100 gives step 1, 200 for 100 gives 2. A
// scale of 256 uses powers of two, and 40 and 20 pixels both get 16. Zero values must not divide
// by zero and give 1.
TEST(RampLogic, TickStepBranches) {
  struct Case {
    int64_t pixels, values, step;
  } cases[] = {{200, 256, 4}, {200, 0, 1},   {300, 100, 1},  {200, 100, 2},  {100, 256, 8},   {40, 256, 16},
               {20, 256, 16}, {100, 150, 5}, {100, 300, 10}, {100, 800, 25}, {100, 1500, 50}, {100, 5000, 100}};
  for (const Case& c : cases) EXPECT_EQ(TickStep(c.pixels, c.values), c.step) << c.pixels << " " << c.values;
}

std::vector<RampTick> Ticks(int64_t count, int32_t length) {
  std::vector<RampTick> ticks;
  VisitRampTicks(count, length, [&](const RampTick& t) { ticks.push_back(t); });
  return ticks;
}

TEST(RampLogic, TickScaleOf255On200Pixels) {
  const auto ticks = Ticks(255, 200);
  ASSERT_EQ(ticks.size(), 65u);  // every 4 values of 256
  for (size_t i = 0; i < ticks.size(); ++i) {
    // The 65 ticks have 64 gaps, so tick 64 lands on pixel 200 exactly. Fractions are dropped:
    // tick 1 is at 200 / 64 = 3.
    EXPECT_EQ(ticks[i].offset, static_cast<int32_t>(i * 200 / 64));
    const TickLength want = i % 16 == 0 ? TickLength::Full : i % 4 == 0 ? TickLength::Medium : TickLength::Minor;
    EXPECT_EQ(ticks[i].length, want) << i;
  }
}

TEST(RampLogic, TickScalesOf360And1000) {
  auto t = Ticks(360, 1083);  // step 1 (1083 / 361 = 3): medium every 30, full every 60
  ASSERT_EQ(t.size(), 361u);
  EXPECT_EQ(t[30].length, TickLength::Medium);
  EXPECT_EQ(t[60].length, TickLength::Full);
  EXPECT_EQ(t[59].length, TickLength::Minor);
  t = Ticks(1000, 200);  // step 25: medium every 50, full every 250
  ASSERT_EQ(t.size(), 41u);
  EXPECT_EQ(t[1].length, TickLength::Minor);
  EXPECT_EQ(t[2].length, TickLength::Medium);
  EXPECT_EQ(t[10].length, TickLength::Full);
  EXPECT_EQ(t[40].offset, 200);
}

TEST(RampLogic, ARampTooShortForAStepShowsItsEnds) {
  const auto t = Ticks(1, 4);  // TickStep(4, 2) = 2 > count: no step fits
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].offset, 0);
  EXPECT_EQ(t[1].offset, 4);
  EXPECT_EQ(Ticks(0, 10).size(), 2u);  // a count of 0 is taken as 1
  EXPECT_EQ(TickPixels(TickLength::Medium, 10), 6);
  EXPECT_EQ(TickPixels(TickLength::Minor, 10), 3);
}

TEST(RampLogic, ThumbCentre) {
  const KitRect r{7, 0, 207, 14};
  EXPECT_EQ(RampThumbCentre(r, false, 0, 100, 50), 107);
  EXPECT_EQ(RampThumbCentre(r, false, 0, 100, 0), 7);
  const KitRect v{0, 7, 14, 207};
  // Vertical centres are counted up from bottom - 1: 207 - 1 - 200 = 6 for the maximum and 206 for
  // 0.
  EXPECT_EQ(RampThumbCentre(v, true, 0, 100, 100), 6);  // max at the top
  EXPECT_EQ(RampThumbCentre(v, true, 0, 100, 0), 206);
  // The width of this range does not fit in 32 bits, so the difference has to be taken in a wider
  // type.
  EXPECT_EQ(RampThumbCentre(r, false, INT32_MIN, INT32_MAX, INT32_MAX), 207);
}

TEST(RampLogic, ValueAtPoint) {
  const KitRect r{7, 0, 207, 14};  // span 200
  int32_t v = -1;
  // An empty range or a ramp without length has no value to give, and the false result reports
  // that instead of a division by zero.
  EXPECT_FALSE(RampValueAtPoint(r, false, 5, 5, 50, 0, &v));
  EXPECT_FALSE(RampValueAtPoint({7, 0, 7, 14}, false, 0, 10, 50, 0, &v));
  struct Case {
    int32_t min, max, x, value;
  } cases[] = {
      {0, 100, 7, 0},     {0, 100, 107, 50},  {0, 100, 207, 100}, {0, 100, -500, 0}, {0, 100, 5000, 100},
      {0, 1, 7, 0},       {0, 1, 106, 0},     {0, 1, 107, 1},     {0, 1, 300, 1},    {10, 11, 8, 10},
      {0, 255, 107, 128}, {0, 255, 207, 255}, {0, 255, 7, 0},     {-50, 50, 107, 0},
  };
  // Values round to the nearest, halves upwards: for 0..255 at x 107, 100 * 255 / 200 = 127.5
  // becomes 128. Points beyond the ramp take the nearer end.
  for (const Case& c : cases) {
    ASSERT_TRUE(RampValueAtPoint(r, false, c.min, c.max, c.x, 0, &v));
    EXPECT_EQ(v, c.value) << c.min << ".." << c.max << " at " << c.x;
  }
  // More values than pixels: every pixel gives a value whose own pixel is that pixel.
  for (int x = 7; x <= 207; ++x) {
    ASSERT_TRUE(RampValueAtPoint(r, false, 0, 1000, x, 0, &v));
    EXPECT_EQ(200 * v / 1000, x - 7) << x;
  }
  // Vertical: from the bottom.
  ASSERT_TRUE(RampValueAtPoint({0, 7, 14, 207}, true, 0, 100, 0, 207, &v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(RampValueAtPoint({0, 7, 14, 207}, true, 0, 100, 0, 7, &v));
  EXPECT_EQ(v, 100);
  // Far outside with a huge range: no overflow, limited to the ends.
  ASSERT_TRUE(RampValueAtPoint(r, false, INT32_MIN, INT32_MAX, 32767, 0, &v));
  EXPECT_EQ(v, INT32_MAX);
  ASSERT_TRUE(RampValueAtPoint(r, false, INT32_MIN, INT32_MAX, -32768, 0, &v));
  EXPECT_EQ(v, INT32_MIN);
  // A reversed range still succeeds but yields its min, 10, even with the pointer near the middle.
  ASSERT_TRUE(RampValueAtPoint(r, false, 10, 0, 100, 0, &v));
  EXPECT_EQ(v, 10);
}

}  // namespace
