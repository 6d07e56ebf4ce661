// Row converters between the 1-bit, grey, BGR and 8-bit indexed pixel kinds: plain
// converters, and weighted ones that blend the converted source into the destination by
// a weight byte per pixel, blend(d, s) = (d (255 - w) + s w) / 255.
#pragma once

#include <cstdint>

#include "raster/pixel_pairs.h"

struct Palette;

// Plain converters (count pixels).
void ConvertMonoToGrey(uint8_t* dst, const uint8_t* src, int32_t srcBit, int32_t count);
void ConvertMonoToBgr(uint8_t* dst, const uint8_t* src, int32_t srcBit, int32_t count);
void ConvertMonoToIndexed(uint8_t* dst, Palette* palette, const uint8_t* src, int32_t srcBit, int32_t count);
void ConvertGreyToMono(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t count);
void ConvertGreyToBgr(uint8_t* dst, const uint8_t* src, int32_t count);
void ConvertGreyToIndexed(uint8_t* dst, Palette* palette, const uint8_t* src, int32_t count);
void ConvertBgrToMono(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t count);
void ConvertBgrToGrey(uint8_t* dst, const uint8_t* src, int32_t count);
void ConvertBgrToIndexed(uint8_t* dst, Palette* palette, const uint8_t* src, int32_t count);
void ConvertIndexedToMono(uint8_t* dst, int32_t dstBit, const uint8_t* src, Palette* palette, int32_t count);
void ConvertIndexedToGrey(uint8_t* dst, const uint8_t* src, Palette* palette, int32_t count);
void ConvertIndexedToBgr(uint8_t* dst, const uint8_t* src, Palette* palette, int32_t count);
void ConvertIndexedToIndexed(uint8_t* dst, Palette* dstPalette, const uint8_t* src, Palette* srcPalette, int32_t count);

// Weighted converters (weights: one byte per pixel).
void BlendRowMonoFromGrey(uint8_t* dst, int32_t dstBit, const uint8_t* weights, const uint8_t* src, int32_t count);
void BlendRowMonoFromBgr(uint8_t* dst, int32_t dstBit, const uint8_t* weights, const uint8_t* src, int32_t count);
void BlendRowMonoFromIndexed(uint8_t* dst, int32_t dstBit, const uint8_t* weights, const uint8_t* src,
                             Palette* srcPalette, int32_t count);
void BlendRowGreyFromMono(uint8_t* dst, const uint8_t* weights, const uint8_t* src, int32_t srcBit, int32_t count);
void BlendRowBgrFromMono(uint8_t* dst, const uint8_t* weights, const uint8_t* src, int32_t srcBit, int32_t count);
void BlendRowIndexedFromMono(uint8_t* dst, Palette* dstPalette, const uint8_t* weights, const uint8_t* src,
                             int32_t srcBit, int32_t count);
void BlendRowBgrFromGrey(uint8_t* dst, const uint8_t* weights, const uint8_t* src, int32_t count);
void BlendRowGreyFromBgr(uint8_t* dst, const uint8_t* weights, const uint8_t* src, int32_t count);
void BlendRowIndexedFromIndexed(uint8_t* dst, Palette* dstPalette, const uint8_t* weights, const uint8_t* src,
                                Palette* srcPalette, int32_t count);
void BlendRowBgrFromIndexed(uint8_t* dst, const uint8_t* weights, const uint8_t* src, Palette* srcPalette,
                            int32_t count);
void BlendRowGreyFromIndexed(uint8_t* dst, const uint8_t* weights, const uint8_t* src, Palette* srcPalette,
                             int32_t count);
void BlendRowIndexedFromGrey(uint8_t* dst, Palette* dstPalette, const uint8_t* weights, const uint8_t* src,
                             int32_t count);
void BlendRowIndexedFromBgr(uint8_t* dst, Palette* dstPalette, const uint8_t* weights, const uint8_t* src,
                            int32_t count);

// Every converter of a pair in one shape, for the copy engine's tables: the destination
// and source rows with their PixelArg (bit offset or palette), the weights (the weighted
// form only) and the pixel count.
typedef void (*RowConverter)(uint8_t* dst, PixelArg dstArg, const uint8_t* src, PixelArg srcArg, const uint8_t* weights,
                             int32_t count);
struct RowConverters {
  RowConverter plain;     // null for the same-kind grey, BGR and CMYK pairs (compositing kernels)
  RowConverter weighted;  // 1-bit from 1-bit: the weights gate the copy
};
// Indexed by PixelPair.
extern const RowConverters kRowConverters[kPixelPairCount];
