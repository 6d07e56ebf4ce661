#include "composite/select_row_function.h"

#include "composite/composite_rows.h"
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
// No pair (CMYK with another type): the transfer dispatchers refuse these before any span.
constexpr RowFunction kNoPairTable[kWeightTierCount] = {EmptyRowFunction, EmptyRowFunction, EmptyRowFunction,
                                                        EmptyRowFunction, EmptyRowFunction, EmptyRowFunction};

struct PairRowFunctions {
  PixelPair pair;
  const RowFunction* tiers;  // kWeightTierCount entries, in WeightTier order
};

// The tier table of every supported pair, one row each in the pair table's order; the
// same-type kernel tables belong to the compositing kernels.
constexpr PairRowFunctions kPairRowFunctions[kPixelPairCount] = {
    {P::MonoFromMono, kMonoFromMono},
    {P::GreyFromMono, kConverting<P::GreyFromMono>},
    {P::BgrFromMono, kConverting<P::BgrFromMono>},
    {P::IndexedFromMono, kConverting<P::IndexedFromMono>},
    {P::MonoFromGrey, kConverting<P::MonoFromGrey>},
    {P::GreyFromGrey, kGreyRowKernels},
    {P::BgrFromGrey, kConverting<P::BgrFromGrey>},
    {P::IndexedFromGrey, kConverting<P::IndexedFromGrey>},
    {P::MonoFromBgr, kConverting<P::MonoFromBgr>},
    {P::GreyFromBgr, kConverting<P::GreyFromBgr>},
    {P::BgrFromBgr, kBgrRowKernels},
    {P::IndexedFromBgr, kConverting<P::IndexedFromBgr>},
    {P::MonoFromIndexed, kConverting<P::MonoFromIndexed>},
    {P::GreyFromIndexed, kConverting<P::GreyFromIndexed>},
    {P::BgrFromIndexed, kConverting<P::BgrFromIndexed>},
    {P::IndexedFromIndexed, kIndexedFromIndexed},
    {P::CmykFromCmyk, kCmykRowKernels},
};

constexpr bool RowsFollowThePairTable() {
  for (int32_t i = 0; i < kPixelPairCount; ++i) {
    if (kPairRowFunctions[i].pair != static_cast<P>(i)) return false;
  }
  return true;
}
static_assert(RowsFollowThePairTable());

const RowFunction* PairRowFunctionTable(PixelPair pair) {
  int32_t i = static_cast<int32_t>(pair);
  return i >= 0 && i < kPixelPairCount ? kPairRowFunctions[i].tiers : kNoPairTable;
}

}  // namespace

RowFunction SelectRowFunction(const GraphicsState* state, const Pixmap* dst, const uint8_t* dstWeightRow,
                              const Pixmap* src, const uint8_t* srcWeightRow) {
  if (!dst) return EmptyRowFunction;
  if (!src) src = dst;
  uint32_t opacity = state ? static_cast<uint32_t>(GetOpacity(state)) & 0xFF : 255;
  WeightTier tier = ChooseWeightTier(dstWeightRow != nullptr, srcWeightRow != nullptr, opacity);
  return PairRowFunctionTable(ChoosePixelPair(dst, src))[tier];
}
