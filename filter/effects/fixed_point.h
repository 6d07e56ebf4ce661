// 16.16 fixed point of the effects: value / 65536, wrapping in 32 bits.
// Angles are 16.16 radians. Every rounding here is part of the output.
#pragma once

#include <cmath>
#include <cstdint>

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

inline Fixed FixDivRecip(Fixed a, Fixed b) { return FixMul(a, FixRecip(b)); }

// floor(sqrt(v)), 0 below 0 and 32768 from 2^30 on.
inline int32_t ISqrt(int32_t v) {
  if (v < 0) return 0;
  if (v >= (1 << 30)) return 32768;
  // The double root of a value below 2^30 is never near enough to an integer to round
  // across it, and the fix-up keeps that honest.
  int32_t root = static_cast<int32_t>(std::sqrt(static_cast<double>(v)));
  while (root * root > v) --root;
  while ((root + 1) * (root + 1) <= v) ++root;
  return root;
}

inline Fixed FixSqrt(Fixed v) { return ISqrt(v) << 8; }
Fixed FixMod(Fixed a, Fixed m);
Fixed FixSin(Fixed angle);
Fixed FixCos(Fixed angle);
void CordicRotate(int32_t& x, int32_t& y, int32_t& z);
Fixed FixPow(Fixed base, Fixed exponent);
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
