#include "composite/select_row_function.h"

#include "composite/row_kernels.h"
#include "raster/bit_runs.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"
#include "raster/row_convert.h"

void EmptyRowFunction(uint8_t*, PixelArg, const uint8_t*, PixelArg, const uint8_t*, const uint8_t*, uint32_t, int32_t,
                      int32_t) {}

namespace {

using P = PixelPair;

// Converting entries: they drop the opacity and the blend mode and forward to the pair's
// row converter; the weighted ones read weight row A only.
template <P Pair>
void ConvertRow(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, const uint8_t*, const uint8_t*, uint32_t,
                int32_t count, int32_t) {
  kRowConverters[static_cast<int32_t>(Pair)].plain(dst, da, src, sa, nullptr, count);
}
template <P Pair>
void ConvertRowWeighted(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, const uint8_t* a, const uint8_t*,
                        uint32_t, int32_t count, int32_t) {
  kRowConverters[static_cast<int32_t>(Pair)].weighted(dst, da, src, sa, a, count);
}

// Two weights gate: a pixel is copied where both are non-zero.
void CopyMonoRowTwoMasks(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, const uint8_t* a, const uint8_t* b,
                         uint32_t, int32_t count, int32_t) {
  CopyBitRunTwoMasks(dst, da.bitOffset, src, sa.bitOffset, a, b, count);
}
void CopyIndexedRowTwoMasks(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, const uint8_t* a,
                            const uint8_t* b, uint32_t, int32_t count, int32_t) {
  for (int32_t i = 0; i < count;) {
    if (a[i] == 0 || b[i] == 0) {
      ++i;
      continue;
    }
    int32_t start = i;
    while (i < count && a[i] != 0 && b[i] != 0) ++i;
    ConvertIndexedToIndexed(dst + start, da.palette, src + start, sa.palette, i - start);
  }
}

// Tier order: none, mask, opacity, mask x opacity, two masks, two masks x opacity. A
// converting pair ignores the opacity, so tiers 2 and 3 convert as tiers 0 and 1 do; with
// two weight rows, the 1-bit and indexed copies gate by both, the others weight by row A
// (the source plane) as tier 1 does.
template <P Pair>
constexpr RowFunction kConverting[kWeightTierCount] = {ConvertRow<Pair>,         ConvertRowWeighted<Pair>,
                                                       ConvertRow<Pair>,         ConvertRowWeighted<Pair>,
                                                       ConvertRowWeighted<Pair>, ConvertRowWeighted<Pair>};
constexpr RowFunction kMonoFromMono[kWeightTierCount] = {
    ConvertRow<P::MonoFromMono>, ConvertRowWeighted<P::MonoFromMono>,
    ConvertRow<P::MonoFromMono>, ConvertRowWeighted<P::MonoFromMono>,
    CopyMonoRowTwoMasks,         CopyMonoRowTwoMasks};
constexpr RowFunction kIndexedFromIndexed[kWeightTierCount] = {ConvertRow<P::IndexedFromIndexed>,
                                                               ConvertRowWeighted<P::IndexedFromIndexed>,
                                                               ConvertRow<P::IndexedFromIndexed>,
                                                               ConvertRowWeighted<P::IndexedFromIndexed>,
                                                               CopyIndexedRowTwoMasks,
                                                               CopyIndexedRowTwoMasks};
// CMYK with another type: the transfer dispatchers refuse these pairs before any span.
constexpr RowFunction kIdle[kWeightTierCount] = {EmptyRowFunction, EmptyRowFunction, EmptyRowFunction,
                                                 EmptyRowFunction, EmptyRowFunction, EmptyRowFunction};

}  // namespace

// Source across, destination down within each source. The same-type kernel tables belong
// to the compositing kernels.
const RowFunction* const kRowFunctionGrid[kGridTypeCount][kGridTypeCount] = {
    //        mono                          grey                              BGR                              CMYK
    //        indexed
    /* BGR */ {kConverting<P::MonoFromBgr>, kConverting<P::GreyFromBgr>, kBgrRowKernels, kIdle,
               kConverting<P::IndexedFromBgr>},
    /* grey */
    {kConverting<P::MonoFromGrey>, kGreyRowKernels, kConverting<P::BgrFromGrey>, kIdle,
     kConverting<P::IndexedFromGrey>},
    /* mono */
    {kMonoFromMono, kConverting<P::GreyFromMono>, kConverting<P::BgrFromMono>, kIdle, kConverting<P::IndexedFromMono>},
    /* CMYK */ {kIdle, kIdle, kIdle, kCmykRowKernels, kIdle},
    /* indexed */
    {kConverting<P::MonoFromIndexed>, kConverting<P::GreyFromIndexed>, kConverting<P::BgrFromIndexed>, kIdle,
     kIndexedFromIndexed},
};

int32_t GridSourceIndex(PixelKind kind) {
  switch (kind) {
    case PixelKind::Bgr: return 0;
    case PixelKind::Grey: return 1;
    case PixelKind::Mono: return 2;
    case PixelKind::Cmyk: return 3;
    case PixelKind::Indexed: return 4;
  }
  return -1;
}

int32_t GridDestinationIndex(PixelKind kind) {
  switch (kind) {
    case PixelKind::Mono: return 0;
    case PixelKind::Grey: return 1;
    case PixelKind::Bgr: return 2;
    case PixelKind::Cmyk: return 3;
    case PixelKind::Indexed: return 4;
  }
  return -1;
}

RowFunction SelectRowFunction(const GraphicsState* state, const Pixmap* dst, const uint8_t* dstWeightRow,
                              const Pixmap* src, const uint8_t* srcWeightRow) {
  if (!dst) return EmptyRowFunction;
  if (!src) src = dst;
  uint32_t opacity = state ? static_cast<uint32_t>(GetOpacity(state)) & 0xFF : 255;
  WeightTier tier = ChooseWeightTier(dstWeightRow != nullptr, srcWeightRow != nullptr, opacity);
  int32_t d = PixelKindOf(dst), s = PixelKindOf(src);
  if (d < 0 || s < 0) return EmptyRowFunction;
  return kRowFunctionGrid[GridSourceIndex(static_cast<PixelKind>(s))][GridDestinationIndex(static_cast<PixelKind>(d))]
                         [tier];
}
