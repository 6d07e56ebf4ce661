// The row kernels that composite a grey, BGR or CMYK row into a row of the same type, one
// per weight tier (none, mask, opacity, mask and opacity, two masks, two masks and
// opacity), each with the row-function arguments: destination row, its bit offset or
// palette (not read), source row, its bit offset or palette (not read), weight rows A and
// B, opacity (low byte), pixel count and blend mode. The source row is the destination row
// itself (a copy within one pixmap) or does not overlap it.
#pragma once

#include <cstdint>

#include "composite/row_kernels.h"
#include "raster/pixel_pairs.h"

#define RELIEVO_ROW_KERNEL_PARAMS                                                                                     \
  uint8_t *dst, PixelArg dstArg, const uint8_t *src, PixelArg srcArg, const uint8_t *weightA, const uint8_t *weightB, \
      uint32_t opacity, int32_t count, int32_t mode

// X(kind, tier suffix, tier): the members of every kind in tier order.
#define RELIEVO_WEIGHT_TIERS(X, kind) \
  X(kind, , 0)                        \
  X(kind, Mask, 1)                    \
  X(kind, Opacity, 2)                 \
  X(kind, MaskOpacity, 3)             \
  X(kind, TwoMasks, 4)                \
  X(kind, TwoMasksOpacity, 5)
