// Weight tiers: how a kernel turns its weight rows and the opacity into one per-pixel
// weight k (0 leaves the destination, 255 is the full effect).
#pragma once

#include <cstdint>

#include "platform/byte_rules.h"

enum WeightTier : int32_t {
  WeightNone = 0,             // no weighting: the plain formulas
  WeightMask = 1,             // k = A
  WeightOpacity = 2,          // k = o
  WeightMaskOpacity = 3,      // k = A o / 255
  WeightTwoMasks = 4,         // k = A B / 255
  WeightTwoMasksOpacity = 5,  // k = o A B / 65025, one division
};
constexpr int32_t kWeightTierCount = 6;

// X(kind, tier suffix, tier): the members of a kind's family in tier order, from which the
// families declare, define and table their members; the tiers of one weight row are the
// first four (all that a single pixel can have).
#define RELIEVO_ONE_WEIGHT_TIERS(X, kind) \
  X(kind, , 0)                            \
  X(kind, Mask, 1)                        \
  X(kind, Opacity, 2)                     \
  X(kind, MaskOpacity, 3)
#define RELIEVO_WEIGHT_TIERS(X, kind) \
  RELIEVO_ONE_WEIGHT_TIERS(X, kind)   \
  X(kind, TwoMasks, 4)                \
  X(kind, TwoMasksOpacity, 5)

// The tier of a copy from which weight rows it has and its opacity byte.
constexpr WeightTier ChooseWeightTier(bool hasA, bool hasB, uint32_t opacity) {
  bool opaque = (opacity & 0xFF) == kByteMax;
  if (hasA && hasB) return opaque ? WeightTwoMasks : WeightTwoMasksOpacity;
  if (hasA || hasB) return opaque ? WeightMask : WeightMaskOpacity;
  return opaque ? WeightNone : WeightOpacity;
}

// k of one pixel; tier 0 has no weight and answers 255. a, b: the weight bytes (unread
// where the tier has none); only the low byte of the opacity counts.
constexpr int32_t TierWeight(WeightTier tier, uint32_t a, uint32_t b, uint32_t opacity) {
  int32_t o = static_cast<int32_t>(opacity & 0xFF), A = static_cast<int32_t>(a & 0xFF),
          B = static_cast<int32_t>(b & 0xFF);
  switch (tier) {
    case WeightNone: return kByteMax;
    case WeightMask: return A;
    case WeightOpacity: return o;
    case WeightMaskOpacity: return A * o / kByteMax;
    case WeightTwoMasks: return A * B / kByteMax;
    case WeightTwoMasksOpacity: return o * A * B / kByteMaxSquared;
  }
  return kByteMax;
}
