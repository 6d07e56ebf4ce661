// The drawing code's converter between pixmaps: a copy of srcRect into dstRect (inclusive,
// y up), scaled nearest-neighbour when the sizes differ, without a graphics state.
#pragma once

#include <cstdint>

#include "raster/int_rect.h"

struct Pixmap;

int32_t TransferTile(Pixmap* dst, const IntRect* dstRect, Pixmap* src, const IntRect* srcRect);
