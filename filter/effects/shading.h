// Pieces shared by the relief and refraction effects: the highlight settings, the height
// gradient, the relief pixel and its channel fills.
#pragma once

#include <algorithm>
#include <cstdint>

#include "filter/effects/fixed_point.h"
#include "filter/effects/work_field.h"
#include "filter/exchange/host_record.h"
#include "platform/byte_rules.h"
#include "platform/simd_sse2.h"

// Image modes whose channels the relief treats apart.
constexpr int16_t kImageModeCmyk = 4;
constexpr int16_t kImageModeLab = 9;

// Values per pixel of the relief's channel arrays.
constexpr int32_t kShadeChannels = 4;

// 0.01 per step of the highlight strength.
inline Fixed HighlightStrength(const FilterParams* params) {
  return FixMul(kFixedHundredth, params->highlightStrength << 16);
}

// 2 + 0.6 per step of the sharpness; FixPow counts only the integer part.
inline Fixed HighlightExponent(const FilterParams* params) {
  return FixMul(params->highlightSharpness << 16, FixDiv(60 << 16, 100 << 16)) + kFixedTwo;
}

// Copies rows of rowBytes bytes unchanged; strides may be negative.
inline void CopyPixelRows(const uint8_t* input, int32_t inputStride, uint8_t* output, int32_t outputStride,
                          int32_t rowBytes, int32_t rows) {
  for (int32_t y = 0; y < rows; ++y, input += inputStride, output += outputStride)
    std::copy(input, input + rowBytes, output);
}

// The first column from x on (1 <= x < last) whose central differences are not both 0, or
// last; four columns at a time while they all are.
inline int32_t FlatRunEnd(const int32_t* row, const int32_t* above, const int32_t* below, int32_t x, int32_t last) {
  auto flat = [&](int32_t c) { return row[c + 1] == row[c - 1] && below[c] == above[c]; };
  if (!flat(x)) return x;
  for (++x; x + 4 <= last; x += 4) {
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(Load4x32(row + x + 1), Load4x32(row + x - 1)),
                                       _mm_cmpeq_epi32(Load4x32(below + x), Load4x32(above + x)));
    const int32_t mask = _mm_movemask_epi8(same);
    if (mask != 0xFFFF) return x + (__builtin_ctz(static_cast<uint32_t>(~mask)) >> 2);
  }
  while (x < last && flat(x)) ++x;
  return x;
}

// Calls fn (x, gx, gy) for every column of row y of the height field: central differences
// inside, one-sided and doubled at the field's first and last row and column (FixMul by
// 2.0 is an exact doubling). Runs of inner columns whose differences are both 0 go to
// flat (x0, x1) instead, with gx = gy = 0 for each. The field needs at least two columns
// and two rows.
template <typename PixelFn, typename FlatFn>
inline void ForEachGradient(const WorkField& heights, int32_t y, PixelFn&& fn, FlatFn&& flat) {
  const int32_t rows = heights.rows;
  const int32_t* row = heights.WordRow(y);
  const int32_t* above = heights.WordRow(y > 0 ? y - 1 : y);
  const int32_t* below = heights.WordRow(y < rows - 1 ? y + 1 : y);
  const int32_t rowScale = (y == 0 || y == rows - 1) ? 2 : 1;
  const int32_t last = heights.width - 1;
  auto gradient = [&](int32_t x, int32_t left, int32_t right, int32_t columnScale) {
    fn(x, columnScale * (row[right] - row[left]), rowScale * (below[x] - above[x]));
  };
  gradient(0, 0, 1, 2);
  for (int32_t x = 1; x < last;) {
    const int32_t end = FlatRunEnd(row, above, below, x, last);
    if (end > x) {
      flat(x, end);
      x = end;
    } else {
      gradient(x, x - 1, x + 1, 1);
      ++x;
    }
  }
  gradient(last, last - 1, last, 2);
}

// Shades one pixel of a sloped place. source and result hold kShadeChannels values; the
// record's planeCount of them are used (all four in image mode 4, where planes beyond
// planeCount count as 0).
void ShadePixel(const HostFilterRecord* record, const Fixed* source, Fixed gx, Fixed gy, Fixed exponent, Fixed strength,
                const FixedVector3& light, Fixed* result);

// Mode 4 stores (1.0, 1.0, 1.0, v), mode 9 (v, 0.5, 0.5) and v into any further values up to
// count, any other mode v into count values. values holds kShadeChannels entries.
void FillChannels(Fixed* values, Fixed v, int32_t count, int32_t mode);

// The refraction's render constants, derived from the settings and the run's tint.
struct RefractionSetup {
  Fixed strength;    // highlight strength
  Fixed exponent;    // highlight exponent
  Fixed ratio;       // e: 65500 at refraction 0 down to 1310 at 100
  Fixed slopeScale;  // f: a fifth of the relief width
  Fixed absorption;  // k = -((1 + g)^2 - 1) / 2, g = 0.01 per step
  FixedVector3 light;
  Fixed tint[3];
};

RefractionSetup DeriveRefraction(const FilterParams* params, const Fixed* tint);

// The refraction's sample for pixel (x, y) displaced by (dx, dy) in a work area of at least
// two columns and rows with 1 or 3 planes: bilinear inside, the pixel itself on the last
// column or row, and outside the ray cut where it first leaves. s receives planes values.
void SampleRefracted(const uint8_t* input, int32_t planes, int32_t stride, int32_t width, int32_t rows, int32_t x,
                     int32_t y, Fixed dx, Fixed dy, Fixed* s);
