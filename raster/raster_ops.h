// The invert and Boolean families: span callbacks that combine the source with the
// destination directly (no row function, blend mode, opacity or plane); only the
// destination's run mask limits what they write.
#pragma once

#include <cstdint>

#include "raster/blit_driver.h"

// Operation 17 writes the inverted source; operation 6 passes the destination as the source.
int32_t BlitInvert(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                   const IntRect* srcRect, int32_t flags);
int32_t BlitAnd(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                const IntRect* srcRect, int32_t flags);
int32_t BlitOr(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
               const IntRect* srcRect, int32_t flags);
int32_t BlitXor(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                const IntRect* srcRect, int32_t flags);
// Destination AND the complement of the source.
int32_t BlitAndNot(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                   const IntRect* srcRect, int32_t flags);
