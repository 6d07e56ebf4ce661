// Blit drivers: they walk the rows of one copy between two clipped rectangles (equal size,
// nearest-neighbour scaling or the smoothing path) and hand each destination row with its
// source row and mask rows to a span callback.
#pragma once

#include <cstdint>

#include "raster/int_rect.h"
#include "raster/masks.h"
#include "raster/pixel_pairs.h"
#include "raster/pixmap.h"
#include "raster/span_context.h"

struct GraphicsState;
struct Pixmap;

// Rows point at the rectangle's left pixel (or weight) of the current row; a row that takes
// no part is null. Returns 1 to go on.
typedef int32_t (*SpanCallback)(const SpanContext* context, uint8_t* dstRow, const MaskRow* dstRunRow,
                                const uint8_t* dstPlaneRow, const uint8_t* srcRow, const MaskRow* srcRunRow,
                                const uint8_t* srcPlaneRow);

// second: the member that writes the destination from a converted source row, where the
// pair has one (null otherwise).
typedef int32_t (*BlitDriver)(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                              const IntRect* srcRect, int32_t flags, SpanCallback callback, SpanCallback second);

#define RELIEVO_DECLARE_DRIVER(name, d, s, second)                                                       \
  int32_t Blit##name(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src, \
                     const IntRect* srcRect, int32_t flags, SpanCallback callback, SpanCallback second);
RELIEVO_PIXEL_PAIRS(RELIEVO_DECLARE_DRIVER)
#undef RELIEVO_DECLARE_DRIVER

// Indexed by PixelPair.
extern const BlitDriver kBlitDrivers[kPixelPairCount];

// The equal-size path that every driver shares.
int32_t BlitEqualSize(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                      const IntRect* srcRect, int32_t flags, SpanCallback callback);

// How many destination rows source row sourceIndex fills (0: it is skipped).
int32_t RowRepeatCount(int32_t sourceRows, int32_t destinationRows, int32_t sourceIndex);

// Nearest-neighbour row stretchers: source pixel i is written
// floor((i + 1) D / S) - floor(i D / S) times.
void StretchRow8(uint8_t* dst, const uint8_t* src, int32_t dstCount, int32_t srcCount);
void StretchRow24(uint8_t* dst, const uint8_t* src, int32_t dstCount, int32_t srcCount);
void StretchRow32(uint8_t* dst, const uint8_t* src, int32_t dstCount, int32_t srcCount);
void StretchRow1(uint8_t* dst, const uint8_t* src, int32_t srcBit, int32_t dstCount, int32_t srcCount);

// The pixmaps' layouts and palettes, rectangles inside them and non-empty, and the masks
// that the flags bring in: every row, run and weight that the blit may touch exists.
bool BlitInputsAreSound(const Pixmap* dst, const IntRect* dstRect, const Pixmap* src, const IntRect* srcRect,
                        int32_t flags);

// The dispatchers' common part: checks the pixmaps, rectangles, palettes and the masks
// that the flags bring in, chooses the pair's driver and runs it with the family's member
// (and second member). 0 for a refused pair or bad input.
int32_t RunBlitFamily(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                      const IntRect* srcRect, int32_t flags, const SpanCallback family[kPixelPairCount]);

// What a scaled copy prepares: a header without pixels that describes its converted rows
// (of the kind, the destination's size, the source's palette for an indexed kind), context
// A for the destination from those rows (the one its callback gets, source bit offset 0) and
// context B for them from the source, which gives the source's first row and bit offset.
struct ScaledCopy {
  Pixmap scratch;
  SpanContext contextA, contextB;
  SpanRows rowsA, rowsB;
};
// False when a source mask takes part: masked scaling is not offered.
bool PrepareScaledCopy(ScaledCopy* copy, PixelKind kind, const GraphicsState* state, const Pixmap* dst,
                       const IntRect* dstRect, const Pixmap* src, const IntRect* srcRect, int32_t flags);

// The work blocks of one scaled copy, all freed together.
class ScratchBlocks {
 public:
  ScratchBlocks() = default;
  ScratchBlocks(const ScratchBlocks&) = delete;
  ScratchBlocks& operator=(const ScratchBlocks&) = delete;
  ~ScratchBlocks();
  // A block of at least bytes (null when it cannot be had).
  uint8_t* Take(uint64_t bytes);

 private:
  void* blocks_[6] = {};
  int32_t count_ = 0;
};

// Moves a blit's rows up by one row; null rows stay null.
struct RowStepper {
  int32_t dstRowBytes = 0, srcRowBytes = 0, dstPlaneRowBytes = 0, srcPlaneRowBytes = 0;
  RowStepper(const Pixmap* dst, const Pixmap* src);
};
template <class Row>
inline void StepRow(Row*& row, int32_t bytes) {
  if (row) row += bytes;
}
inline void StepRunRow(const MaskRow*& row) {
  if (row) row = NextMaskRow(row);
}
