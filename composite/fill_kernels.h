// Solid-colour fills: one span of a destination row painted with one colour (already in
// the destination's model) through the blend mode, one fill per pixel type and weight
// tier. Each returns 1; FillNone changes nothing and returns 0.
#pragma once

#include <cstdint>

#include "color/color_value.h"
#include "composite/weight_tier.h"
#include "raster/pixel_pairs.h"

struct GraphicsState;
struct Pixmap;

#define RELIEVO_FILL_PARAMS                                                                               \
  uint8_t *dst, PixelArg dstArg, const ColorValue *color, const uint8_t *weightA, const uint8_t *weightB, \
      uint32_t opacity, int32_t count, int32_t mode

typedef int32_t (*FillFunction)(RELIEVO_FILL_PARAMS);

#define RELIEVO_DECLARE_FILL(kind, suffix, tier) int32_t Fill##kind##suffix(RELIEVO_FILL_PARAMS);
RELIEVO_WEIGHT_TIERS(RELIEVO_DECLARE_FILL, Mono)
RELIEVO_WEIGHT_TIERS(RELIEVO_DECLARE_FILL, Grey)
RELIEVO_WEIGHT_TIERS(RELIEVO_DECLARE_FILL, Bgr)
RELIEVO_WEIGHT_TIERS(RELIEVO_DECLARE_FILL, Cmyk)
#undef RELIEVO_DECLARE_FILL
int32_t FillIndexed(RELIEVO_FILL_PARAMS);
int32_t FillIndexedMask(RELIEVO_FILL_PARAMS);
int32_t FillNone(RELIEVO_FILL_PARAMS);

// The fill for a destination pixmap by the weight rows present and the opacity (the state's,
// 255 without one); FillNone for a pixmap that has no fill, for indexed at other depths
// than 8 bits or with opacity, and for a row B without a row A (one row goes as A).
FillFunction SelectFillFunction(const GraphicsState* state, const Pixmap* dst, const uint8_t* weightA,
                                const uint8_t* weightB);
