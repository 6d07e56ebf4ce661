// Single-pixel painters: one colour (already in the pixmap's model) into one pixel through
// the blend mode, by a mask weight read through a pointer and the opacity. Arguments: the
// byte that holds the pixel, its bit offset (1-bit) or the palette (indexed), the colour,
// the weight byte, the opacity (low byte) and the mode.
#pragma once

#include <cstdint>

#include "color/color_value.h"
#include "composite/weight_tier.h"
#include "raster/pixel_pairs.h"

struct GraphicsState;
struct Pixmap;

#define RELIEVO_PAINT_PARAMS \
  uint8_t *pixel, PixelArg pixelArg, const ColorValue *color, const uint8_t *weight, uint32_t opacity, int32_t mode

typedef void (*PaintPixelFunction)(RELIEVO_PAINT_PARAMS);

#define RELIEVO_DECLARE_PAINT(kind, suffix, tier) void PaintPixel##kind##suffix(RELIEVO_PAINT_PARAMS);
RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_DECLARE_PAINT, Mono)
RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_DECLARE_PAINT, Grey)
RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_DECLARE_PAINT, Bgr)
RELIEVO_ONE_WEIGHT_TIERS(RELIEVO_DECLARE_PAINT, Cmyk)
#undef RELIEVO_DECLARE_PAINT
void PaintPixelIndexed(RELIEVO_PAINT_PARAMS);
void PaintPixelIndexedMask(RELIEVO_PAINT_PARAMS);
void PaintPixelNone(RELIEVO_PAINT_PARAMS);

// The painter for a pixmap: tier 0 without a weight at opacity 255, 1 with a weight at 255,
// 2 without a weight below 255, 3 with both; PaintPixelNone for a pixmap that has no
// painter and for an indexed pixmap in tiers 2 and 3.
PaintPixelFunction SelectPaintPixel(const GraphicsState* state, const Pixmap* pixmap, const uint8_t* weight);
