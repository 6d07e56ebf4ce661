// CopyBits: the one entry that copies, scales, combines, inverts or flips pixels between
// two pixmaps, with the clipping of its two rectangles.
//
// Source and destination may be one pixmap only for the operations that work in place
// (invert the destination, and the two flips); for every other operation overlapping
// rectangles of one pixmap give undefined pixels (but never a read or write outside it).
#pragma once

#include <cstdint>

#include "raster/int_rect.h"
#include "raster/span_context.h"

struct GraphicsState;
struct Pixmap;

enum CopyBitsOp : int32_t {
  CopyBitsCopy = 1,
  CopyBitsAnd = 2,
  CopyBitsOr = 3,
  CopyBitsXor = 4,
  CopyBitsAndNot = 5,
  CopyBitsInvertDestination = 6,
  CopyBitsDestinationPlane = 7,
  CopyBitsSourceRuns = 8,
  CopyBitsSourceRunsDestinationPlane = 9,
  CopyBitsSourcePlane = 10,
  CopyBitsSourcePlaneRuns = 11,
  CopyBitsSourcePlaneDestinationPlane = 12,
  CopyBitsSourcePlaneRunsBothPlanes = 13,
  CopyBitsAutomatic = 14,
  CopyBitsFlipVertical = 15,
  CopyBitsFlipHorizontal = 16,
  CopyBitsInvertSource = 17,
};

// (dstX, dstY) and (srcX, srcY): lower-left pixels in the y-up pixel coordinates. 1 done;
// 0 for an operation outside 1..17, bad arguments, rectangles that clip to nothing, a
// refused pair or mask, a progress stop or a failed allocation.
int32_t CopyBits(const GraphicsState* state, Pixmap* dst, int32_t dstX, int32_t dstY, int32_t dstWidth,
                 int32_t dstHeight, const Pixmap* src, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                 int32_t op);

int32_t ClipCopyRects(const Pixmap* dst, int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight,
                      IntRect* dstRectOut, const Pixmap* src, int32_t srcX, int32_t srcY, int32_t srcWidth,
                      int32_t srcHeight, IntRect* srcRectOut);
int32_t ClipEqualRects(const Pixmap* dst, int32_t dstX, int32_t dstY, IntRect* dstRectOut, const Pixmap* src,
                       int32_t srcX, int32_t srcY, int32_t width, int32_t height, IntRect* srcRectOut);
int32_t ClipScaledRects(const Pixmap* dst, int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight,
                        IntRect* dstRectOut, const Pixmap* src, int32_t srcX, int32_t srcY, int32_t srcWidth,
                        int32_t srcHeight, IntRect* srcRectOut);

// Operation 14: the dispatcher and span flags chosen by the masks the two pixmaps carry.
int32_t CopyBitsAuto(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                     const IntRect* srcRect);
