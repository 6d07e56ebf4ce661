/*
 * Holds the 16.16 arithmetic and the random generator to three yardsticks: literal results, slow
 * integer models in the anonymous namespace that must agree bit for bit, and floating point where
 * some error is allowed. The models come first because the sweeps below compare against them over
 * exhaustive, strided or pseudo-random operands. Random operands come from std::mt19937 with fixed
 * seeds, so a failure repeats. The Random tests share one generator and seed it before they
 * compare, so earlier draws do not affect them.
 */
#include "filter/effects/fixed_point.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The generator the tests draw from.
RandomGenerator generator = {1};

// The multiply as the halves formula writes it: a * bh + ah * bl + (al * bl) >> 16, in
// 32-bit wrap-around arithmetic.
Fixed HalvesMul(Fixed a, Fixed b) {
  // Low halves are taken as unsigned and high halves keep the sign, so a is ah * 65536 + al. For
  // -1 times 1 the terms are 0, 0xFFFFFFFF and 0, which make -1: the product floors instead of
  // rounding towards 0.
  uint32_t al = static_cast<uint32_t>(a) & 0xFFFF;
  uint32_t bl = static_cast<uint32_t>(b) & 0xFFFF;
  uint32_t ah = static_cast<uint32_t>(a >> 16);
  uint32_t bh = static_cast<uint32_t>(b >> 16);
  // Unsigned sums wrap where signed ones would be undefined. 0x7FFFFFFF squared gives 0x7FFF8001 +
  // 0x7FFE8001 + 0xFFFE, which wraps to 0xFFFF0000, or -65536.
  return static_cast<Fixed>(static_cast<uint32_t>(a) * bh + ah * bl + ((al * bl) >> 16));
}

// The bitwise square root, step by step.
int32_t BitwiseSqrt(int32_t v) {
  if (v < 0) return 0;
  // Without this cap bit would have to grow from 2^30 to 2^32 in the loop below, past the range of
  // int32_t.
  if (v >= (1 << 30)) return 32768;
  int32_t bit = 1, rootBit = 1;
  // Leaves bit at the smallest power of four above v and rootBit at its square root: v = 10 ends
  // with 16 and 4.
  while (bit <= v) {
    bit <<= 2;
    rootBit <<= 1;
  }
  int32_t acc = 0, root = 0, rem = v;
  // Before each trial acc equals twice the root so far times the next rootBit, so acc | bit is
  // what that bit adds to the square. For v = 10 the trials subtract 4, then 5, leaving rem 1 and
  // root 3. A remainder of 0 ends the loop early, as the lower root bits are then 0.
  while (rootBit > 1 && rem > 0) {
    bit >>= 2;
    rootBit >>= 1;
    int32_t t = rem - (acc | bit);
    if (t >= 0) {
      rem = t;
      root |= rootBit;
      acc |= 2 * bit;
    }
    acc >>= 1;
  }
  return root;
}

// The quotient as written: 2^30 / (b >> 2) by integer division, a quarter of 0 counting as 1.
Fixed IntegerDiv(Fixed a, Fixed b) {
  // The shift floors, so -1 to -4 count as -1 while 0 to 3 give 0 and are raised to 1.
  int32_t quarter = b >> 2;
  if (quarter == 0) quarter = 1;
  // 2^30 over a quarter of b is 2^32 / b, the 16.16 reciprocal: 2.0 has the quarter 32768 and
  // yields 32768, which is 0.5. The division truncates towards 0, and FixMul then floors.
  return FixMul(a, (1 << 30) / quarter);
}

struct Case {
  const char* what;
  Fixed got;
  Fixed want;
};

// EXPECT_EQ lets the remaining cases run after a mismatch, and what tells which one failed.
void ExpectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace

TEST(FixedPoint, KnownValues) {
  // Several rows pin conventions that callers can trip over. FixPow uses the whole part of the
  // exponent, so 2.0 to 3.9 is 8.0. FixMod follows the sign of the modulus, yet returns the
  // modulus itself for -2 pi, and it leaves 10 unreduced by 4. Divisors from 0 to 3 behave like 4.
  ExpectCases({
      {"FixMul(-1, 1) floors", FixMul(-1, 1), -1},
      {"FixMul(1.0, 1.0)", FixMul(65536, 65536), 65536},
      {"FixMul wraps", FixMul(0x7FFFFFFF, 0x7FFFFFFF), -65536},
      {"FixSin(0)", FixSin(0), 0},
      {"FixSin(pi/2)", FixSin(102943), 65533},
      {"FixSin(pi/4)", FixSin(51471), 46338},
      {"FixSin(-pi/2)", FixSin(-102943), -65534},
      {"FixSin(pi)", FixSin(205887), 0},
      {"FixCos(0)", FixCos(0), 65533},
      {"FixExp(0)", FixExp(0), 65536},
      {"FixExp(10.25 + 1)", FixExp(671745), 0x6E7A8ABB},
      {"FixExp(-1.0)", FixExp(-65536), 24109},
      {"FixExp(-1.0) is the reciprocal", FixExp(-65536), FixRecip(FixExp(65536))},
      {"E[0]", FixExp(1), 65537},
      {"E[16]", FixExp(1 << 16), 178145},
      {"E[19]", FixExp(1 << 19), 195360063},
      {"FixPow(x, 0)", FixPow(123456, 0), 65536},
      {"FixPow(x, 64.0): bit 6 is beyond the rounds", FixPow(123456, 64 << 16), 65536},
      {"FixPow(2.0, 3.9)", FixPow(2 << 16, (3 << 16) + 60000), 8 << 16},
      {"FixPow(2.0, -2.0)", FixPow(2 << 16, -(2 << 16)), 16384},
      {"ISqrt(2^30)", ISqrt(1 << 30), 32768},
      {"ISqrt(-5)", ISqrt(-5), 0},
      {"FixSqrt(4.0)", FixSqrt(4 << 16), 2 << 16},
      {"FixMod(-2 pi, 2 pi)", FixMod(-411775, 411775), 411775},
      {"FixMod(2 pi, 2 pi)", FixMod(411775, 411775), 0},
      {"FixMod(7, -5)", FixMod(7, -5), -3},
      {"FixMod small modulus keeps a", FixMod(10, 4), 10},
      {"FixMod small modulus, signs differ", FixMod(-10, 3), -7},
      {"FixRecip(0)", FixRecip(0), 1 << 30},
      {"FixRecip(4)", FixRecip(4), 1 << 30},
      {"FixRecip(-1)", FixRecip(-1), -(1 << 30)},
      {"FixRecip(-4)", FixRecip(-4), -(1 << 30)},
      {"FixRecip(2.0)", FixRecip(2 << 16), 32768},
      {"FixDiv(1.0, 3) counts as 4", FixDiv(65536, 3), 1 << 30},
      {"FixDiv(1.0, 0) counts as 4", FixDiv(65536, 0), 1 << 30},
      {"FixDivRecip(3.0, 2.0)", FixDivRecip(3 << 16, 2 << 16), 98304},
  });
}

TEST(FixedPoint, NoUndefinedBehaviourAtTheExtremes) {
  // INT_MIN has no positive counterpart, so negating it overflows, and the values around 4 and -4
  // sit on the edges of the quarter rule. Results in the loop are dropped: a trap or a sanitizer
  // has to report trouble there.
  const Fixed extremes[] = {INT_MIN, INT_MIN + 1, -65536, -5, -4, -1, 0, 1, 3, 4, 5, 65536, INT_MAX};
  for (Fixed a : extremes) {
    for (Fixed b : extremes) {
      (void)FixDiv(a, b);
      (void)FixMod(a, b);
      (void)FixPow(a, b);
      (void)RandomRange(generator, a, b);
    }
    (void)FixRecip(a);
    (void)FixExp(a);
    (void)FixSin(a);
    (void)FixCos(a);
    (void)ISqrt(a);
    (void)FixSqrt(a);
    FixedVector3 light;
    LightVector(a, a, light);
    int32_t x = a, y = a, z = a;
    CordicRotate(x, y, z);
  }
  // Huge negative exponents end at the reciprocal of the value that KnownValues expects just above
  // 10.25. For FixPow the whole part of INT_MIN is -32768, whose low six bits are clear, so the
  // result is 1.0 as for 64.0.
  EXPECT_EQ(FixExp(INT_MIN), FixRecip(0x6E7A8ABB));
  EXPECT_EQ(FixPow(12345, INT_MIN), 65536);
  EXPECT_EQ(ISqrt(INT_MIN), 0);
  EXPECT_EQ(ISqrt(INT_MAX), 32768);
}

TEST(FixedPoint, MultiplyMatchesTheHalvesFormula) {
  std::mt19937 rng(1234);
  for (int i = 0; i < 200000; ++i) {
    Fixed a = static_cast<Fixed>(rng());
    Fixed b = static_cast<Fixed>(rng());
    // Every second b is shifted right by 0 to 30 bits with its sign kept; unshifted draws would
    // rarely be small.
    if (i & 1) b >>= rng() % 31;  // small operands too
    ASSERT_EQ(FixMul(a, b), HalvesMul(a, b)) << a << " * " << b;
  }
}

TEST(FixedPoint, SquareRootIsTheBitwiseMethod) {
  for (int32_t v = 0; v < (1 << 20); ++v) ASSERT_EQ(ISqrt(v), BitwiseSqrt(v)) << v;
  // Floor roots change at perfect squares, so each square is tried with both neighbours: 8, 9 and
  // 10 must give 2, 3 and 3.
  for (int32_t k = 1; k <= 32768; ++k) {
    for (int32_t d = -1; d <= 1; ++d) {
      int64_t v = static_cast<int64_t>(k) * k + d;
      if (v >= (1 << 30)) continue;
      ASSERT_EQ(ISqrt(static_cast<int32_t>(v)), BitwiseSqrt(static_cast<int32_t>(v))) << v;
      // A double holds v exactly, which makes this a check independent of the bitwise model.
      ASSERT_EQ(ISqrt(static_cast<int32_t>(v)), static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(v)))));
    }
  }
  std::mt19937 rng(99);
  for (int i = 0; i < 300000; ++i) {
    int32_t v = static_cast<int32_t>(rng());
    ASSERT_EQ(ISqrt(v), BitwiseSqrt(v)) << v;
  }
}

TEST(FixedPoint, QuotientIsTheIntegerDivision) {
  // Every quarter near zero and near the powers of two, where quotients are exact or close
  // to an integer, then a stride over all of them.
  std::vector<Fixed> divisors = {INT_MIN, INT_MIN + 1, INT_MIN + 4, INT_MAX, INT_MAX - 3};
  // Multiples of 4 have exactly q as their quarter, so each small quarter is met once here, 0
  // included.
  for (int32_t q = -70000; q <= 70000; ++q) divisors.push_back(q * 4);
  for (int32_t k = 0; k < 31; ++k)
    for (int32_t d = -12; d <= 12; ++d) {
      divisors.push_back(static_cast<Fixed>((int64_t{1} << k) + d));
      divisors.push_back(static_cast<Fixed>(-(int64_t{1} << k) + d));
    }
  // The 64-bit counter can step past INT_MAX and end the loop. The step is 8589, one more than a
  // multiple of 4, so the low two bits of the divisors run through all four values.
  for (int64_t b = INT_MIN; b <= INT_MAX; b += 2147 * 4 + 1) divisors.push_back(static_cast<Fixed>(b));
  const Fixed dividends[] = {kFixedOne, -7, INT_MIN, INT_MAX, 123456789};
  for (Fixed b : divisors) {
    ASSERT_EQ(FixRecip(b), IntegerDiv(kFixedOne, b)) << b;
    for (Fixed a : dividends) ASSERT_EQ(FixDiv(a, b), IntegerDiv(a, b)) << a << " / " << b;
  }
}

TEST(FixedPoint, ReciprocalOfARootIsTheQuotientByIt) {
  // The root of a 16.16 number is the integer root shifted left by 8: 4.0 is 262144, its root 512,
  // and 512 << 8 is 2.0. ISqrt stops at 32768, so the loop covers every root it can return.
  for (int32_t root = 0; root <= 32768; ++root) ASSERT_EQ(FixRecipRoot(root), FixRecip(root << 8)) << root;
  for (int32_t v : {0, 1, 65535, 65536, 65537, (1 << 30) - 1, 1 << 30, INT_MAX})
    EXPECT_EQ(FixRecipRoot(ISqrt(v)), IntegerDiv(kFixedOne, FixSqrt(v))) << v;
}

TEST(FixedPoint, PowerOfAFractionIsFixPow) {
  const Fixed exponents[] = {0,        kFixedOne,  2 << 16, 170372, 26 << 16, (63 << 16) + 65535,
                             64 << 16, -(3 << 16), INT_MIN, INT_MAX};
  for (Fixed e : exponents) {
    const FixPower power(e);
    // OfFraction is tried on every base from 0 to 1.0, the general call on each 97th, and one
    // power object serves them all.
    for (Fixed base = 0; base <= kFixedOne; ++base) {
      ASSERT_EQ(power.OfFraction(base), FixPow(base, e)) << base << " ^ " << e;
      if (base % 97 == 0) {
        ASSERT_EQ(power(base), FixPow(base, e)) << base << " ^ " << e;
      }
    }
  }
}

TEST(FixedPoint, SineAndExponentialFollowTheReals) {
  for (Fixed a = -4 * kFixedTwoPi; a <= 4 * kFixedTwoPi; a += 997) {
    double want = std::sin(a / 65536.0) * 65536.0;
    ASSERT_NEAR(FixSin(a), want, 8.0) << a;
    ASSERT_EQ(FixCos(a), FixSin(a + kFixedHalfPi));
  }
  for (Fixed x = -0xA4000; x <= 0xA4000; x += 311) {
    double want = std::exp(x / 65536.0) * 65536.0;
    // The relative term takes over above 40000: at exp(0) = 65536 the allowance is about 6.6
    // units, while small results get 4.
    ASSERT_NEAR(FixExp(x), want, std::max(4.0, want * 1e-4)) << x;
  }
}

TEST(FixedPoint, VectorLength) { EXPECT_EQ(VectorLength2({3 << 16, 4 << 16}), 5 << 16); }

// Angles are in degrees. The wanted vectors are near cos e cos a, -cos e sin a and sin e, with
// small residues such as the 24 at elevation 90, which are pinned as they are.
TEST(FixedPoint, LightVectors) {
  struct {
    int32_t elevation, azimuth;
    FixedVector3 want;
  } cases[] = {
      {90, 0, {24, 0, 65533}},
      {45, 135, {-32752, -32789, 46329}},
      {0, 0, {65530, 0, 0}},
  };
  for (auto& c : cases) {
    FixedVector3 v;
    LightVector(c.elevation, c.azimuth, v);
    EXPECT_EQ(v.x, c.want.x) << c.elevation << "/" << c.azimuth;
    EXPECT_EQ(v.y, c.want.y) << c.elevation << "/" << c.azimuth;
    EXPECT_EQ(v.z, c.want.z) << c.elevation << "/" << c.azimuth;
  }
}

// Constants that the effects derive from their settings with these primitives.
TEST(FixedPoint, DerivedConstants) {
  // The reciprocal of 100.0 is cut from 655.36 to 655 before it is multiplied by 60, so the result
  // is 39300, not 39321. The loop below depends on it: for 50 the sum is 2096072, which shifts
  // down to 31, where an exact 0.6 would reach 32.
  EXPECT_EQ(FixDiv(60 << 16, 100 << 16), 39300);
  const int32_t sharpness[][2] = {{0, 2}, {1, 2}, {2, 3}, {50, 31}, {100, 61}};
  for (auto& s : sharpness)
    EXPECT_EQ((FixMul(s[0] << 16, FixDiv(60 << 16, 100 << 16)) + kFixedTwo) >> 16, s[1]) << s[0];
  EXPECT_EQ(FixMul(655, 100 << 16), 65500);
  EXPECT_EQ(FixMul(6554, 10 << 16), 65540);
  EXPECT_EQ(FixMul(6554, 200 << 16), 1310800);
  const int32_t ratio[][2] = {{0, 65500}, {50, 33405}, {100, 1310}};
  for (auto& r : ratio) EXPECT_EQ(FixMul(655, (100 << 16) - FixMul(64225, r[0] << 16)), r[1]) << r[0];
  const int32_t absorption[][2] = {{0, 0}, {50, -40933}, {100, -98232}};
  for (auto& a : absorption) {
    Fixed g = FixMul(655, a[0] << 16);
    EXPECT_EQ(FixMul(-32768, FixMul(g + kFixedOne, g + kFixedOne) - kFixedOne), a[1]) << a[0];
  }
  const int32_t slope[][2] = {{3, 39321}, {10, 131070}, {100, 1310700}};
  for (auto& f : slope) EXPECT_EQ(FixMul(f[0] << 16, 13107), f[1]) << f[0];
  EXPECT_EQ(FixRecip(300 << 16), 218);
  // Smear kernels: sums of FixExp (-(c^2) (2 / m)^2) and their reciprocals.
  const struct {
    int32_t m;
    bool oneSided;
    Fixed sum, recip;
  } smear[] = {
      {3, false, 174132, 24665}, {10, false, 579186, 7415}, {30, false, 1736190, 2473}, {30, true, 900863, 4767}};
  for (auto& k : smear) {
    // a is 2 / m and b its square, so the exponent is -4 at both ends of the kernel for every m,
    // apart from rounding.
    Fixed a = FixRecip(FixMul(k.m << 16, kFixedHalf));
    Fixed b = FixMul(FixRecip(FixMul(k.m << 16, kFixedHalf)), a);
    Fixed sum = 0;
    for (int32_t i = 0; i <= (k.oneSided ? k.m : 2 * k.m); ++i) {
      Fixed c = (i - k.m) << 16;
      sum += FixExp(-FixMul(FixMul(c, c), b));
    }
    EXPECT_EQ(sum, k.sum) << k.m;
    EXPECT_EQ(FixRecip(sum), k.recip) << k.m;
  }
  EXPECT_EQ(FixDiv(205887, 180 << 16), 1143);
  for (Fixed m : {0, 1, 300, 654}) EXPECT_EQ(FixDiv(m, 655), FixMul(m, 6587373)) << m;
}

TEST(Random, MinimalStandardSequence) {
  // A state of 0 would stay 0 under multiplication, so seed 0 has to act like seed 1.
  SeedRandom(generator, 0);
  EXPECT_EQ(NextRandom(generator), 16807);
  SeedRandom(generator, 1);
  EXPECT_EQ(NextRandom(generator), 16807);
  EXPECT_EQ(NextRandom(generator), 282475249);
  EXPECT_EQ(NextRandom(generator), 1622650073);
  SeedRandom(generator, 1);
  int32_t v = 0;
  for (int i = 0; i < 10000; ++i) v = NextRandom(generator);
  EXPECT_EQ(v, 1043618065);
}

TEST(Random, SchrageEqualsTheWideProduct) {
  std::mt19937 rng(7);
  for (int i = 0; i < 100000; ++i) {
    int32_t seed = static_cast<int32_t>(rng() % 2147483646u) + 1;
    SeedRandom(generator, seed);
    ASSERT_EQ(NextRandom(generator), static_cast<int32_t>(static_cast<int64_t>(seed) * 16807 % 2147483647)) << seed;
  }
  // INT_MAX is the modulus itself and would lead to 0; for these seeds it is enough that the next
  // draw is positive.
  for (int32_t seed : {INT_MIN, -1, -2147483647, INT_MAX}) {
    SeedRandom(generator, seed);
    int32_t r = NextRandom(generator);
    EXPECT_GT(r, 0) << seed;
  }
}

TEST(Random, WordsAndRanges) {
  SeedRandom(generator, 42);
  int32_t first = NextRandom(generator);
  SeedRandom(generator, 42);
  EXPECT_EQ(RandomWord(generator), first & 0xFFFF);
  SeedRandom(generator, 42);
  // The low 16 bits scale the width of the range: 65535 gives 131070 - 65536 = 65534, so the upper
  // bound is never reached.
  EXPECT_EQ(RandomRange(generator, -65536, 65536), FixMul(first & 0xFFFF, 131072) - 65536);
  for (int i = 0; i < 1000; ++i) {
    Fixed r = RandomRange(generator, -65536, 65536);
    ASSERT_GE(r, -65536);
    ASSERT_LT(r, 65536);
  }
}
