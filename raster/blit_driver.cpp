#include "raster/blit_driver.h"

#include <algorithm>
#include <cstring>

#include "raster/blit_smooth.h"
#include "raster/global_block.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"
#include "raster/progress.h"
#include "raster/row_convert.h"

RowStepper::RowStepper(const Pixmap* dst, const Pixmap* src)
    : dstRowBytes(dst->rowBytes),
      srcRowBytes(src ? src->rowBytes : 0),
      dstPlaneRowBytes(dst->maskPlane ? dst->maskPlane->rowBytes : 0),
      srcPlaneRowBytes(src && src->maskPlane ? src->maskPlane->rowBytes : 0) {}

ScratchBlocks::~ScratchBlocks() {
  for (int32_t i = 0; i < count_; ++i) FreeGlobalBlock(blocks_[i]);
}

// Hands out at most six blocks; a seventh request gets null just as a failed allocation does, so
// callers test the pointer. BlitSmooth takes up to five.
uint8_t* ScratchBlocks::Take(uint64_t bytes) {
  if (count_ == 6) return nullptr;
  void* b = AllocGlobalBlockChecked(std::max<uint64_t>(bytes, 4));
  if (b) blocks_[count_++] = b;
  return static_cast<uint8_t*>(b);
}

// Walks both rectangles in step, so their heights must match. A 0 from the progress counter or the
// callback ends the copy with 0, and rows already written stay written.
int32_t BlitEqualSize(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                      const IntRect* srcRect, int32_t flags, SpanCallback callback) {
  SpanContext context;
  SpanRows rows;
  PrepareSpanContext(&context, state, &rows, dst, dstRect, src, srcRect, flags);
  const RowStepper step(dst, src);
  const int32_t height = dstRect->top - dstRect->bottom + 1;
  ProgressCounter progress;
  InitProgressCounter(&progress, state, height);
  for (int32_t y = 0; y < height; ++y) {
    // Stepping before a row instead of after it keeps the pointers from moving past the last row.
    // Run rows differ in length, so each is reached from the one before it.
    if (y > 0) {
      StepRow(rows.dst, step.dstRowBytes);
      StepRow(rows.src, step.srcRowBytes);
      StepRunRow(rows.dstRuns);
      StepRunRow(rows.srcRuns);
      StepRow(rows.dstPlane, step.dstPlaneRowBytes);
      StepRow(rows.srcPlane, step.srcPlaneRowBytes);
    }
    if (!TickProgressCounter(&progress)) return 0;
    if (!callback(&context, rows.dst, rows.dstRuns, rows.dstPlane, rows.src, rows.srcRuns, rows.srcPlane)) return 0;
  }
  return 1;
}

// Over the source rows the counts add up to destinationRows, so the caller fills its rectangle
// exactly. Products are taken in 64 bits because index times height can exceed 31.
int32_t RowRepeatCount(int32_t sourceRows, int32_t destinationRows, int32_t sourceIndex) {
  const int64_t S = sourceRows, D = destinationRows, i = sourceIndex;
  if (S <= 0 || D <= 0 || i < 0 || i >= S) return 0;
  if (D >= S && D % S == 0) return static_cast<int32_t>(D / S);
  if (D > S) {
    // The remainders are compared with the row index, as the enlargement has always done.
    int64_t lo = i * D / S, r1 = i * D % S, hi = (i + 1) * D / S, r2 = (i + 1) * D % S;
    // The end of row i and the start of row i + 1 round alike, since 2 r > i and 2 r >= i + 1
    // agree for integers, so there is no gap or overlap. With S = 2 and D = 5, row 0 covers 0 to 3
    // (5 / 2 is 2, remainder 1, rounded up) and row 1 covers 3 to 5.
    if (r1 != 0 && 2 * r1 >= i) ++lo;
    if (2 * r2 > i) ++hi;
    return static_cast<int32_t>(hi - lo);
  }
  // Here D - 1 is 0, and the test below would accept every source row.
  if (D == 1) return i == 0 ? 1 : 0;
  // Destination row k takes source row floor(k (S - 1) / (D - 1)).
  int64_t t = i * (D - 1), u = (i + 1) * (D - 1);
  // Row i is taken when a multiple of S - 1 lies in [t, u); u itself belongs to row i + 1. With S
  // = 4 and D = 3, t is 0, 2, 4, 6, so rows 0, 1 and 3 are taken and row 2 is skipped.
  if (t % (S - 1) == 0) return 1;
  return (u / (S - 1) != t / (S - 1) && u % (S - 1) != 0) ? 1 : 0;
}

namespace {

// Source pixel i is written floor((i + 1) D / S) - floor(i D / S) times, so output j takes
// source ((j + 1) S - 1) / D: walked per output pixel by its quotient and remainder.
class NearestWalk {
 public:
  // With S = 3 and D = 5 the sources are 0, 1, 1, 2, 2; with S = 5 and D = 2 they are 2 and 4. The
  // last output lands on (D S - 1) / D = S - 1, inside the row. dstCount must be at least 1, which
  // the callers test first.
  NearestWalk(int32_t dstCount, int32_t srcCount)
      : d_(dstCount),
        qStep_(srcCount / dstCount),
        rStep_(srcCount % dstCount),
        q_((srcCount - 1) / dstCount),
        r_((srcCount - 1) % dstCount) {}
  int32_t Source() const { return q_; }
  void Next() {
    q_ += qStep_;
    r_ += rStep_;
    // Both remainders are below d_, so one subtraction is enough.
    if (r_ >= d_) {
      r_ -= d_;
      ++q_;
    }
  }

 private:
  int32_t d_, qStep_, rStep_, q_, r_;
};

template <int32_t Bytes>
void StretchRowBytes(uint8_t* dst, const uint8_t* src, int32_t dstCount, int32_t srcCount) {
  if (dstCount <= 0 || srcCount <= 0) return;
  NearestWalk walk(dstCount, srcCount);
  for (int32_t j = 0; j < dstCount; ++j, walk.Next(), dst += Bytes) {
    const uint8_t* p = src + static_cast<ptrdiff_t>(walk.Source()) * Bytes;
    for (int32_t c = 0; c < Bytes; ++c) dst[c] = p[c];
  }
}

}  // namespace

void StretchRow8(uint8_t* dst, const uint8_t* src, int32_t dstCount, int32_t srcCount) {
  StretchRowBytes<1>(dst, src, dstCount, srcCount);
}
void StretchRow24(uint8_t* dst, const uint8_t* src, int32_t dstCount, int32_t srcCount) {
  StretchRowBytes<3>(dst, src, dstCount, srcCount);
}
void StretchRow32(uint8_t* dst, const uint8_t* src, int32_t dstCount, int32_t srcCount) {
  StretchRowBytes<4>(dst, src, dstCount, srcCount);
}

void StretchRow1(uint8_t* dst, const uint8_t* src, int32_t srcBit, int32_t dstCount, int32_t srcCount) {
  if (dstCount <= 0 || srcCount <= 0 || srcBit < 0) return;
  // The loop below only sets bits, so the row has to start as zeros; the spare low bits of the
  // last byte stay 0 too.
  std::memset(dst, 0, (static_cast<size_t>(dstCount) + 7) / 8);
  src += srcBit >> 3;
  srcBit &= 7;
  NearestWalk walk(dstCount, srcCount);
  for (int32_t j = 0; j < dstCount; ++j, walk.Next()) {
    const int32_t pos = srcBit + walk.Source();
    if ((src[pos >> 3] >> (7 - (pos & 7))) & 1) dst[j >> 3] |= static_cast<uint8_t>(0x80u >> (j & 7));
  }
}

namespace {

int32_t BitsOfKind(PixelKind kind) { return kind == PixelKind::Mono ? 1 : 8 * PixelBytes(kind); }

// The nearest path: each source row is stretched once into a row of the scratch format and
// handed to the callback for every destination row that it fills.
int32_t BlitNearest(PixelPair pair, const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                    const IntRect* srcRect, int32_t flags, SpanCallback callback) {
  const PixelKind scratchKind = NearestScratchKind(pair);
  ScaledCopy copy;
  if (!PrepareScaledCopy(&copy, scratchKind, state, dst, dstRect, src, srcRect, flags)) return 0;
  const SpanContext& contextA = copy.contextA;
  const SpanContext& contextB = copy.contextB;
  SpanRows& rowsA = copy.rowsA;

  const int32_t dstW = dstRect->right - dstRect->left + 1, dstH = dstRect->top - dstRect->bottom + 1;
  const int32_t srcW = srcRect->right - srcRect->left + 1, srcH = srcRect->top - srcRect->bottom + 1;
  const int32_t pixelBytes = (BitsOfKind(scratchKind) + 7) / 8;
  ScratchBlocks blocks;
  uint8_t* converted = blocks.Take(static_cast<uint64_t>(srcW) * pixelBytes);
  uint8_t* stretched = blocks.Take(static_cast<uint64_t>(dstW) * pixelBytes);
  if (!converted || !stretched) return 0;

  const RowStepper step(dst, src);
  ProgressCounter progress;
  InitProgressCounter(&progress, state, srcH);
  const uint8_t* srcRow = copy.rowsB.src;
  int32_t rowsDone = 0;
  for (int32_t i = 0; i < srcH; ++i) {
    // Skipped source rows must be stepped over as well, so this comes before the continue.
    if (i > 0) StepRow(srcRow, step.srcRowBytes);
    if (!TickProgressCounter(&progress)) return 0;
    int32_t n = std::min(RowRepeatCount(srcH, dstH, i), dstH - rowsDone);
    if (n <= 0) continue;
    switch (scratchKind) {
      case PixelKind::Mono: StretchRow1(stretched, srcRow, contextB.srcBitOffset, dstW, srcW); break;
      case PixelKind::Bgr: StretchRow24(stretched, srcRow, dstW, srcW); break;
      case PixelKind::Cmyk: StretchRow32(stretched, srcRow, dstW, srcW); break;
      case PixelKind::Grey:
        // Here the bits are widened to one byte per pixel, starting at byte 0, and RunDriver has
        // passed the pair's second member to take the result. Other pairs with a grey scratch row
        // stretch the source bytes directly.
        if (pair == PixelPair::MonoFromMono) {
          ConvertMonoToGrey(converted, srcRow, contextB.srcBitOffset, srcW);
          StretchRow8(stretched, converted, dstW, srcW);
          break;
        }
        [[fallthrough]];
      case PixelKind::Indexed: StretchRow8(stretched, srcRow, dstW, srcW); break;
    }
    for (int32_t r = 0; r < n; ++r, ++rowsDone) {
      // Tests rowsDone and not r, because the destination must also step when a new source row
      // begins.
      if (rowsDone > 0) {
        StepRow(rowsA.dst, step.dstRowBytes);
        StepRunRow(rowsA.dstRuns);
        StepRow(rowsA.dstPlane, step.dstPlaneRowBytes);
      }
      // A stretched row has no masks, hence the two nulls. The callback's result does not end this
      // loop.
      callback(&contextA, rowsA.dst, rowsA.dstRuns, rowsA.dstPlane, stretched, nullptr, nullptr);
    }
  }
  return 1;
}

template <PixelPair Pair>
int32_t RunDriver(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                  const IntRect* srcRect, int32_t flags, SpanCallback callback, SpanCallback second) {
  if (!callback) return 0;
  const int32_t dstW = dstRect->right - dstRect->left + 1, dstH = dstRect->top - dstRect->bottom + 1;
  const int32_t srcW = srcRect->right - srcRect->left + 1, srcH = srcRect->top - srcRect->bottom + 1;
  if (dstW == srcW && dstH == srcH) return BlitEqualSize(state, dst, dstRect, src, srcRect, flags, callback);
  const bool hasSecond = kPixelPairs[static_cast<int32_t>(Pair)].second != PixelPair::None;
  if (hasSecond && !second) return 0;
  // A single source row has no vertical neighbour to blend with, so it takes the nearest path even
  // when smoothing is asked for, as does a null state.
  if (state && state->scalingMode != kScalingNearest && srcH > 1) {
    // Smoothed rows arrive in the working kind, not the source's, so a pair with a second member
    // uses that one.
    return BlitSmooth(state, dst, dstRect, src, srcRect, flags, SmoothingWorkingKind(Pair),
                      hasSecond ? second : callback);
  }
  // Nearest rows keep the source's pixel format and suit the pair's own member; mono to mono is
  // the exception.
  return BlitNearest(Pair, state, dst, dstRect, src, srcRect, flags,
                     Pair == PixelPair::MonoFromMono ? second : callback);
}

}  // namespace

// The scratch header is the source in contextA and the destination in contextB. It takes the
// destination's size so that dstRect fits it. Callers supply the row buffers themselves and use
// rowsA for the destination and rowsB.src for the source.
bool PrepareScaledCopy(ScaledCopy* copy, PixelKind kind, const GraphicsState* state, const Pixmap* dst,
                       const IntRect* dstRect, const Pixmap* src, const IntRect* srcRect, int32_t flags) {
  Pixmap& header = copy->scratch;
  header = Pixmap{};
  header.pixelType = PixelTypeOfKind(kind);
  header.reserved1 = 1;
  header.width = dst->width;
  header.height = dst->height;
  header.planes = 1;
  header.bitsPerPixel = BitsOfKind(kind);
  header.rowBytes = PixmapRowBytes(dst->width, header.bitsPerPixel);
  header.palette = kind == PixelKind::Indexed ? src->palette : nullptr;
  header.flags = kPixmapBorrowedPalette;
  // Scratch rows have no masks, so contextA gets just the destination's mask flags. contextB gets
  // them all, so that a source mask shows up in rowsB and is refused at the end.
  PrepareSpanContext(&copy->contextA, state, &copy->rowsA, dst, dstRect, &header, dstRect,
                     flags & (kSpanDstRuns | kSpanDstPlane));
  PrepareSpanContext(&copy->contextB, state, &copy->rowsB, &header, dstRect, src, srcRect, flags);
  // Stretched rows start at bit 0 of their buffer, whatever dstRect->left is.
  copy->contextA.srcBitOffset = 0;
  return !copy->rowsB.srcRuns && !copy->rowsB.srcPlane;
}

#define RELIEVO_DEFINE_DRIVER(name, d, s, second)                                                                 \
  int32_t Blit##name(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,          \
                     const IntRect* srcRect, int32_t flags, SpanCallback callback, SpanCallback secondCallback) { \
    return RunDriver<PixelPair::name>(state, dst, dstRect, src, srcRect, flags, callback, secondCallback);        \
  }
// The same list yields the functions and the table entries below, so their order agrees. The table
// is indexed by the value of PixelPair, so the enumerators must follow that order too.
RELIEVO_PIXEL_PAIRS(RELIEVO_DEFINE_DRIVER)
#undef RELIEVO_DEFINE_DRIVER

const BlitDriver kBlitDrivers[kPixelPairCount] = {
#define RELIEVO_DRIVER_ENTRY(name, d, s, second) &Blit##name,
    RELIEVO_PIXEL_PAIRS(RELIEVO_DRIVER_ENTRY)
#undef RELIEVO_DRIVER_ENTRY
};

namespace {

// Edges are inclusive: a one-pixel rectangle has left equal to right, and for width 8 the largest
// right is 7.
bool RectInside(const IntRect* r, const Pixmap* p) {
  return r && r->left >= 0 && r->bottom >= 0 && r->left <= r->right && r->bottom <= r->top && r->right < p->width &&
         r->top < p->height;
}

bool PaletteIsSound(const Pixmap* p) {
  if (p->pixelType != PixelIndexed) return true;
  return p->palette && p->palette->count >= 1 && p->palette->count <= 256;
}

// Every row of the pixmap's height within the block, each row's runs within 31 bits.
bool MaskRunsAreSound(const MaskRuns* runs, int32_t height) {
  if (!runs->rows || runs->rowCount < height) return false;
  uint64_t offset = 0;
  for (int32_t y = 0; y < height; ++y) {
    // Rows differ in length, so they are walked one by one, and four bytes must exist before a
    // length can be read.
    if (offset + 4 > runs->rowBytes) return false;
    const MaskRow* row = reinterpret_cast<const MaskRow*>(runs->rows + offset);
    uint32_t length = MaskRowLength(row);
    // The length is tested before the entries are read and before it advances offset. rowBytes is
    // held against the running offset, so it measures the whole block, not one row.
    if (length < 4 || (length & 1) != 0 || offset + length > runs->rowBytes) return false;
    uint64_t extent = 0;
    for (int32_t i = 0, n = MaskRowEntryCount(row); i < n; ++i) extent += MaskRowEntry(row, i);
    if (extent > 0x7FFFFFFFu) return false;
    offset += length;
  }
  return true;
}

bool MaskPlaneIsSound(const MaskPlane* plane, const Pixmap* p) {
  return plane->base && plane->rowBytes >= p->width && plane->width >= p->width && plane->height >= p->height;
}

// An absent mask passes even when its flag is set, as do runs with null rows. Masks whose flag is
// clear are not examined, so the driver must be given the same flags.
bool MasksAreSound(const Pixmap* p, bool runs, bool plane) {
  if (runs && p->maskRuns && p->maskRuns->rows && !MaskRunsAreSound(p->maskRuns, p->height)) return false;
  if (plane && p->maskPlane && !MaskPlaneIsSound(p->maskPlane, p)) return false;
  return true;
}

}  // namespace

bool BlitInputsAreSound(const Pixmap* dst, const IntRect* dstRect, const Pixmap* src, const IntRect* srcRect,
                        int32_t flags) {
  if (!dst || !src || !PixmapLayoutIsSound(dst) || !PixmapLayoutIsSound(src)) return false;
  if (!RectInside(dstRect, dst) || !RectInside(srcRect, src)) return false;
  if (!PaletteIsSound(dst) || !PaletteIsSound(src)) return false;
  return MasksAreSound(dst, flags & kSpanDstRuns, flags & kSpanDstPlane) &&
         MasksAreSound(src, flags & kSpanSrcRuns, flags & kSpanSrcPlane);
}

int32_t RunBlitFamily(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                      const IntRect* srcRect, int32_t flags, const SpanCallback family[kPixelPairCount]) {
  if (!BlitInputsAreSound(dst, dstRect, src, srcRect, flags)) return 0;
  PixelPair pair = ChoosePixelPair(dst, src);
  if (pair == PixelPair::None) return 0;
  // A null second member is no obstacle at equal size; RunDriver refuses to scale when the pair
  // needs one.
  const PixelPair second = kPixelPairs[static_cast<int32_t>(pair)].second;
  return kBlitDrivers[static_cast<int32_t>(pair)](
      state, dst, dstRect, src, srcRect, flags, family[static_cast<int32_t>(pair)],
      second == PixelPair::None ? nullptr : family[static_cast<int32_t>(second)]);
}
