/*
 * Paints a single pixel by calling the matching span fill with a count of 1, so both share the
 * same arithmetic. SelectPaintPixel chooses the painter from the pixel kind, the presence of a
 * weight and the opacity; the caller then passes that weight pointer on, where it serves as a
 * one-byte row A. The fill's result is dropped, so a null colour leaves the pixel alone without
 * notice.
 */
#include "composite/paint_pixel.h"

#include "composite/fill_kernels.h"
#include "composite/weight_tier.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"

// A painter is a fill of one pixel whose weight row is the weight byte.
#define RELIEVO_DEFINE_PAINT(kind, suffix, tier)                                   \
  void PaintPixel##kind##suffix(RELIEVO_PAINT_PARAMS) {                            \
    Fill##kind##suffix(pixel, pixelArg, color, weight, nullptr, opacity, 1, mode); \
  }
RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_DEFINE_PAINT, Mono)
RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_DEFINE_PAINT, Grey)
RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_DEFINE_PAINT, Bgr)
RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_DEFINE_PAINT, Cmyk)
RELIEVO_DEFINE_PAINT(Indexed, , 0)
RELIEVO_DEFINE_PAINT(Indexed, Mask, 1)
#undef RELIEVO_DEFINE_PAINT

void PaintPixelNone(RELIEVO_PAINT_PARAMS) {}

namespace {
// Four columns are enough because a painter has no row B, and ChooseWeightTier yields 4 or 5 only
// when both rows are present.
constexpr int32_t kPaintTiers = 4;
constexpr PaintPixelFunction kPainters[kPixelKindCount][kPaintTiers] = {
#define RELIEVO_PAINT_ENTRY(kind, suffix, tier) PaintPixel##kind##suffix,
    {RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_PAINT_ENTRY, Mono)},
    {RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_PAINT_ENTRY, Grey)},
    {RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_PAINT_ENTRY, Bgr)},
    {PaintPixelIndexed, PaintPixelIndexedMask, PaintPixelNone, PaintPixelNone},
    {RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_PAINT_ENTRY, Cmyk)},
#undef RELIEVO_PAINT_ENTRY
};
}  // namespace

PaintPixelFunction SelectPaintPixel(const GraphicsState* state, const Pixmap* pixmap, const uint8_t* weight) {
  int32_t kind = pixmap ? PixelKindOf(pixmap) : -1;
  if (kind < 0) return PaintPixelNone;
  uint32_t opacity = state ? static_cast<uint32_t>(GetOpacity(state)) : 255;
  // A weight with an opacity of 128 gives tier 3: PaintPixelGreyMaskOpacity for grey, but
  // PaintPixelNone for indexed.
  return kPainters[kind][ChooseWeightTier(weight != nullptr, false, opacity)];  // tiers 0 to 3
}
