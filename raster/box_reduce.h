// Reduction of a 1-bit image to grey by counting the set bits of whole-number boxes.
#pragma once

#include <cstdint>

#include "raster/int_rect.h"

struct Pixmap;

// Grey destination from a 1-bit source over already clipped rectangles: each grey value is
// 255 x (set bits in its box) / (box area). 0 when the reduction does not apply (masks on
// the destination, factors that are not whole numbers, a box of 256 pixels or more, more
// than 8 columns, or 1 x 1), and the caller copies the ordinary way; non-zero when done.
int32_t BoxReduceMonoToGrey(Pixmap* dst, const IntRect* dstRect, const Pixmap* src, const IntRect* srcRect);
