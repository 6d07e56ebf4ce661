#include "raster/row_convert.h"

#include <cstring>

#include "raster/bit_runs.h"
#include "raster/bit_span.h"
#include "raster/palette.h"
#include "raster/reindex.h"

namespace {

using K = PixelKind;

struct Bgr {
  int32_t b, g, r;
};

// B + 6 G + 3 R; the luminance is a tenth of it.
int32_t LuminanceSum(Bgr c) { return c.b + 6 * c.g + 3 * c.r; }
int32_t Luminance(Bgr c) { return LuminanceSum(c) / 10; }

int32_t Blend(int32_t d, int32_t s, int32_t w) { return (d * (255 - w) + s * w) / 255; }
Bgr Blend(Bgr d, Bgr s, int32_t w) { return {Blend(d.b, s.b, w), Blend(d.g, s.g, w), Blend(d.r, s.r, w)}; }

// Into 1 bit the thresholds differ: grey from 128; B + 6 G + 3 R of a BGR pixel from 1275,
// but of a palette entry (and of a blended colour) from 1280.
constexpr int32_t kGreyWhite = 128;
constexpr int32_t kBgrSumWhite = 1275;
constexpr int32_t kEntrySumWhite = 1280;

// What a source pixel reads as in each destination kind.
template <K S>
struct Source;

template <>
struct Source<K::Mono> {
  const uint8_t* row;
  int32_t bit;
  Source(const uint8_t* r, PixelArg a) : row(r), bit(a.bitOffset) {}
  bool White(int32_t i) const { return GetRowBit(row, bit + i); }
  int32_t Grey(int32_t i) const { return White(i) ? 255 : 0; }
  Bgr Color(int32_t i) const {
    int32_t v = Grey(i);
    return {v, v, v};
  }
  bool MonoBit(int32_t i) const { return White(i); }
};

template <>
struct Source<K::Grey> {
  const uint8_t* row;
  Source(const uint8_t* r, PixelArg) : row(r) {}
  int32_t Grey(int32_t i) const { return row[i]; }
  Bgr Color(int32_t i) const { return {row[i], row[i], row[i]}; }
  bool MonoBit(int32_t i) const { return row[i] >= kGreyWhite; }
};

template <>
struct Source<K::Bgr> {
  const uint8_t* row;
  Source(const uint8_t* r, PixelArg) : row(r) {}
  Bgr Color(int32_t i) const { return {row[3 * i], row[3 * i + 1], row[3 * i + 2]}; }
  int32_t Grey(int32_t i) const { return Luminance(Color(i)); }
  bool MonoBit(int32_t i) const { return LuminanceSum(Color(i)) >= kBgrSumWhite; }
};

template <>
struct Source<K::Indexed> {
  const uint8_t* row;
  const Palette* palette;
  Source(const uint8_t* r, PixelArg a) : row(r), palette(a.palette) {}
  Bgr Color(int32_t i) const {
    PaletteColor c = PaletteEntryColor(palette, row[i]);
    return {c.b, c.g, c.r};
  }
  int32_t Grey(int32_t i) const { return Luminance(Color(i)); }
  bool MonoBit(int32_t i) const { return LuminanceSum(Color(i)) >= kEntrySumWhite; }
};

void WriteBgr(uint8_t* p, Bgr c) {
  p[0] = static_cast<uint8_t>(c.b);
  p[1] = static_cast<uint8_t>(c.g);
  p[2] = static_cast<uint8_t>(c.r);
}
Bgr ReadBgr(const uint8_t* p) { return {p[0], p[1], p[2]}; }

template <K Kind, class Byte>
bool NormalizeSide(Byte*& row, PixelArg& arg) {
  if constexpr (Kind == K::Mono) return NormalizeBitOffset(row, arg.bitOffset);
  return true;
}

template <K D, K S>
void ConvertPixels(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, const uint8_t*, int32_t count) {
  if (count <= 0 || !NormalizeSide<D>(dst, da) || !NormalizeSide<S>(src, sa)) return;
  const Source<S> s(src, sa);
  if constexpr (D == K::Grey) {
    for (int32_t i = 0; i < count; ++i) dst[i] = static_cast<uint8_t>(s.Grey(i));
  } else if constexpr (D == K::Bgr) {
    for (int32_t i = 0; i < count; ++i) WriteBgr(dst + 3 * i, s.Color(i));
  } else if constexpr (D == K::Mono && S == K::Mono) {
    CopyBitRun(dst, da.bitOffset, src, sa.bitOffset, count);
  } else if constexpr (D == K::Mono) {
    BitRowWriter out(dst, da.bitOffset);
    for (int32_t i = 0; i < count; ++i) out.Put(s.MonoBit(i));
  } else if constexpr (S == K::Mono) {
    // The two indices are looked up once per call.
    uint8_t white = static_cast<uint8_t>(NearestPaletteIndex(da.palette, 255, 255, 255));
    uint8_t black = static_cast<uint8_t>(NearestPaletteIndex(da.palette, 0, 0, 0));
    for (int32_t i = 0; i < count; ++i) dst[i] = s.White(i) ? white : black;
  } else {
    if constexpr (S == K::Indexed) {
      if (da.palette == sa.palette) {  // one palette on both sides: the indices themselves
        std::memmove(dst, src, static_cast<size_t>(count));
        return;
      }
    }
    ReIndexer reIndex(da.palette);
    for (int32_t i = 0; i < count; ++i) {
      Bgr c = s.Color(i);
      dst[i] = reIndex(c.r, c.g, c.b);
    }
  }
}

// The converted source is blended in the destination's terms (grey, or the colour of a
// BGR pixel or palette entry); into 1 bit in the source's terms, then thresholded.
template <K D, K S>
void BlendPixels(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, const uint8_t* weights, int32_t count) {
  if (count <= 0 || !NormalizeSide<D>(dst, da) || !NormalizeSide<S>(src, sa)) return;
  const Source<S> s(src, sa);
  if constexpr (D == K::Grey) {
    for (int32_t i = 0; i < count; ++i) dst[i] = static_cast<uint8_t>(Blend(dst[i], s.Grey(i), weights[i]));
  } else if constexpr (D == K::Bgr) {
    for (int32_t i = 0; i < count; ++i) WriteBgr(dst + 3 * i, Blend(ReadBgr(dst + 3 * i), s.Color(i), weights[i]));
  } else if constexpr (D == K::Mono && S == K::Mono) {
    CopyBitRunMasked(dst, da.bitOffset, src, sa.bitOffset, weights, count);
  } else if constexpr (D == K::Mono) {
    BitRowWriter out(dst, da.bitOffset);
    for (int32_t i = 0; i < count; ++i) {
      int32_t old = out.Old() ? 255 : 0;
      if constexpr (S == K::Grey) {
        out.Put(Blend(old, s.Grey(i), weights[i]) >= kGreyWhite);
      } else {
        out.Put(LuminanceSum(Blend(Bgr{old, old, old}, s.Color(i), weights[i])) >= kEntrySumWhite);
      }
    }
  } else {
    ReIndexer reIndex(da.palette);
    for (int32_t i = 0; i < count; ++i) {
      PaletteColor e = PaletteEntryColor(da.palette, dst[i]);
      Bgr c = Blend(Bgr{e.b, e.g, e.r}, s.Color(i), weights[i]);
      dst[i] = reIndex(c.r, c.g, c.b);
    }
  }
}

template <K D, K S>
constexpr RowConverters ConvertersOf() {
  if constexpr (D == S && D != K::Mono && D != K::Indexed) {
    return {nullptr, nullptr};
  } else {
    return {&ConvertPixels<D, S>, &BlendPixels<D, S>};
  }
}

PixelArg NoArg() { return BitArg(0); }

}  // namespace

const RowConverters kRowConverters[kPixelPairCount] = {
#define RELIEVO_PAIR_CONVERTERS(name, d, s, second) ConvertersOf<K::d, K::s>(),
    RELIEVO_PIXEL_PAIRS(RELIEVO_PAIR_CONVERTERS)
#undef RELIEVO_PAIR_CONVERTERS
};

void ConvertMonoToGrey(uint8_t* dst, const uint8_t* src, int32_t srcBit, int32_t count) {
  ConvertPixels<K::Grey, K::Mono>(dst, NoArg(), src, BitArg(srcBit), nullptr, count);
}
void ConvertMonoToBgr(uint8_t* dst, const uint8_t* src, int32_t srcBit, int32_t count) {
  ConvertPixels<K::Bgr, K::Mono>(dst, NoArg(), src, BitArg(srcBit), nullptr, count);
}
void ConvertMonoToIndexed(uint8_t* dst, Palette* palette, const uint8_t* src, int32_t srcBit, int32_t count) {
  ConvertPixels<K::Indexed, K::Mono>(dst, PaletteArg(palette), src, BitArg(srcBit), nullptr, count);
}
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
void ConvertIndexedToMono(uint8_t* dst, int32_t dstBit, const uint8_t* src, Palette* palette, int32_t count) {
  ConvertPixels<K::Mono, K::Indexed>(dst, BitArg(dstBit), src, PaletteArg(palette), nullptr, count);
}
void ConvertIndexedToGrey(uint8_t* dst, const uint8_t* src, Palette* palette, int32_t count) {
  ConvertPixels<K::Grey, K::Indexed>(dst, NoArg(), src, PaletteArg(palette), nullptr, count);
}
void ConvertIndexedToBgr(uint8_t* dst, const uint8_t* src, Palette* palette, int32_t count) {
  ConvertPixels<K::Bgr, K::Indexed>(dst, NoArg(), src, PaletteArg(palette), nullptr, count);
}
void ConvertIndexedToIndexed(uint8_t* dst, Palette* dstPalette, const uint8_t* src, Palette* srcPalette,
                             int32_t count) {
  ConvertPixels<K::Indexed, K::Indexed>(dst, PaletteArg(dstPalette), src, PaletteArg(srcPalette), nullptr, count);
}

void BlendRowMonoFromGrey(uint8_t* dst, int32_t dstBit, const uint8_t* weights, const uint8_t* src, int32_t count) {
  BlendPixels<K::Mono, K::Grey>(dst, BitArg(dstBit), src, NoArg(), weights, count);
}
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
void BlendRowIndexedFromMono(uint8_t* dst, Palette* dstPalette, const uint8_t* weights, const uint8_t* src,
                             int32_t srcBit, int32_t count) {
  BlendPixels<K::Indexed, K::Mono>(dst, PaletteArg(dstPalette), src, BitArg(srcBit), weights, count);
}
void BlendRowBgrFromGrey(uint8_t* dst, const uint8_t* weights, const uint8_t* src, int32_t count) {
  BlendPixels<K::Bgr, K::Grey>(dst, NoArg(), src, NoArg(), weights, count);
}
void BlendRowGreyFromBgr(uint8_t* dst, const uint8_t* weights, const uint8_t* src, int32_t count) {
  BlendPixels<K::Grey, K::Bgr>(dst, NoArg(), src, NoArg(), weights, count);
}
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
void BlendRowIndexedFromBgr(uint8_t* dst, Palette* dstPalette, const uint8_t* weights, const uint8_t* src,
                            int32_t count) {
  BlendPixels<K::Indexed, K::Bgr>(dst, PaletteArg(dstPalette), src, NoArg(), weights, count);
}
