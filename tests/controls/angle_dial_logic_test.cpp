/*
 * Checks the integer arithmetic behind an angle dial, from the cosine table up to the handling of
 * typed text. Cosines scaled by 10000 and lengths scaled by 100 turn a point into an angle and a
 * radius; the angle is then snapped to the dial's step and limited to its arc. Mouse points, keys,
 * settings and text each have their own entry function, and the tables here fix how each one
 * rounds, limits or wraps. The functions are called with plain values, so no window is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "controls/angle_dial_logic.h"

namespace {

TEST(DialCosines, TableIsRoundedAndFallsStrictly) {
  EXPECT_EQ(kDialCosineTable[0], 10000);
  EXPECT_EQ(kDialCosineTable[90], 0);
  for (int k = 0; k <= 90; ++k) {
    EXPECT_EQ(kDialCosineTable[k],
              static_cast<int32_t>(std::lround(10000 * std::cos(k * 3.14159265358979323846 / 180))))
        << k;
    // A strict fall means that no two whole degrees share a cosine, which the way back from cosine
    // to angle relies on.
    if (k > 0) {
      EXPECT_LT(kDialCosineTable[k], kDialCosineTable[k - 1]) << k;
    }
  }
}

TEST(DialCosines, IntCosCoversEveryQuadrantAndSign) {
  EXPECT_EQ(IntCos(0), 10000);
  EXPECT_EQ(IntCos(90), 0);
  // The table covers 0 to 90 only, so the other quadrants are mirrored: 120 is 180 - 60, 240 is
  // 180 + 60 and 300 is 360 - 60, each with the cosine of 60 and the right sign.
  EXPECT_EQ(IntCos(120), -5000);
  EXPECT_EQ(IntCos(240), -5000);
  EXPECT_EQ(IntCos(300), 5000);
  EXPECT_EQ(IntCos(-60), 5000);
  EXPECT_EQ(IntCos(720 + 60), 5000);
  // Negating INT32_MIN overflows 32 bits, so the expected angle is formed in 64 bits: 2147483648 %
  // 360 = 128.
  EXPECT_EQ(IntCos(INT32_MIN), IntCos(static_cast<int32_t>((-static_cast<int64_t>(INT32_MIN)) % 360)));
}

TEST(DialCosines, ArcCosineUndoesTheCosine) {
  for (int a = 0; a <= 180; ++a) EXPECT_EQ(IntArcCos(IntCos(a)), a) << a;
  EXPECT_EQ(IntArcCos(10001), 0);
  // 6012 is not in the table; 53 degrees has 6018 and 54 degrees has 5878, so the nearer one wins.
  // The value above, 10001, is past the largest cosine and counts as 0 degrees.
  EXPECT_EQ(IntArcCos(6012), 53);
  EXPECT_EQ(IntArcCos(-10000), 180);
}

TEST(DialPolar, GivenVectors) {
  struct Case {
    int x, y, angle, radius;
  } cases[] = {{10, 0, 0, 10}, {0, -10, 270, 10}, {-10, 0, 180, 10}, {3, 4, 53, 4}, {0, 0, 0, 0}, {0, 10, 90, 10}};
  // Angles grow with y, so (0, 10) is at 90 and (0, -10) at 270. The origin has no direction and
  // gives 0 for both parts. The radius of (3, 4) is 4 because 499 / 100 is cut off.
  for (const Case& c : cases) {
    const PolarValue p = PointToPolar(c.x, c.y);
    EXPECT_EQ(p.angle, c.angle) << c.x << "," << c.y;
    EXPECT_EQ(p.radius, c.radius) << c.x << "," << c.y;
  }
  EXPECT_EQ(IntHypot100(3, 4), 499);
}

// The plain linear search, for comparison on small inputs.
int32_t SlowHypot100(int32_t x, int32_t y) {
  // Lengths are in hundredths. For (3, 4) the search starts at 400, stops at 500 because 500 x 500
  // equals d, and returns 499: off the axes an exact root gives one less.
  const int64_t a = 100 * std::llabs(x), b = 100 * std::llabs(y), d = a * a + b * b;
  int64_t i = std::max(a, b);
  // This holds only when one coordinate is 0; the length is then exact and is not reduced by one.
  if (i * i >= d) return static_cast<int32_t>(i);
  while (i * i < d && i <= a + b) ++i;
  return static_cast<int32_t>(i - 1);
}

TEST(DialPolar, SquareRootMatchesTheLinearSearch) {
  // The grid includes negative values and both axes, so the signs and the exact case are compared
  // too.
  for (int x = -60; x <= 60; ++x) {
    for (int y = -60; y <= 60; ++y) ASSERT_EQ(IntHypot100(x, y), SlowHypot100(x, y)) << x << "," << y;
  }
}

TEST(DialPolar, FarPointersNeitherOverflowNorWrap) {
  // The true length is 500000, an exact root, so the result is one less, and dividing by 100 gives
  // the radius 4999.
  EXPECT_EQ(IntHypot100(3000, 4000), 499999);
  const PolarValue far = PointToPolar(3000, 4000);
  EXPECT_EQ(far.angle, 53);
  EXPECT_EQ(far.radius, 4999);
  EXPECT_EQ(PointToPolar(32767, -32768).angle, 315);
  EXPECT_EQ(PointToPolar(-32768, 1).angle, 180);
  // A hundred times this length is about 3 x 10^11, more than 32 bits hold, so only the sign of
  // the result is checked.
  EXPECT_GT(IntHypot100(INT32_MAX, INT32_MIN), 0);
}

TEST(DialPolar, PolarPointIsYUp) {
  EXPECT_EQ(PolarPoint(29, 0).x, 29);
  EXPECT_EQ(PolarPoint(29, 0).y, 0);
  EXPECT_EQ(PolarPoint(29, 90).x, 0);
  EXPECT_EQ(PolarPoint(29, 90).y, 29);
  // 10 x -0.7071 is -7.07, which becomes -7 on both axes.
  EXPECT_EQ(PolarPoint(10, 225).x, -7);
  EXPECT_EQ(PolarPoint(10, 225).y, -7);
}

TEST(DialSnap, QuarterDialWithStepFifteen) {
  const DialRange r{0, 90, 15};
  // Angles outside the arc go to the nearer end. The gap from 90 to 360 has its middle at 225, so
  // 300 goes to 0 and 120 to 90.
  EXPECT_EQ(SnapDialAngle(300, r, true), 0);
  EXPECT_EQ(SnapDialAngle(120, r, true), 90);
  // Half of the step is 7.5: 52 is 7 past 45 and falls back, 53 is 8 past and moves on to 60.
  EXPECT_EQ(SnapDialAngle(52, r, true), 45);
  EXPECT_EQ(SnapDialAngle(53, r, true), 60);
  EXPECT_EQ(SnapDialAngle(0, r, true), 0);
  EXPECT_EQ(SnapDialAngle(90, r, true), 90);
}

TEST(DialSnap, TableOverArcsAndSteps) {
  // On a full circle 340 with step 45 rounds to 360, which a mouse angle turns into 0. At 180 the
  // gap's middle, 270, already belongs to the 0 end. With step 50 on a 90 arc, 89 rounds to 100
  // and is cut to 90.
  struct Case {
    int max, step, angle;
    bool mouse;
    int result;
  } cases[] = {
      {360, 45, 22, true, 0},    {360, 45, 23, true, 45},   {360, 45, 340, true, 0}, {360, 10, 355, true, 0},
      {360, 1, 359, true, 359},  {180, 45, 200, true, 180}, {180, 45, 350, true, 0}, {180, 45, 270, true, 0},
      {180, 1, 269, true, 180},  {90, 15, 7, false, 0},     {90, 15, 8, false, 15},  {90, 50, 89, false, 90},
      {360, 7, 358, false, 357}, {0, 1, 0, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnapDialAngle(c.angle, DialRange{0, c.max, c.step}, c.mouse), c.result)
        << c.max << "/" << c.step << " at " << c.angle;
  }
}

TEST(DialSnap, AngleAtAClientPoint) {
  // A 64 x 64 client: the centre is (32, 32), y grows downward on the screen.
  const DialRange full{0, 360, 1};
  EXPECT_EQ(DialAngleAtPoint(60, 32, 64, 64, full), 0);
  // The point is 28 above the centre on the screen, so y has to be flipped before the angle is
  // taken; without that this would be 270.
  EXPECT_EQ(DialAngleAtPoint(32, 4, 64, 64, full), 90);
  EXPECT_EQ(DialAngleAtPoint(4, 32, 64, 64, full), 180);
  EXPECT_EQ(DialAngleAtPoint(32, 60, 64, 64, full), 270);
}

TEST(DialKeys, LimitWithoutWrapping) {
  const DialRange full{0, 360, 10};
  EXPECT_EQ(DialKeyValue(0x26, 350, full), 360);  // up: SetDialValue makes it 0
  EXPECT_EQ(DialKeyValue(0x28, 0, full), 0);      // down at 0 stays
  // These two keys move by two steps: 100 goes to 120, and 10 would go to -10 but stops at 0.
  EXPECT_EQ(DialKeyValue(0x21, 100, full), 120);
  EXPECT_EQ(DialKeyValue(0x22, 10, full), 0);
  EXPECT_EQ(DialKeyValue(0x23, 10, full), 360);
  EXPECT_EQ(DialKeyValue(0x24, 10, full), 0);
  EXPECT_EQ(DialKeyValue(0x25, 40, full), 30);
  EXPECT_EQ(DialKeyValue(0x27, 40, full), 50);
  EXPECT_EQ(DialKeyValue(0x41, 40, full), 40);
  // 80 + 45 is 125, which is limited to the end of the arc.
  EXPECT_EQ(DialKeyValue(0x26, 80, DialRange{0, 90, 45}), 90);
}

TEST(DialSetting, NormalisesItsArguments) {
  struct Case {
    int max, step, value;
    int outMax, outStep, outValue;
  } cases[] = {
      {360, 1, 45, 360, 1, 45}, {400, 0, 500, 360, 1, 360}, {-5, 1, 10, 0, 1, 0},       {90, -3, -7, 90, 1, 0},
      {90, 1, 90, 90, 1, 90},   {180, 45, 50, 180, 45, 45}, {180, 45, 70, 180, 45, 90}, {359, 1, 359, 359, 1, 359},
  };
  // The range is repaired before the value is: 400 becomes 360, a step below 1 becomes 1, and only
  // then is the value limited and snapped. A value of 360 is kept here and not turned into 0.
  for (const Case& c : cases) {
    const DialSetting s = NormalizeDialSetting(c.max, c.step, c.value);
    EXPECT_EQ(s.range.min, 0);
    EXPECT_EQ(s.range.max, c.outMax);
    EXPECT_EQ(s.range.step, c.outStep);
    EXPECT_EQ(s.value, c.outValue) << c.max << " " << c.step << " " << c.value;
  }
}

TEST(DialTyping, TextStaysUnsnappedUntilTheTimer) {
  const DialRange r{0, 180, 45};
  // The value is snapped to 45 at once, but the text stays 47 while typing goes on, so the next
  // digit can still be added. Only the final commit rewrites it.
  const DialCommit typing = DecideDialCommit("47", r, false);
  EXPECT_TRUE(typing.hasText);
  EXPECT_FALSE(typing.replaceText);
  EXPECT_EQ(typing.value, 45);
  const DialCommit final = DecideDialCommit("47", r, true);
  EXPECT_TRUE(final.replaceText);
  EXPECT_STREQ(final.newText, "45");
  EXPECT_EQ(final.value, 45);
}

TEST(DialTyping, Table) {
  struct Case {
    const char* text;
    int max, step;
    bool final;
    bool hasText, replace;
    const char* shown;
    int value;
  } cases[] = {
      {"400", 180, 1, false, true, true, "180", 180}, {"", 180, 1, false, false, false, "", 0},
      {"abc", 180, 1, false, true, true, "0", 0},     {"-20", 360, 1, false, true, true, "0", 0},
      {"360", 360, 1, false, true, false, "360", 0},  {"360", 360, 1, true, true, true, "0", 0},
      {"007", 360, 1, false, true, true, "7", 7},     {"999999999999999", 90, 1, false, true, true, "90", 90},
  };
  // Text out of range is replaced even while typing, so 400 becomes 180. 360 on a full circle
  // already means the value 0, but its text changes only at the final commit.
  for (const Case& c : cases) {
    const DialCommit d = DecideDialCommit(c.text, DialRange{0, c.max, c.step}, c.final);
    EXPECT_EQ(d.hasText, c.hasText) << c.text;
    // Empty text carries no value, so the other fields are not compared.
    if (!c.hasText) continue;
    EXPECT_EQ(d.replaceText, c.replace) << c.text;
    if (c.replace) {
      EXPECT_STREQ(d.newText, c.shown) << c.text;
    }
    EXPECT_EQ(d.value, c.value) << c.text;
  }
}

}  // namespace
