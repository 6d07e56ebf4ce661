// The same-type compositing kernels: one six-entry table per pixel type, entry t serving
// WeightTier t. The row-function grid refers to these tables; the kernels define them.
#pragma once

#include "composite/weight_tier.h"
#include "raster/span_context.h"

// The arguments are, in order, the destination row and its PixelArg, the source row and its
// PixelArg, weight rows A and B, the opacity, the pixel count and the blend mode. Each kernel
// keeps the full RowFunction signature, even where its tier has no use for an argument, or it
// could not stand in a table.
void CompositeRowGrey(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t, int32_t,
                      int32_t);
void CompositeRowGreyMask(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                          int32_t, int32_t);
// Chosen with no weight row and an opacity byte below 255. An opacity of 0 comes here too and
// gives k = 0.
void CompositeRowGreyOpacity(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                             int32_t, int32_t);
// Chosen with exactly one weight row and an opacity byte below 255: A = 128 and o = 128 give k =
// 16384 / 255 = 64, rounded down.
void CompositeRowGreyMaskOpacity(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                                 int32_t, int32_t);
void CompositeRowGreyTwoMasks(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                              int32_t, int32_t);
// The single division matters: 200, 200 and 200 give 8000000 / 65025 = 123, while dividing after
// each product would give 156 and then 122.
void CompositeRowGreyTwoMasksOpacity(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*,
                                     uint32_t, int32_t, int32_t);
void CompositeRowBgr(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t, int32_t,
                     int32_t);
void CompositeRowBgrMask(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                         int32_t, int32_t);
void CompositeRowBgrOpacity(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                            int32_t, int32_t);
void CompositeRowBgrMaskOpacity(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                                int32_t, int32_t);
void CompositeRowBgrTwoMasks(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                             int32_t, int32_t);
void CompositeRowBgrTwoMasksOpacity(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*,
                                    uint32_t, int32_t, int32_t);
void CompositeRowCmyk(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t, int32_t,
                      int32_t);
void CompositeRowCmykMask(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                          int32_t, int32_t);
void CompositeRowCmykOpacity(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                             int32_t, int32_t);
void CompositeRowCmykMaskOpacity(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                                 int32_t, int32_t);
void CompositeRowCmykTwoMasks(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                              int32_t, int32_t);
void CompositeRowCmykTwoMasksOpacity(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*,
                                     uint32_t, int32_t, int32_t);

// Without extern, a const array at namespace scope would be local to its source file and the grid
// could not link to it.
extern const RowFunction kGreyRowKernels[kWeightTierCount];
extern const RowFunction kBgrRowKernels[kWeightTierCount];
extern const RowFunction kCmykRowKernels[kWeightTierCount];
