#include "controls/angle_dial_logic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "controls/control_text.h"

const int32_t kDialCosineTable[91] = {
    10000, 9998, 9994, 9986, 9976, 9962, 9945, 9925, 9903, 9877, 9848, 9816, 9781, 9744, 9703, 9659, 9613, 9563, 9511,
    9455,  9397, 9336, 9272, 9205, 9135, 9063, 8988, 8910, 8829, 8746, 8660, 8572, 8480, 8387, 8290, 8192, 8090, 7986,
    7880,  7771, 7660, 7547, 7431, 7314, 7193, 7071, 6947, 6820, 6691, 6561, 6428, 6293, 6157, 6018, 5878, 5736, 5592,
    5446,  5299, 5150, 5000, 4848, 4695, 4540, 4384, 4226, 4067, 3907, 3746, 3584, 3420, 3256, 3090, 2924, 2756, 2588,
    2419,  2250, 2079, 1908, 1736, 1564, 1392, 1219, 1045, 872,  698,  523,  349,  175,  0};

int32_t IntCos(int32_t degrees) {
  int64_t a = degrees;
  if (a < 0) a = -a;
  const int32_t r = static_cast<int32_t>(a % 360);
  if (r <= 90) return kDialCosineTable[r];
  if (r <= 180) return -kDialCosineTable[180 - r];
  if (r <= 270) return -kDialCosineTable[r - 180];
  return kDialCosineTable[360 - r];
}

int32_t IntArcCos(int32_t k) {
  const int64_t m = k < 0 ? -static_cast<int64_t>(k) : k;
  int32_t i = 0;
  while (i < 90 && kDialCosineTable[i] > m) ++i;
  if (i > 0) {
    const int64_t before = kDialCosineTable[i - 1] - m, at = kDialCosineTable[i] - m;
    if (std::llabs(before) < std::llabs(at)) --i;
  }
  return k < 0 ? 180 - i : i;
}

// The first i from max(a, b) up with i x i >= d, less one unless the start itself qualifies;
// computed by an integer square root in 64 bits, so a far pointer neither overflows nor loops long.
int32_t IntHypot100(int32_t x, int32_t y) {
  // Coordinates beyond ten million pixels are taken as that far, which keeps d in 64 bits.
  constexpr int64_t kFar = 10000000;
  const int64_t a = 100 * std::min(std::llabs(static_cast<int64_t>(x)), kFar);
  const int64_t b = 100 * std::min(std::llabs(static_cast<int64_t>(y)), kFar);
  if (a == 0 || b == 0) return static_cast<int32_t>(std::max(a, b));
  const uint64_t d = static_cast<uint64_t>(a * a) + static_cast<uint64_t>(b * b);
  uint64_t rem = d, r = 0, bit = uint64_t{1} << 62;
  while (bit > rem) bit >>= 2;
  for (; bit != 0; bit >>= 2) {
    if (rem >= r + bit) {
      rem -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
  }
  return static_cast<int32_t>(r * r == d ? r - 1 : r);
}

PolarValue PointToPolar(int32_t x, int32_t y) {
  const int32_t r100 = IntHypot100(x, y);
  if (r100 == 0) return {0, 0};
  int32_t angle = IntArcCos(static_cast<int32_t>(static_cast<int64_t>(x) * 1000000 / r100));
  if (y < 0 && angle != 0) angle = 360 - angle;
  return {angle, r100 / 100};
}

DialPoint PolarPoint(int32_t radius, int32_t angle) {
  return {static_cast<int32_t>(static_cast<int64_t>(radius) * IntCos(angle) / 10000),
          static_cast<int32_t>(static_cast<int64_t>(radius) * IntCos(angle - 90) / 10000)};
}

int32_t SnapDialAngle(int32_t a, const DialRange& range, bool fromMouse) {
  const int32_t min = range.min, max = range.max, step = std::max(range.step, 1);
  if (fromMouse && max < 360 && (a <= min || a >= max)) {
    const int32_t c = min + 360;
    if (max <= a && a < c) {
      a = std::abs(a - max) < std::abs(a - c) ? max : min;
    } else {
      const int32_t w = a + 360;
      a = std::abs(w - max) < std::abs(w - c) ? max : min;
    }
  }
  int32_t result = a;
  if (a != max && a != min) {
    int32_t v = min;
    while (v < max && v <= a) v += step;
    const int32_t lower = v - step;
    result = std::abs(v - a) > std::abs(lower - a) ? lower : v;
    // A step that does not divide the arc could carry the result past its end.
    result = std::clamp(result, min, std::max(min, max));
  }
  return result == 360 ? 0 : result;
}

int32_t DialAngleAtPoint(int32_t px, int32_t py, int32_t width, int32_t height, const DialRange& range) {
  const int32_t x = px - width / 2, y = height / 2 - py;
  return SnapDialAngle(PointToPolar(x, y).angle, range, true);
}

int32_t DialKeyValue(uint32_t key, int32_t value, const DialRange& range) {
  const int64_t step = range.step;
  int64_t v;
  switch (key) {
    case 0x21: v = value + 2 * step; break;  // VK_PRIOR
    case 0x22: v = value - 2 * step; break;  // VK_NEXT
    case 0x23: return range.max;             // VK_END
    case 0x24: return range.min;             // VK_HOME
    case 0x25:                               // VK_LEFT
    case 0x28: v = value - step; break;      // VK_DOWN
    case 0x26:                               // VK_UP
    case 0x27: v = value + step; break;      // VK_RIGHT
    default: return value;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(v, range.min, std::max(range.min, range.max)));
}

// A step below 1 is taken as 1: a negative one would never end the snapping walk. A value
// that is not on a step is snapped to the nearest one.
DialSetting NormalizeDialSetting(int32_t max, int32_t step, int32_t value) {
  DialSetting s{};
  s.range.min = 0;
  s.range.step = step < 1 ? 1 : step;
  s.range.max = max > 359 ? 360 : (max < 1 ? 0 : max);
  if (value >= s.range.max) value = s.range.max;
  if (value < 1) value = 0;
  if (value % s.range.step != 0) value = SnapDialAngle(value, s.range, false);
  s.value = value;
  return s;
}

DialCommit DecideDialCommit(const char* boxText, const DialRange& range, bool final) {
  DialCommit c{};
  if (boxText == nullptr || boxText[0] == '\0') return c;
  c.hasText = true;
  const int64_t n = ParseControlInteger(boxText);
  int32_t d = static_cast<int32_t>(std::clamp<int64_t>(n, range.min, std::max(range.min, range.max)));
  if (final) d = SnapDialAngle(d, range, false);
  FormatControlInteger(d, c.newText, sizeof c.newText);
  c.replaceText = std::strlen(c.newText) != std::strlen(boxText) || n != d;
  if (!final) d = SnapDialAngle(d, range, false);
  c.value = d;
  return c;
}
