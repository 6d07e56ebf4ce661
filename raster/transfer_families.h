// The four dispatchers that move source pixels into the destination through the blit's
// row function: plain copy, and copies weighted by the destination's plane, through the
// source's runs, and weighted by the source's plane.
#pragma once

#include <cstdint>

#include "raster/blit_driver.h"

int32_t BlitTransfer(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                     const IntRect* srcRect, int32_t flags);
int32_t BlitDestinationPlane(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                             const IntRect* srcRect, int32_t flags);
int32_t BlitSourceRuns(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                       const IntRect* srcRect, int32_t flags);
int32_t BlitSourcePlane(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                        const IntRect* srcRect, int32_t flags);

// The span callbacks of each family, indexed by PixelPair.
extern const SpanCallback kCopyMembers[kPixelPairCount];
extern const SpanCallback kDestinationPlaneMembers[kPixelPairCount];
extern const SpanCallback kSourceRunsMembers[kPixelPairCount];
extern const SpanCallback kSourcePlaneMembers[kPixelPairCount];
