#include "raster/raster_ops.h"

#include <algorithm>

#include "raster/bit_span.h"
#include "raster/palette.h"
#include "raster/reindex.h"
#include "raster/span_walk.h"

namespace {

using K = PixelKind;

// Each operation on 8-bit values (d the destination, s the source in its terms); how a
// value becomes a bit in a 1-bit destination; and the source bit under which a member
// with a 1-bit source leaves a pixel alone (-1: none).
struct OpInvert {
  static uint8_t Byte(uint8_t, uint8_t s) { return static_cast<uint8_t>(~s); }
  static bool FromValue(bool, int32_t v) { return v <= 128; }
  static constexpr int32_t kIdleBit = -1;
};
struct OpAnd {
  static uint8_t Byte(uint8_t d, uint8_t s) { return d & s; }
  static bool FromValue(bool d, int32_t v) { return d && v >= 128; }
  static constexpr int32_t kIdleBit = 1;
};
struct OpOr {
  static uint8_t Byte(uint8_t d, uint8_t s) { return d | s; }
  static bool FromValue(bool d, int32_t v) { return d || v >= 128; }
  static constexpr int32_t kIdleBit = 0;
};
struct OpXor {
  static uint8_t Byte(uint8_t d, uint8_t s) { return d ^ s; }
  static bool FromValue(bool d, int32_t v) { return d != (v >= 128); }
  static constexpr int32_t kIdleBit = 0;
};
struct OpAndNot {
  static uint8_t Byte(uint8_t d, uint8_t s) { return static_cast<uint8_t>(d & ~s); }
  static bool FromValue(bool d, int32_t v) { return d && v < 128; }
  static constexpr int32_t kIdleBit = 0;
};

struct Rgb {
  int32_t r, g, b;
};

int32_t Luminance(Rgb c) { return (c.b + 6 * c.g + 3 * c.r) / 10; }

// Combines count bits of src into dst by the operation on whole bytes, keeping the
// destination's other bits; reads no source byte outside the run, allocates nothing.
template <class Op>
void CombineBitRun(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t srcBit, int32_t count) {
  if (count <= 0 || !NormalizeBitOffset(dst, dstBit) || !NormalizeBitOffset(src, srcBit)) return;
  const int32_t lastSrcByte = (srcBit + count - 1) >> 3;
  const int32_t end = dstBit + count;
  for (int32_t pos = dstBit; pos < end;) {
    const int32_t offset = pos & 7, n = std::min(8 - offset, end - pos);
    const int32_t srcPos = srcBit + (pos - dstBit);
    if (offset == 0 && (srcPos & 7) == 0 && n == 8) {
      // Both sides on a byte boundary: whole bytes as bytes.
      const int32_t bytes = (end - pos) >> 3;
      uint8_t* d = dst + (pos >> 3);
      const uint8_t* s = src + (srcPos >> 3);
      for (int32_t i = 0; i < bytes; ++i) d[i] = Op::Byte(d[i], s[i]);
      pos += bytes * 8;
      continue;
    }
    const uint8_t mask = BitRangeMask(offset, n);
    const uint8_t bits = static_cast<uint8_t>(FetchBits8(src, srcPos, lastSrcByte) >> offset);
    uint8_t& d = dst[pos >> 3];
    d = static_cast<uint8_t>((d & ~mask) | (Op::Byte(d, bits) & mask));
    pos += n;
  }
}

// Source pixel i in the destination's terms: a colour, or for a 1-bit source its bit.
template <K S>
struct OpSource {
  const uint8_t* row;
  PixelArg arg;
  Rgb Color(int32_t i) const {
    if constexpr (S == K::Grey) {
      return {row[i], row[i], row[i]};
    } else if constexpr (S == K::Bgr) {
      return {row[3 * i + 2], row[3 * i + 1], row[3 * i]};
    } else if constexpr (S == K::Indexed) {
      PaletteColor e = PaletteEntryColor(arg.palette, row[i]);
      return {e.r, e.g, e.b};
    } else {
      int32_t v = Bit(i) ? 255 : 0;
      return {v, v, v};
    }
  }
  bool Bit(int32_t i) const { return GetRowBit(row, arg.bitOffset + i); }
  int32_t Value(int32_t i) const {
    if constexpr (S == K::Grey) {
      return row[i];
    } else {
      return Luminance(Color(i));
    }
  }
};

template <class Op>
Rgb Apply(Rgb d, Rgb s) {
  return {Op::Byte(static_cast<uint8_t>(d.r), static_cast<uint8_t>(s.r)),
          Op::Byte(static_cast<uint8_t>(d.g), static_cast<uint8_t>(s.g)),
          Op::Byte(static_cast<uint8_t>(d.b), static_cast<uint8_t>(s.b))};
}

// One member's work over count pixels; both rows at the span's first pixel.
template <class Op, K D, K S>
void RasterOpRow(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, int32_t count) {
  if (count <= 0) return;
  const OpSource<S> s{src, sa};
  // A 1-bit source leaves the pixels under its idle bit alone.
  auto idle = [&](int32_t i) {
    if constexpr (S == K::Mono) {
      return Op::kIdleBit >= 0 && s.Bit(i) == (Op::kIdleBit == 1);
    } else {
      return false;
    }
  };
  if constexpr (D == K::Mono && S == K::Mono) {
    CombineBitRun<Op>(dst, da.bitOffset, src, sa.bitOffset, count);
  } else if constexpr (D == K::Mono) {
    BitRowWriter out(dst, da.bitOffset);
    for (int32_t i = 0; i < count; ++i) out.Put(Op::FromValue(out.Old(), s.Value(i)));
  } else if constexpr (D == S && D != K::Indexed) {
    const int32_t n = count * PixelBytes(D);
    for (int32_t i = 0; i < n; ++i) dst[i] = Op::Byte(dst[i], src[i]);
  } else if constexpr (D == K::Grey) {
    for (int32_t i = 0; i < count; ++i) {
      if (idle(i)) continue;
      Rgb c = s.Color(i);
      uint8_t g = dst[i];
      dst[i] = static_cast<uint8_t>((Op::Byte(g, static_cast<uint8_t>(c.b)) + 6 * Op::Byte(g, static_cast<uint8_t>(c.g)) +
                                     3 * Op::Byte(g, static_cast<uint8_t>(c.r))) /
                                    10);
    }
  } else if constexpr (D == K::Bgr) {
    for (int32_t i = 0; i < count; ++i) {
      if (idle(i)) continue;
      uint8_t* p = dst + 3 * i;
      Rgb c = Apply<Op>(Rgb{p[2], p[1], p[0]}, s.Color(i));
      p[0] = static_cast<uint8_t>(c.b);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.r);
    }
  } else if constexpr (D == K::Indexed) {
    ReIndexer reIndex(da.palette);
    for (int32_t i = 0; i < count; ++i) {
      if (idle(i)) continue;
      PaletteColor e = PaletteEntryColor(da.palette, dst[i]);
      Rgb c = Apply<Op>(Rgb{e.r, e.g, e.b}, s.Color(i));
      dst[i] = reIndex(c.r, c.g, c.b);
    }
  }
}

template <class Op, K D, K S>
int32_t RasterOpSpan(const SpanContext* c, uint8_t* dstRow, const MaskRow* dstRuns, const uint8_t*,
                     const uint8_t* srcRow, const MaskRow*, const uint8_t*) {
  ForEachDestinationSpan(c, dstRuns, [&](int32_t k, int32_t m) {
    RasterOpRow<Op, D, S>(PixelAt<D>(dstRow, c->dstBitOffset, k), ArgAt<D>(c->dstBitOffset, c->dstPalette, k),
                          PixelAt<S>(srcRow, c->srcBitOffset, k), ArgAt<S>(c->srcBitOffset, c->srcPalette, k), m);
  });
  return 1;
}

#define RELIEVO_OP_MEMBER(name, d, s, second) &RasterOpSpan<Op, K::d, K::s>,
template <class Op>
constexpr SpanCallback kRasterOpMembers[kPixelPairCount] = {RELIEVO_PIXEL_PAIRS(RELIEVO_OP_MEMBER)};
#undef RELIEVO_OP_MEMBER

}  // namespace

int32_t BlitInvert(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                   const IntRect* srcRect, int32_t flags) {
  return RunBlitFamily(state, dst, dstRect, src, srcRect, flags, kRasterOpMembers<OpInvert>);
}
int32_t BlitAnd(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                const IntRect* srcRect, int32_t flags) {
  return RunBlitFamily(state, dst, dstRect, src, srcRect, flags, kRasterOpMembers<OpAnd>);
}
int32_t BlitOr(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
               const IntRect* srcRect, int32_t flags) {
  return RunBlitFamily(state, dst, dstRect, src, srcRect, flags, kRasterOpMembers<OpOr>);
}
int32_t BlitXor(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                const IntRect* srcRect, int32_t flags) {
  return RunBlitFamily(state, dst, dstRect, src, srcRect, flags, kRasterOpMembers<OpXor>);
}
int32_t BlitAndNot(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                   const IntRect* srcRect, int32_t flags) {
  return RunBlitFamily(state, dst, dstRect, src, srcRect, flags, kRasterOpMembers<OpAndNot>);
}
