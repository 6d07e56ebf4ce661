/*
 * Fills the kernel tables for grey, BGR and CMYK copies; kRowFunctionGrid points at them and
 * SelectRowFunction indexes them by tier, so two swapped entries would still compile but composite
 * with the wrong weighting.
 */
#include "composite/row_kernels.h"

// Entry t serves WeightTier t.
const RowFunction kGreyRowKernels[kWeightTierCount] = {
    CompositeRowGrey,            CompositeRowGreyMask,     CompositeRowGreyOpacity,
    CompositeRowGreyMaskOpacity, CompositeRowGreyTwoMasks, CompositeRowGreyTwoMasksOpacity};
const RowFunction kBgrRowKernels[kWeightTierCount] = {
    CompositeRowBgr,            CompositeRowBgrMask,     CompositeRowBgrOpacity,
    CompositeRowBgrMaskOpacity, CompositeRowBgrTwoMasks, CompositeRowBgrTwoMasksOpacity};
const RowFunction kCmykRowKernels[kWeightTierCount] = {
    CompositeRowCmyk,            CompositeRowCmykMask,     CompositeRowCmykOpacity,
    CompositeRowCmykMaskOpacity, CompositeRowCmykTwoMasks, CompositeRowCmykTwoMasksOpacity};
