// The choice of the row function of a copy: by the pixel types of the two pixmaps and the
// weight tier that their weight rows and the opacity give.
#pragma once

#include <cstdint>

#include "raster/span_context.h"

struct GraphicsState;
struct Pixmap;

// Takes the row-function arguments and does nothing.
void EmptyRowFunction(uint8_t* dst, PixelArg dstArg, const uint8_t* src, PixelArg srcArg, const uint8_t* weightA,
                      const uint8_t* weightB, uint32_t opacity, int32_t count, int32_t blendMode);

// dstWeightRow and srcWeightRow: the current rows of the planes that take part, or null;
// only whether each is null counts. A null source selects as a copy within dst.
RowFunction SelectRowFunction(const GraphicsState* state, const Pixmap* dst, const uint8_t* dstWeightRow,
                              const Pixmap* src, const uint8_t* srcWeightRow);
