/*
 * Converts a row of pixels from one kind to another, or blends it into the destination by weights.
 * The templates ConvertPixels and BlendPixels do the work, choosing the loop for the two kinds at
 * compile time; apart from direct copies of bits or indices, they read through PixelSource and
 * write through PixelDest or BitRowWriter. They are reached either through the kRowConverters
 * table, with a ready PixelArg for each side, or through the named functions, which wrap a bit
 * offset or palette into a PixelArg first.
 */
#include "raster/row_convert.h"

#include <cstring>

#include "raster/bit_runs.h"
#include "raster/pixel_traits.h"

namespace {

using K = PixelKind;

// The weights parameter is unnamed because the plain form ignores it; it is there so that both
// forms fit the RowConverter type.
template <K D, K S>
void ConvertPixels(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, const uint8_t*, int32_t count) {
  // Both sides are normalized before PixelSource is built, since it takes the adjusted pointer and
  // argument. A count of zero or less, or a side that NormalizeSide rejects, leaves the row
  // unwritten.
  if (count <= 0 || !NormalizeSide<D>(dst, da) || !NormalizeSide<S>(src, sa)) return;
  const PixelSource<S> s(src, sa);
  if constexpr (D == K::Mono && S == K::Mono) {
    CopyBitRun(dst, da.bitOffset, src, sa.bitOffset, count);
  } else if constexpr (D == K::Mono) {
    BitRowWriter out(dst, da.bitOffset);
    for (int32_t i = 0; i < count; ++i) out.Put(s.MonoBit(i));
  } else if constexpr (D == K::Indexed && S == K::Mono) {
    // The two indices are looked up once per call.
    const uint8_t white = static_cast<uint8_t>(NearestPaletteIndex(da.palette, 255, 255, 255));
    const uint8_t black = static_cast<uint8_t>(NearestPaletteIndex(da.palette, 0, 0, 0));
    // With the 256-grey palette, for example, set bits become 255 and clear bits 0.
    for (int32_t i = 0; i < count; ++i) dst[i] = s.White(i) ? white : black;
  } else {
    if constexpr (D == K::Indexed && S == K::Indexed) {
      // The test compares pointers, so two palettes with equal entries still go through colours.
      // Copying keeps duplicates apart: in the fixed 236-colour palette entries 215 and 235 are
      // both white, and 235 stays 235, while GetFixedPaletteIndex answers 215 for white. memmove
      // allows the rows to overlap.
      if (da.palette == sa.palette) {  // one palette on both sides: the indices themselves
        std::memmove(dst, src, static_cast<size_t>(count));
        return;
      }
    }
    PixelDest<D> d(dst, da);
    // A grey destination asks the source for one grey value per pixel; the other kinds need the
    // full colour.
    if constexpr (D == K::Grey) {
      for (int32_t i = 0; i < count; ++i) d.Put(i, s.Grey(i));
    } else {
      for (int32_t i = 0; i < count; ++i) d.Put(i, s.Color(i));
    }
  }
}

// The converted source is blended in the destination's terms (grey, or the colour of a
// BGR pixel or palette entry); into 1 bit in the source's terms, then thresholded.
template <K D, K S>
void BlendPixels(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, const uint8_t* weights, int32_t count) {
  // The same entry checks as in ConvertPixels; weights is not checked and must hold count bytes.
  if (count <= 0 || !NormalizeSide<D>(dst, da) || !NormalizeSide<S>(src, sa)) return;
  const PixelSource<S> s(src, sa);
  if constexpr (D == K::Mono && S == K::Mono) {
    CopyBitRunMasked(dst, da.bitOffset, src, sa.bitOffset, weights, count);
  } else if constexpr (D == K::Mono) {
    BitRowWriter out(dst, da.bitOffset);
    for (int32_t i = 0; i < count; ++i) {
      // The old bit takes part in the blend as full black or full white.
      const int32_t old = out.Old() ? kByteMax : 0;
      // A grey source needs only one blended value and a grey threshold. Other sources are blended
      // per channel first, and the weighted channel sum is then compared with a limit on its own
      // scale.
      if constexpr (S == K::Grey) {
        out.Put(BlendByte(old, s.Grey(i), weights[i]) >= kGreyWhite);
      } else {
        out.Put(LuminanceSum(BlendColor(BgrColor{old, old, old}, s.Color(i), weights[i])) >= kEntrySumWhite);
      }
    }
  } else {
    PixelDest<D> d(dst, da);
    if constexpr (D == K::Grey) {
      // Grey 100 under source 200 with weight 51 gives (100 x 204 + 200 x 51) / 255 = 120. Weight
      // 0 keeps the old value and 255 takes the source's.
      for (int32_t i = 0; i < count; ++i) d.Put(i, BlendByte(d.Grey(i), s.Grey(i), weights[i]));
    } else {
      for (int32_t i = 0; i < count; ++i) d.Put(i, BlendColor(d.Color(i), s.Color(i), weights[i]));
    }
  }
}

template <K D, K S>
constexpr RowConverters ConvertersOf() {
  // Pairs of one kind with neither bit offset nor palette get no converters, so code that calls
  // through the table must test for null. 1-bit pairs stay because their offsets may differ,
  // indexed pairs because their palettes may.
  if constexpr (D == S && D != K::Mono && D != K::Indexed) {
    return {nullptr, nullptr};
  } else {
    return {&ConvertPixels<D, S>, &BlendPixels<D, S>};
  }
}

// The argument for a side that has neither a bit offset nor a palette, such as grey or BGR.
PixelArg NoArg() { return BitArg(0); }

}  // namespace

// The entries follow RELIEVO_PIXEL_PAIRS, the same list that orders the raster operation tables,
// so a pair has the same position in all of them.
const RowConverters kRowConverters[kPixelPairCount] = {
#define RELIEVO_PAIR_CONVERTERS(name, d, s, second) ConvertersOf<K::d, K::s>(),
    RELIEVO_PIXEL_PAIRS(RELIEVO_PAIR_CONVERTERS)
#undef RELIEVO_PAIR_CONVERTERS
};

// The plain wrappers pass null weights, which ConvertPixels never reads.
void ConvertMonoToGrey(uint8_t* dst, const uint8_t* src, int32_t srcBit, int32_t count) {
  ConvertPixels<K::Grey, K::Mono>(dst, NoArg(), src, BitArg(srcBit), nullptr, count);
}
void ConvertMonoToBgr(uint8_t* dst, const uint8_t* src, int32_t srcBit, int32_t count) {
  ConvertPixels<K::Bgr, K::Mono>(dst, NoArg(), src, BitArg(srcBit), nullptr, count);
}
void ConvertMonoToIndexed(uint8_t* dst, Palette* palette, const uint8_t* src, int32_t srcBit, int32_t count) {
  ConvertPixels<K::Indexed, K::Mono>(dst, PaletteArg(palette), src, BitArg(srcBit), nullptr, count);
}
// Only the 1-bit side carries an offset; the grey source starts at its first byte.
void ConvertGreyToMono(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t count) {
  ConvertPixels<K::Mono, K::Grey>(dst, BitArg(dstBit), src, NoArg(), nullptr, count);
}
void ConvertGreyToBgr(uint8_t* dst, const uint8_t* src, int32_t count) {
  ConvertPixels<K::Bgr, K::Grey>(dst, NoArg(), src, NoArg(), nullptr, count);
}
void ConvertGreyToIndexed(uint8_t* dst, Palette* palette, const uint8_t* src, int32_t count) {
  ConvertPixels<K::Indexed, K::Grey>(dst, PaletteArg(palette), src, NoArg(), nullptr, count);
}
void ConvertBgrToMono(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t count) {
  ConvertPixels<K::Mono, K::Bgr>(dst, BitArg(dstBit), src, NoArg(), nullptr, count);
}
void ConvertBgrToGrey(uint8_t* dst, const uint8_t* src, int32_t count) {
  ConvertPixels<K::Grey, K::Bgr>(dst, NoArg(), src, NoArg(), nullptr, count);
}
void ConvertBgrToIndexed(uint8_t* dst, Palette* palette, const uint8_t* src, int32_t count) {
  ConvertPixels<K::Indexed, K::Bgr>(dst, PaletteArg(palette), src, NoArg(), nullptr, count);
}
// The palette belongs to the source here: it gives each index its colour, from which the bit is
// decided.
void ConvertIndexedToMono(uint8_t* dst, int32_t dstBit, const uint8_t* src, Palette* palette, int32_t count) {
  ConvertPixels<K::Mono, K::Indexed>(dst, BitArg(dstBit), src, PaletteArg(palette), nullptr, count);
}
void ConvertIndexedToGrey(uint8_t* dst, const uint8_t* src, Palette* palette, int32_t count) {
  ConvertPixels<K::Grey, K::Indexed>(dst, NoArg(), src, PaletteArg(palette), nullptr, count);
}
void ConvertIndexedToBgr(uint8_t* dst, const uint8_t* src, Palette* palette, int32_t count) {
  ConvertPixels<K::Bgr, K::Indexed>(dst, NoArg(), src, PaletteArg(palette), nullptr, count);
}
// Passing one palette for both sides selects the direct copy of the indices.
void ConvertIndexedToIndexed(uint8_t* dst, Palette* dstPalette, const uint8_t* src, Palette* srcPalette,
                             int32_t count) {
  ConvertPixels<K::Indexed, K::Indexed>(dst, PaletteArg(dstPalette), src, PaletteArg(srcPalette), nullptr, count);
}

// In the named blend functions the weights come before the source, but BlendPixels takes them
// after it. Both are const uint8_t pointers, so the compiler will not notice a swap.
void BlendRowMonoFromGrey(uint8_t* dst, int32_t dstBit, const uint8_t* weights, const uint8_t* src, int32_t count) {
  BlendPixels<K::Mono, K::Grey>(dst, BitArg(dstBit), src, NoArg(), weights, count);
}
// The old bit is blended with the source's colour, and only the result is thresholded, so a
// partial weight can flip the bit or leave it.
void BlendRowMonoFromBgr(uint8_t* dst, int32_t dstBit, const uint8_t* weights, const uint8_t* src, int32_t count) {
  BlendPixels<K::Mono, K::Bgr>(dst, BitArg(dstBit), src, NoArg(), weights, count);
}
void BlendRowMonoFromIndexed(uint8_t* dst, int32_t dstBit, const uint8_t* weights, const uint8_t* src,
                             Palette* srcPalette, int32_t count) {
  BlendPixels<K::Mono, K::Indexed>(dst, BitArg(dstBit), src, PaletteArg(srcPalette), weights, count);
}
void BlendRowGreyFromMono(uint8_t* dst, const uint8_t* weights, const uint8_t* src, int32_t srcBit, int32_t count) {
  BlendPixels<K::Grey, K::Mono>(dst, NoArg(), src, BitArg(srcBit), weights, count);
}
void BlendRowBgrFromMono(uint8_t* dst, const uint8_t* weights, const uint8_t* src, int32_t srcBit, int32_t count) {
  BlendPixels<K::Bgr, K::Mono>(dst, NoArg(), src, BitArg(srcBit), weights, count);
}
// Unlike in ConvertMonoToIndexed, two lookups are not enough: each result also depends on the old
// destination colour and its weight.
void BlendRowIndexedFromMono(uint8_t* dst, Palette* dstPalette, const uint8_t* weights, const uint8_t* src,
                             int32_t srcBit, int32_t count) {
  BlendPixels<K::Indexed, K::Mono>(dst, PaletteArg(dstPalette), src, BitArg(srcBit), weights, count);
}
void BlendRowBgrFromGrey(uint8_t* dst, const uint8_t* weights, const uint8_t* src, int32_t count) {
  BlendPixels<K::Bgr, K::Grey>(dst, NoArg(), src, NoArg(), weights, count);
}
// The source is reduced to grey before blending, so one blend per pixel is enough;
// BlendRowBgrFromGrey blends three channels.
void BlendRowGreyFromBgr(uint8_t* dst, const uint8_t* weights, const uint8_t* src, int32_t count) {
  BlendPixels<K::Grey, K::Bgr>(dst, NoArg(), src, NoArg(), weights, count);
}
// One shared palette gives no shortcut here, because colours are blended, not indices. Black
// blended with white at weight 100 gives grey 100, which must then be matched to a palette entry.
void BlendRowIndexedFromIndexed(uint8_t* dst, Palette* dstPalette, const uint8_t* weights, const uint8_t* src,
                                Palette* srcPalette, int32_t count) {
  BlendPixels<K::Indexed, K::Indexed>(dst, PaletteArg(dstPalette), src, PaletteArg(srcPalette), weights, count);
}
void BlendRowBgrFromIndexed(uint8_t* dst, const uint8_t* weights, const uint8_t* src, Palette* srcPalette,
                            int32_t count) {
  BlendPixels<K::Bgr, K::Indexed>(dst, NoArg(), src, PaletteArg(srcPalette), weights, count);
}
void BlendRowGreyFromIndexed(uint8_t* dst, const uint8_t* weights, const uint8_t* src, Palette* srcPalette,
                             int32_t count) {
  BlendPixels<K::Grey, K::Indexed>(dst, NoArg(), src, PaletteArg(srcPalette), weights, count);
}
void BlendRowIndexedFromGrey(uint8_t* dst, Palette* dstPalette, const uint8_t* weights, const uint8_t* src,
                             int32_t count) {
  BlendPixels<K::Indexed, K::Grey>(dst, PaletteArg(dstPalette), src, NoArg(), weights, count);
}
// The destination palette is used twice per pixel: to read the old colour and to find an index for
// the blended one.
void BlendRowIndexedFromBgr(uint8_t* dst, Palette* dstPalette, const uint8_t* weights, const uint8_t* src,
                            int32_t count) {
  BlendPixels<K::Indexed, K::Bgr>(dst, PaletteArg(dstPalette), src, NoArg(), weights, count);
}
