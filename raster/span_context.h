// What one blit carries from its driver to the span callbacks: the span context, and the
// row function that combines a run of source pixels into a run of destination pixels; and
// the drivers' preparation of both with the blit's first rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/pixel_pairs.h"

struct GraphicsState;
struct IntRect;
struct MaskRow;
struct Palette;
struct Pixmap;

// The row arguments point at the span's first pixel (its byte for a 1-bit row, whose bit
// the PixelArg gives; the palette for an indexed row; unread otherwise). The weight rows
// hold one byte per pixel or are null; only the low byte of the opacity counts.
typedef void (*RowFunction)(uint8_t* dst, PixelArg dstArg, const uint8_t* src, PixelArg srcArg, const uint8_t* weightA,
                            const uint8_t* weightB, uint32_t opacity, int32_t count, int32_t blendMode);

// Span flags: which masks take part in a copy.
enum SpanFlag : int32_t {
  kSpanDstRuns = 1,
  kSpanSrcRuns = 2,
  kSpanSrcPlane = 4,
  kSpanDstPlane = 8,
};

struct SpanContext {
  int32_t pixelCount;    // pixels per destination row
  int32_t srcBitOffset;  // bit of the first source pixel in its byte (1-bit rows)
  int32_t dstBitOffset;
  int32_t srcRunOrigin;  // the rectangle's left edge when that side's runs take part, else 0
  int32_t dstRunOrigin;
  Palette* srcPalette;
  Palette* dstPalette;
  RowFunction rowFunction;
  int32_t blendMode;
  uint8_t opacity;
};
static_assert(sizeof(SpanContext) == 40);
static_assert(offsetof(SpanContext, srcPalette) == 20 && offsetof(SpanContext, rowFunction) == 28);
static_assert(offsetof(SpanContext, blendMode) == 32 && offsetof(SpanContext, opacity) == 36);

// The first (bottom) rows of a blit; a row that does not take part is null.
struct SpanRows {
  uint8_t* dst;
  const MaskRow* dstRuns;
  const uint8_t* dstPlane;
  const uint8_t* src;
  const MaskRow* srcRuns;
  const uint8_t* srcPlane;
};

// Fills the context and the first rows; the row function is chosen from the plane rows that
// take part. A pixmap header without pixels gives null pixel rows.
void PrepareSpanContext(SpanContext* context, const GraphicsState* state, SpanRows* rowsOut, const Pixmap* dst,
                        const IntRect* dstRect, const Pixmap* src, const IntRect* srcRect, int32_t flags);
