/*
 * Combines source pixels with destination pixels by invert, AND, OR, XOR and AND NOT, for each
 * listed pair of pixel kinds. An operation is a small struct of static rules; kRasterOpMembers
 * instantiates RasterOpSpan with it for each pair, and the Blit functions hand that table to
 * RunBlitFamily. The span callback cuts the work into the destination's runs, and RasterOpRow
 * picks the loop at compile time: packed bits, plain bytes, or pixel by pixel through grey or
 * colour.
 */
#include "raster/raster_ops.h"

#include <algorithm>

#include "platform/byte_rules.h"
#include "raster/pixel_traits.h"
#include "raster/span_walk.h"

namespace {

using K = PixelKind;

// Each operation on 8-bit values (d the destination, s the source in its terms); how a
// value becomes a bit in a 1-bit destination; and the source bit under which a member
// with a 1-bit source leaves a pixel alone (-1: none).
struct OpInvert {
  static uint8_t Byte(uint8_t, uint8_t s) { return static_cast<uint8_t>(~s); }
  static bool FromValue(bool, int32_t v) { return v <= kGreyWhite; }
  // The result does not depend on the old destination value, so no source bit can leave a pixel
  // alone.
  static constexpr int32_t kIdleBit = -1;
};
struct OpAnd {
  static uint8_t Byte(uint8_t d, uint8_t s) { return d & s; }
  static bool FromValue(bool d, int32_t v) { return d && v >= kGreyWhite; }
  // White is 255 in each channel, and d & 255 = d.
  static constexpr int32_t kIdleBit = 1;
};
struct OpOr {
  static uint8_t Byte(uint8_t d, uint8_t s) { return d | s; }
  static bool FromValue(bool d, int32_t v) { return d || v >= kGreyWhite; }
  static constexpr int32_t kIdleBit = 0;
};
struct OpXor {
  static uint8_t Byte(uint8_t d, uint8_t s) { return d ^ s; }
  static bool FromValue(bool d, int32_t v) { return d != (v >= kGreyWhite); }
  static constexpr int32_t kIdleBit = 0;
};
struct OpAndNot {
  static uint8_t Byte(uint8_t d, uint8_t s) { return static_cast<uint8_t>(d & ~s); }
  static bool FromValue(bool d, int32_t v) { return d && v < kGreyWhite; }
  // Black is the idle bit here, unlike in OpAnd, because d & ~0 = d.
  static constexpr int32_t kIdleBit = 0;
};

// Combines count bits of src into dst by the operation on whole bytes, keeping the
// destination's other bits; reads no source byte outside the run, allocates nothing.
template <class Op>
void CombineBitRun(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t srcBit, int32_t count) {
  if (count <= 0 || !NormalizeBitOffset(dst, dstBit) || !NormalizeBitOffset(src, srcBit)) return;
  // The last source byte the run touches, given to FetchBits8 as its limit: srcBit 3 and count 10
  // end at bit 12, so byte 1.
  const int32_t lastSrcByte = (srcBit + count - 1) >> 3;
  const int32_t end = dstBit + count;
  // Each turn takes the bits of one destination byte, or all the whole bytes at once: dstBit 6 and
  // count 12 give pieces of 2, 8 and 2 bits.
  for (int32_t pos = dstBit; pos < end;) {
    const int32_t offset = pos & 7, n = std::min(8 - offset, end - pos);
    const int32_t srcPos = srcBit + (pos - dstBit);
    // The n == 8 test guarantees at least one whole byte, so pos moves on. Both positions advance
    // together: rows with the same bit phase get here after the first partial byte, others stay on
    // the masked path to the end.
    if (offset == 0 && (srcPos & 7) == 0 && n == 8) {
      // Both sides on a byte boundary: whole bytes as bytes.
      const int32_t bytes = (end - pos) >> 3;
      uint8_t* d = dst + (pos >> 3);
      const uint8_t* s = src + (srcPos >> 3);
      for (int32_t i = 0; i < bytes; ++i) d[i] = Op::Byte(d[i], s[i]);
      pos += bytes * 8;
      continue;
    }
    // Op::Byte works on all eight bits, also those outside the run, so the mask must select the
    // result's bits and keep the rest of d. Offset 6 and n 2 change only the two lowest bits.
    const uint8_t mask = BitRangeMask(offset, n);
    const uint8_t bits = static_cast<uint8_t>(FetchBits8(src, srcPos, lastSrcByte) >> offset);
    uint8_t& d = dst[pos >> 3];
    d = static_cast<uint8_t>((d & ~mask) | (Op::Byte(d, bits) & mask));
    pos += n;
  }
}

template <class Op>
BgrColor Apply(BgrColor d, BgrColor s) {
  auto op = [](int32_t a, int32_t b) { return Op::Byte(static_cast<uint8_t>(a), static_cast<uint8_t>(b)); };
  return {op(d.b, s.b), op(d.g, s.g), op(d.r, s.r)};
}

// One member's work over count pixels; both rows at the span's first pixel.
template <class Op, K D, K S>
void RasterOpRow(uint8_t* dst, PixelArg da, const uint8_t* src, PixelArg sa, int32_t count) {
  if (count <= 0) return;
  if constexpr (D == K::Mono && S == K::Mono) {
    CombineBitRun<Op>(dst, da.bitOffset, src, sa.bitOffset, count);
  } else if constexpr (D == S && D != K::Indexed) {
    // Channels are combined independently, so pixel borders do not matter. Indexed rows are kept
    // out of this branch because combining two index numbers does not combine their colours. Each
    // byte is read before it is written, so both rows may be the same one.
    const int32_t n = count * PixelBytes(D);
    for (int32_t i = 0; i < n; ++i) dst[i] = Op::Byte(dst[i], src[i]);
  } else {
    const PixelSource<S> s(src, sa);
    // A 1-bit source leaves the pixels under its idle bit alone.
    auto idle = [&](int32_t i) {
      if constexpr (S == K::Mono) {
        return Op::kIdleBit >= 0 && s.White(i) == (Op::kIdleBit == 1);
      } else {
        return false;
      }
    };
    if constexpr (D == K::Mono) {
      // No idle test is needed, as a 1-bit source never reaches this branch. Put takes no index,
      // so each pixel must be put, in order, even when its bit stays the same.
      BitRowWriter out(dst, da.bitOffset);
      for (int32_t i = 0; i < count; ++i) out.Put(Op::FromValue(out.Old(), s.Grey(i)));
    } else if constexpr (D == K::Grey) {
      for (int32_t i = 0; i < count; ++i) {
        if (idle(i)) continue;
        // The grey is spread over three equal channels so that a coloured source acts on each one
        // before the result is reduced to a single luminance.
        const uint8_t g = dst[i];
        dst[i] = static_cast<uint8_t>(Luminance(Apply<Op>(BgrColor{g, g, g}, s.Color(i))));
      }
    } else {
      PixelDest<D> d(dst, da);
      for (int32_t i = 0; i < count; ++i) {
        if (!idle(i)) d.Put(i, Apply<Op>(d.Color(i), s.Color(i)));
      }
    }
  }
}

// The unnamed parameters only fill out the SpanCallback shape. k is a run's first pixel and m its
// length; the same k goes to both sides, which keeps source and destination in step.
template <class Op, K D, K S>
int32_t RasterOpSpan(const SpanContext* c, uint8_t* dstRow, const MaskRow* dstRuns, const uint8_t*,
                     const uint8_t* srcRow, const MaskRow*, const uint8_t*) {
  ForEachDestinationSpan(c, dstRuns, [&](int32_t k, int32_t m) {
    RasterOpRow<Op, D, S>(PixelAt<D>(dstRow, c->dstBitOffset, k), ArgAt<D>(c->dstBitOffset, c->dstPalette, k),
                          PixelAt<S>(srcRow, c->srcBitOffset, k), ArgAt<S>(c->srcBitOffset, c->srcPalette, k), m);
  });
  return 1;
}

// Op is not a macro parameter but the template parameter of kRasterOpMembers, so the macro works
// only inside such a template. The order of the pair list becomes the order of the table.
#define RELIEVO_OP_MEMBER(name, d, s, second) &RasterOpSpan<Op, K::d, K::s>,
template <class Op>
constexpr SpanCallback kRasterOpMembers[kPixelPairCount] = {RELIEVO_PIXEL_PAIRS(RELIEVO_OP_MEMBER)};
#undef RELIEVO_OP_MEMBER

}  // namespace

// The five entry points differ only in the operation whose table they pass on.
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
// A destination byte 0xFF with a source byte 0x0F gives 0xF0: set source bits clear destination
// bits.
int32_t BlitAndNot(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                   const IntRect* srcRect, int32_t flags) {
  return RunBlitFamily(state, dst, dstRect, src, srcRect, flags, kRasterOpMembers<OpAndNot>);
}
