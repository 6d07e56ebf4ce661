/*
 * Turns a blit's two pixmaps and rectangles into the starting row pointers, bit offsets, run
 * origins and palettes that the span walks work from. Both sides go through the same helper, which
 * starts at the rectangle's bottom row and left edge. The row function is picked last, because the
 * choice takes the plane rows found for both sides.
 */
#include "raster/span_context.h"

#include "composite/select_row_function.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"

namespace {

// One side's first rows: pixel row, run row and plane row (null where they take no part).
void PrepareSide(const Pixmap* pixmap, const IntRect* rect, bool runs, bool plane, int32_t* bitOffsetOut,
                 int32_t* runOriginOut, const uint8_t** rowOut, const MaskRow** runRowOut,
                 const uint8_t** planeRowOut) {
  *bitOffsetOut = static_cast<int32_t>((static_cast<int64_t>(pixmap->bitsPerPixel) * rect->left) % 8);
  *rowOut = pixmap->pixels ? GetPixelAddress(pixmap, rect->left, rect->bottom) : nullptr;
  *runRowOut = nullptr;
  // The origin is written only when run rows are found; otherwise the zero set by
  // PrepareSpanContext stays.
  if (runs && pixmap->maskRuns && pixmap->maskRuns->rows) {
    *runRowOut = GetMaskRow(pixmap->maskRuns, rect->bottom);
    *runOriginOut = rect->left;
  }
  const MaskPlane* p = pixmap->maskPlane;
  *planeRowOut =
      plane && p && p->base ? p->base + static_cast<ptrdiff_t>(rect->bottom) * p->rowBytes + rect->left : nullptr;
}

}  // namespace

void PrepareSpanContext(SpanContext* context, const GraphicsState* state, SpanRows* rowsOut, const Pixmap* dst,
                        const IntRect* dstRect, const Pixmap* src, const IntRect* srcRect, int32_t flags) {
  context->pixelCount = 0;
  context->srcBitOffset = context->dstBitOffset = 0;
  context->srcRunOrigin = context->dstRunOrigin = 0;
  context->srcPalette = context->dstPalette = nullptr;
  *rowsOut = SpanRows{};
  if (dst) {
    context->dstPalette = dst->palette;
    // Both edges are inclusive: left 10 and right 19 give 10 pixels.
    context->pixelCount = dstRect->right < dstRect->left ? 0 : dstRect->right - dstRect->left + 1;
    const uint8_t* row;
    // On a 1-bit pixmap, left 13 moves the row pointer on by 1 byte and leaves bit offset 5.
    PrepareSide(dst, dstRect, flags & kSpanDstRuns, flags & kSpanDstPlane, &context->dstBitOffset,
                &context->dstRunOrigin, &row, &rowsOut->dstRuns, &rowsOut->dstPlane);
    rowsOut->dst = const_cast<uint8_t*>(row);
  }
  if (src) {
    context->srcPalette = src->palette;
    PrepareSide(src, srcRect, flags & kSpanSrcRuns, flags & kSpanSrcPlane, &context->srcBitOffset,
                &context->srcRunOrigin, &rowsOut->src, &rowsOut->srcRuns, &rowsOut->srcPlane);
  }
  // Without a state the blit runs in mode 0 at full opacity.
  context->blendMode = state ? GetBlendMode(state) : 0;
  context->opacity = static_cast<uint8_t>(state ? GetOpacity(state) : 255);
  context->rowFunction = SelectRowFunction(state, dst, rowsOut->dstPlane, src, rowsOut->srcPlane);
}
