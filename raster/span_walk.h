// The walks that cut a blit's row into spans by its run masks, and the pixel-position rule
// that addresses a span on either side.
#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/masks.h"
#include "raster/pixel_pairs.h"
#include "raster/span_context.h"

// Pixel k of a row whose first pixel starts at bit `bit` (1-bit rows) or at the row address.
template <PixelKind K, class Byte>
inline Byte* PixelAt(Byte* row, int32_t bit, int32_t k) {
  if constexpr (K == PixelKind::Mono) {
    return row + ((bit + k) >> 3);
  } else {
    return row + static_cast<ptrdiff_t>(k) * PixelBytes(K);
  }
}
// The row-function argument of that pixel: its bit, the palette, or nothing.
template <PixelKind K>
inline PixelArg ArgAt(int32_t bit, Palette* palette, int32_t k) {
  if constexpr (K == PixelKind::Mono) {
    return BitArg((bit + k) & 7);
  } else if constexpr (K == PixelKind::Indexed) {
    return PaletteArg(palette);
  } else {
    return BitArg(0);
  }
}
// A weight row moved on by k; null stays null.
inline const uint8_t* WeightsAt(const uint8_t* row, int32_t k) { return row ? row + k : nullptr; }

// Calls f(offset, count) for each intersection of the runs of a row with [x, x + count);
// offsets count from x. Positions are kept in 64 bits, so a broken row never leaves the span.
template <class F>
inline void ForEachRunSpan(const MaskRow* runRow, int32_t x, int32_t count, F f) {
  if (count <= 0) return;
  int32_t start32 = 0, length = 0;
  int32_t index = FindMaskRun(runRow, x, &start32, &length);
  const int64_t end = int64_t{x} + count;
  int64_t s = start32;
  while (index != -1 && s < end) {
    int64_t g = std::max<int64_t>(s, x);
    int64_t m = std::min<int64_t>(s + length, end) - g;
    if (m > 0) f(static_cast<int32_t>(g - x), static_cast<int32_t>(m));
    int32_t advance = 0;
    index = NextMaskRun(runRow, &advance, &length, index);
    s += advance;
  }
}

// The destination-run walk: the whole row without a run row, else one call per span.
template <class F>
inline void ForEachDestinationSpan(const SpanContext* context, const MaskRow* dstRunRow, F f) {
  if (!dstRunRow) {
    if (context->pixelCount > 0) f(0, context->pixelCount);
    return;
  }
  ForEachRunSpan(dstRunRow, context->dstRunOrigin, context->pixelCount, f);
}

// The source-run split of [offset, offset + count): f(offset', count') for each part that
// lies in a source run at the matching source column (the whole part without a run row).
template <class F>
inline void ForEachSourceSplit(const SpanContext* context, const MaskRow* srcRunRow, int32_t offset, int32_t count,
                               F f) {
  if (!srcRunRow) {
    if (count > 0) f(offset, count);
    return;
  }
  ForEachRunSpan(srcRunRow, context->srcRunOrigin + offset, count, [&](int32_t j, int32_t m) { f(offset + j, m); });
}
