#include "filter/effects/fixed_point.h"

#include <cmath>

namespace {

// atan(2^-i) and atan(2) in 4.28, rounded to nearest (the sine's exact zero and its
// values at pi/2 depend on that rounding).
constexpr int32_t kCordicPreAngle = 297197971;
constexpr int32_t kCordicAngles[29] = {210828714, 124459457, 65760959, 33381290, 16755422, 8385879, 4193963, 2097109,
                                       1048571,   524287,    262144,   131072,   65536,    32768,   16384,   8192,
                                       4096,      2048,      1024,     512,      256,      128,     64,      32,
                                       16,        8,         4,        2,        1};

// 65536 / CORDIC gain (sqrt 5 times the product of sqrt(1 + 2^-2i), i = 0..28), floored.
constexpr Fixed kCordicScale = 17797;

// e^(2^k / 65536) in 16.16, rounded to nearest.
constexpr Fixed kExpFactors[20] = {65537, 65538, 65540, 65544, 65552, 65568,  65600,  65664,  65793,   66050,
                                   66568, 67616, 69763, 74262, 84150, 108051, 178145, 484249, 3578144, 195360063};
constexpr Fixed kExpLimit = 0xA4000;       // 10.25
constexpr Fixed kExpAtLimit = 0x6E7A8ABB;  // floor(e^10.25 * 65536)

// Magnitude of a possibly negative value; INT_MIN gives 2^31.
uint32_t Magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

Fixed ExpOfMagnitude(uint32_t x) {
  if (x > static_cast<uint32_t>(kExpLimit)) return kExpAtLimit;
  Fixed result = kFixedOne;
  // Set bits from low to high, the same products in the same order.
  for (; x; x &= x - 1) result = FixMul(result, kExpFactors[__builtin_ctz(x)]);
  return result;
}

// Integer degrees to 16.16 radians.
Fixed DegreesToRadians(int32_t degrees) { return FixDiv(FixMul(degrees << 16, kFixedPi), 180 << 16); }

}  // namespace

Fixed FixMod(Fixed a, Fixed m) {
  Fixed r = (m > 4 || m < -4) ? a % m : a;
  if ((a < 0 && m > 0) || (a > 0 && m < 0)) r += m;
  return r;
}

void CordicRotate(int32_t& x, int32_t& y, int32_t& z) {
  int32_t nx;
  if (z < 0) {
    nx = x + 2 * y;
    y = y - 2 * x;
    z += kCordicPreAngle;
  } else {
    nx = x - 2 * y;
    y = y + 2 * x;
    z -= kCordicPreAngle;
  }
  x = nx;
  for (int i = 0; i < 29; ++i) {
    int32_t dx = y >> i;
    int32_t dy = x >> i;
    if (z < 0) {
      x += dx;
      y -= dy;
      z += kCordicAngles[i];
    } else {
      x -= dx;
      y += dy;
      z -= kCordicAngles[i];
    }
  }
}

Fixed FixSin(Fixed angle) {
  Fixed r = FixMod(angle, kFixedTwoPi);
  if (r > kFixedPi) r -= kFixedTwoPi;
  if (r > kFixedHalfPi)
    r = kFixedPi - r;
  else if (r < -kFixedHalfPi)
    r = -kFixedPi - r;
  int32_t x = 0x10000000;
  int32_t y = 0;
  int32_t z = r << 12;
  CordicRotate(x, y, z);
  return FixMul(kCordicScale, y >> 12);
}

Fixed FixCos(Fixed angle) { return FixSin(angle + kFixedHalfPi); }

Fixed FixPow(Fixed base, Fixed exponent) { return FixPower(exponent)(base); }

Fixed FixExp(Fixed x) {
  if (x < 0) return FixRecip(ExpOfMagnitude(Magnitude(x)));
  return ExpOfMagnitude(static_cast<uint32_t>(x));
}

Fixed VectorLength2(FixedVector v) { return FixSqrt(FixMul(v.y, v.y) + FixMul(v.x, v.x)); }

void LightVector(int32_t elevation, int32_t azimuth, FixedVector3& out) {
  Fixed e = DegreesToRadians(elevation);
  Fixed a = DegreesToRadians(azimuth);
  Fixed cosE = FixCos(e);
  out.x = FixMul(cosE, FixCos(a));
  out.y = -FixMul(cosE, FixSin(a));
  out.z = FixSin(e);
}
