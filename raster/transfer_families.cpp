/*
 * Cuts each row of a blit into spans and hands every span to the row function held in the span
 * context. The destination's runs cut first; the family then decides whether the source's runs cut
 * further and which mask planes go along as weights. Each family has a table with one TransferSpan
 * instance per pixel pair, and the Blit functions check which masks are present before passing
 * their table to RunBlitFamily. Offsets count from the row's first pixel throughout, so one offset
 * addresses the pixels and the planes of both sides.
 */
#include "raster/transfer_families.h"

#include "raster/box_reduce.h"
#include "raster/pixmap.h"
#include "raster/span_walk.h"

namespace {

using K = PixelKind;

// Calls the row function over count pixels from offset k of both sides. With one weight
// row it goes as A.
template <K D, K S>
struct SpanCall {
  const SpanContext* c;
  uint8_t* dstRow;
  const uint8_t* srcRow;
  // A lone weight row moves from B to A, so B is set only when A is too. On a 1-bit side with bit
  // offset 5, pixel 6 is at bit 11 of the row: the pointer moves on 1 byte and the argument is bit
  // 3.
  void operator()(int32_t k, int32_t count, const uint8_t* a, const uint8_t* b) const {
    if (!a) {
      a = b;
      b = nullptr;
    }
    c->rowFunction(PixelAt<D>(dstRow, c->dstBitOffset, k), ArgAt<D>(c->dstBitOffset, c->dstPalette, k),
                   PixelAt<S>(srcRow, c->srcBitOffset, k), ArgAt<S>(c->srcBitOffset, c->srcPalette, k), a, b,
                   c->opacity, count, c->blendMode);
  }
};

// Families differ only in what a destination span becomes.
struct CopyFamily {
  template <class Call>
  static void OnSpan(const Call& call, const SpanContext*, int32_t k, int32_t m, const uint8_t*, const MaskRow*,
                     const uint8_t*) {
    call(k, m, nullptr, nullptr);
  }
};
struct DestinationPlaneFamily {
  template <class Call>
  static void OnSpan(const Call& call, const SpanContext*, int32_t k, int32_t m, const uint8_t* dstPlane,
                     const MaskRow*, const uint8_t*) {
    call(k, m, WeightsAt(dstPlane, k), nullptr);
  }
};
struct SourceRunsFamily {
  template <class Call>
  static void OnSpan(const Call& call, const SpanContext* c, int32_t k, int32_t m, const uint8_t* dstPlane,
                     const MaskRow* srcRuns, const uint8_t*) {
    // With source origin 100, a span at offset 10 of 20 pixels starts at source column 110. A
    // source run of 10 pixels from column 105 overlaps it in 5, so the call gets offset 10 and
    // count 5.
    ForEachSourceSplit(c, srcRuns, k, m, [&](int32_t at, int32_t n) { call(at, n, WeightsAt(dstPlane, at), nullptr); });
  }
};
struct SourcePlaneFamily {
  template <class Call>
  static void OnSpan(const Call& call, const SpanContext* c, int32_t k, int32_t m, const uint8_t* dstPlane,
                     const MaskRow* srcRuns, const uint8_t* srcPlane) {
    // The source plane goes as A and the destination plane as B; if the source plane row is null,
    // SpanCall passes the destination's as A.
    ForEachSourceSplit(c, srcRuns, k, m,
                       [&](int32_t at, int32_t n) { call(at, n, WeightsAt(srcPlane, at), WeightsAt(dstPlane, at)); });
  }
};

template <class Family, K D, K S>
int32_t TransferSpan(const SpanContext* c, uint8_t* dstRow, const MaskRow* dstRuns, const uint8_t* dstPlane,
                     const uint8_t* srcRow, const MaskRow* srcRuns, const uint8_t* srcPlane) {
  const SpanCall<D, S> call{c, dstRow, srcRow};
  // Without a destination run row the whole row is one span; an empty row makes no call.
  ForEachDestinationSpan(c, dstRuns,
                         [&](int32_t k, int32_t m) { Family::OnSpan(call, c, k, m, dstPlane, srcRuns, srcPlane); });
  return 1;
}

bool HasRunRows(const Pixmap* p) { return p && p->maskRuns && p->maskRuns->rows; }

}  // namespace

// FAMILY is expanded where the macro is used, not here, so redefining it before each table gives
// that table its own family. The entries follow the order of RELIEVO_PIXEL_PAIRS.
#define RELIEVO_MEMBER(name, d, s, second) &TransferSpan<FAMILY, K::d, K::s>,
#define FAMILY CopyFamily
const SpanCallback kCopyMembers[kPixelPairCount] = {RELIEVO_PIXEL_PAIRS(RELIEVO_MEMBER)};
#undef FAMILY
#define FAMILY DestinationPlaneFamily
const SpanCallback kDestinationPlaneMembers[kPixelPairCount] = {RELIEVO_PIXEL_PAIRS(RELIEVO_MEMBER)};
#undef FAMILY
#define FAMILY SourceRunsFamily
const SpanCallback kSourceRunsMembers[kPixelPairCount] = {RELIEVO_PIXEL_PAIRS(RELIEVO_MEMBER)};
#undef FAMILY
#define FAMILY SourcePlaneFamily
const SpanCallback kSourcePlaneMembers[kPixelPairCount] = {RELIEVO_PIXEL_PAIRS(RELIEVO_MEMBER)};
#undef FAMILY
#undef RELIEVO_MEMBER

int32_t BlitTransfer(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                     const IntRect* srcRect, int32_t flags) {
  // Only grey from 1-bit tries the box reduction, and only after the inputs pass the check; a zero
  // answer falls through to the span copy.
  if (ChoosePixelPair(dst, src) == PixelPair::GreyFromMono && BlitInputsAreSound(dst, dstRect, src, srcRect, flags)) {
    if (BoxReduceMonoToGrey(dst, dstRect, src, srcRect)) return 1;  // done, whatever count it answers
  }
  return RunBlitFamily(state, dst, dstRect, src, srcRect, flags, kCopyMembers);
}

int32_t BlitDestinationPlane(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                             const IntRect* srcRect, int32_t flags) {
  if (!dst || !dst->maskPlane) return 0;
  return RunBlitFamily(state, dst, dstRect, src, srcRect, flags, kDestinationPlaneMembers);
}

int32_t BlitSourceRuns(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                       const IntRect* srcRect, int32_t flags) {
  if (!dst || !HasRunRows(src)) return 0;
  // A destination plane is optional here, so its flag is dropped rather than the blit refused.
  if (!dst->maskPlane) flags &= ~kSpanDstPlane;
  return RunBlitFamily(state, dst, dstRect, src, srcRect, flags, kSourceRunsMembers);
}

int32_t BlitSourcePlane(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                        const IntRect* srcRect, int32_t flags) {
  // Only the source plane is required; source runs and the destination plane lose their flags when
  // absent.
  if (!dst || !src || !src->maskPlane) return 0;
  if (!dst->maskPlane) flags &= ~kSpanDstPlane;
  if (!HasRunRows(src)) flags &= ~kSpanSrcRuns;
  return RunBlitFamily(state, dst, dstRect, src, srcRect, flags, kSourcePlaneMembers);
}
