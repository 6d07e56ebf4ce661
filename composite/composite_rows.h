// The row kernels that composite a grey, BGR or CMYK row into a row of the same type, one
// per weight tier (none, mask, opacity, mask and opacity, two masks, two masks and
// opacity), each with the row-function arguments: destination row, its bit offset or
// palette (not read), source row, its bit offset or palette (not read), weight rows A and
// B, opacity (low byte), pixel count and blend mode. The source row is the destination row
// itself (a copy within one pixmap) or does not overlap it. One six-entry table per pixel
// type, entry t serving WeightTier t, which the row-function selection refers to.
#pragma once

#include <cstdint>

#include "composite/weight_tier.h"
#include "raster/pixel_pairs.h"
#include "raster/span_context.h"

#define RELIEVO_ROW_KERNEL_PARAMS                                                                                     \
  uint8_t *dst, PixelArg dstArg, const uint8_t *src, PixelArg srcArg, const uint8_t *weightA, const uint8_t *weightB, \
      uint32_t opacity, int32_t count, int32_t mode

#define RELIEVO_DECLARE_ROW_KERNEL(kind, suffix, tier) void CompositeRow##kind##suffix(RELIEVO_ROW_KERNEL_PARAMS);
RELIEVO_WEIGHT_TIERS(RELIEVO_DECLARE_ROW_KERNEL, Grey)
RELIEVO_WEIGHT_TIERS(RELIEVO_DECLARE_ROW_KERNEL, Bgr)
RELIEVO_WEIGHT_TIERS(RELIEVO_DECLARE_ROW_KERNEL, Cmyk)
#undef RELIEVO_DECLARE_ROW_KERNEL

extern const RowFunction kGreyRowKernels[kWeightTierCount];
extern const RowFunction kBgrRowKernels[kWeightTierCount];
extern const RowFunction kCmykRowKernels[kWeightTierCount];
