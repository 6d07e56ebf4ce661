/*
 * Instantiates the compositing loop for each pixel kind and weight tier and gathers the results in
 * one table per kind. A table position is the tier number, so the tier list must stay in tier
 * order. For CMYK it also supplies the conversions that let the whole-pixel modes judge and mix
 * pixels as BGR colours.
 */
#include "composite/composite_rows.h"

#include "color/color_rows.h"
#include "composite/composite_engine.h"

namespace composite {

const uint8_t* CmykKind::ToBgr(const uint8_t* px, int32_t n, uint8_t* buffer) {
  ConvertCmykRowsToRgb(nullptr, buffer, px, n, 1);
  return buffer;
}

HsvParts CmykKind::ToHsv(const uint8_t* bgr) {
  ColorValue rgb = MakeRgbColorValue(bgr[2], bgr[1], bgr[0]), hsv;
  ColorValueRgbToHsv(&hsv, &rgb);
  return {hsv.hsv.hue, hsv.hsv.s, hsv.hsv.v};
}

// Rewrites all four channels from the blended BGR, so after a Hue, Saturation or Value blend even
// a pixel of weight 0 has made the round trip through BGR.
void CmykKind::StoreFromBgr(uint8_t* dst, const uint8_t* bgr, int32_t n) {
  ConvertRgbRowsToCmyk(nullptr, dst, bgr, n, 1);
}

}  // namespace composite

#define RELIEVO_DEFINE_ROW_KERNEL(kind, suffix, tier)                                                            \
  void CompositeRow##kind##suffix(RELIEVO_ROW_KERNEL_PARAMS) {                                                   \
    composite::Composite<composite::kind##Kind, tier>(dst, composite::RowSource{src}, weightA, weightB, opacity, \
                                                      count, mode);                                              \
  }
RELIEVO_WEIGHT_TIERS(RELIEVO_DEFINE_ROW_KERNEL, Grey)
RELIEVO_WEIGHT_TIERS(RELIEVO_DEFINE_ROW_KERNEL, Bgr)
RELIEVO_WEIGHT_TIERS(RELIEVO_DEFINE_ROW_KERNEL, Cmyk)
#undef RELIEVO_DEFINE_ROW_KERNEL

#define RELIEVO_ROW_ENTRY(kind, suffix, tier) CompositeRow##kind##suffix,
const RowFunction kGreyRowKernels[kWeightTierCount] = {RELIEVO_WEIGHT_TIERS(RELIEVO_ROW_ENTRY, Grey)};
const RowFunction kBgrRowKernels[kWeightTierCount] = {RELIEVO_WEIGHT_TIERS(RELIEVO_ROW_ENTRY, Bgr)};
const RowFunction kCmykRowKernels[kWeightTierCount] = {RELIEVO_WEIGHT_TIERS(RELIEVO_ROW_ENTRY, Cmyk)};
#undef RELIEVO_ROW_ENTRY
