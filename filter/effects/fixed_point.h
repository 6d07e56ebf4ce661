// 16.16 fixed point of the effects: value / 65536, wrapping in 32 bits.
// Angles are 16.16 radians. Every rounding here is part of the output.
#pragma once

#include <cmath>
#include <cstdint>

#include <emmintrin.h>

typedef int32_t Fixed;

constexpr Fixed kFixedOne = 0x10000;
constexpr Fixed kFixedHalf = 0x8000;
constexpr Fixed kFixedTwo = 0x20000;
constexpr Fixed kFixedPi = 205887;
constexpr Fixed kFixedTwoPi = 411775;
constexpr Fixed kFixedHalfPi = 102943;
// Fractions of the settings' scales, rounded to nearest.
constexpr Fixed kFixedHundredth = 655;                // 0.01
constexpr Fixed kFixedTenth = 6554;                   // 0.1
constexpr Fixed kFixedFifth = 13107;                  // 0.2
constexpr Fixed kFixedNinetyEightHundredths = 64225;  // 0.98
constexpr Fixed kFixedMinusHalf = -kFixedHalf;        // -0.5

struct FixedVector {
  Fixed x;
  Fixed y;
};

struct FixedVector3 {
  Fixed x;
  Fixed y;
  Fixed z;
};

// floor(a * b / 65536) modulo 2^32.
inline Fixed FixMul(Fixed a, Fixed b) {
  return static_cast<Fixed>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(a) * b >> 16)));
}

// The quotient, the reciprocal and the root sit in the per-pixel paths: inline.
inline Fixed FixDiv(Fixed a, Fixed b) {
  // A divisor below 4 units would leave nothing after the shift: it counts as 4, the
  // same rule as the reciprocal's near zero.
  int32_t quarter = b >> 2;
  if (quarter == 0) quarter = 1;
  return FixMul(a, (1 << 30) / quarter);
}

// FixDiv (a, b) equals FixMul (a, FixRecip (b)) for every a and b, so one reciprocal
// serves every quotient by the same divisor. FixDiv's divisor rule already makes 0 .. 4
// count as 4 and -4 .. -1 as -4.
inline Fixed FixRecip(Fixed x) { return FixDiv(kFixedOne, x); }

// FixRecip (root << 8), the reciprocal of FixSqrt's value for root = ISqrt (v), 0 .. 32768:
// for root >= 1 the quarter is root << 6, 2^30 / (root << 6) = 2^24 / root, and FixMul by
// 1.0 keeps it; a root of 0 counts as 4 units.
inline Fixed FixRecipRoot(int32_t root) { return root == 0 ? 1 << 30 : (1 << 24) / root; }

inline Fixed FixDivRecip(Fixed a, Fixed b) { return FixMul(a, FixRecip(b)); }

// floor(sqrt(v)), 0 below 0 and 32768 from 2^30 on.
inline int32_t ISqrt(int32_t v) {
  if (v < 0) return 0;
  if (v >= (1 << 30)) return 32768;
  // Below 2^30, sqrt (k^2 - 1) lies at least 1 / 2k >= 2^-16 below k, far beyond the
  // double root's error (2^-37): truncation gives floor (sqrt v). No errno path.
  const __m128d x = _mm_set_sd(static_cast<double>(v));
  return _mm_cvttsd_si32(_mm_sqrt_sd(x, x));
}

inline Fixed FixSqrt(Fixed v) { return ISqrt(v) << 8; }
Fixed FixMod(Fixed a, Fixed m);
Fixed FixSin(Fixed angle);
Fixed FixCos(Fixed angle);
void CordicRotate(int32_t& x, int32_t& y, int32_t& z);
Fixed FixPow(Fixed base, Fixed exponent);

// FixPow (base, exponent) for one exponent and many bases, its steps decided once: only the
// low six bits of the magnitude's integer part count; a negative exponent takes the
// reciprocal. Squares past the highest set bit would change nothing.
class FixPower {
 public:
  explicit FixPower(Fixed exponent)
      : steps_(((exponent < 0 ? 0u - static_cast<uint32_t>(exponent) : static_cast<uint32_t>(exponent)) >> 16) & 63),
        negative_(exponent < 0) {}

  Fixed operator()(Fixed base) const {
    Fixed result = kFixedOne;
    for (uint32_t n = steps_; n; n >>= 1) {
      if (n & 1) result = FixMul(result, base);
      base = FixMul(base, base);
    }
    return negative_ ? FixRecip(result) : result;
  }

  // The same for 0 <= base <= 1.0. Every factor then lies in 0 .. 1.0, and 1.0 stays 1.0
  // (FixMul by 1.0 is exact); below it each product of two factors, one under 1.0, is below
  // 2^32, so the floor is a 32-bit product shifted.
  Fixed OfFraction(Fixed base) const {
    if (base == kFixedOne) return negative_ ? FixRecip(kFixedOne) : kFixedOne;
    uint32_t b = static_cast<uint32_t>(base);
    uint32_t result = kFixedOne;
    for (uint32_t n = steps_; n; n >>= 1) {
      if (n & 1) result = result * b >> 16;
      b = b * b >> 16;
    }
    return negative_ ? FixRecip(static_cast<Fixed>(result)) : static_cast<Fixed>(result);
  }

 private:
  uint32_t steps_;
  bool negative_;
};
Fixed FixExp(Fixed x);
Fixed VectorLength2(FixedVector v);
void LightVector(int32_t elevation, int32_t azimuth, FixedVector3& out);

// Minimal-standard generator; each run owns its state, so that two runs draw apart.
struct RandomGenerator {
  int32_t state;
};
void SeedRandom(RandomGenerator& random, int32_t seed);
int32_t NextRandom(RandomGenerator& random);
Fixed RandomWord(RandomGenerator& random);
Fixed RandomRange(RandomGenerator& random, Fixed lo, Fixed hi);
