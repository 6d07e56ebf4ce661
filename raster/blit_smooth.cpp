#include "raster/blit_smooth.h"

#include <algorithm>

#include "raster/span_context.h"
#include "raster/pixmap.h"
#include "raster/progress.h"
#include "raster/row_convert.h"

namespace {

// The area averages keep 32-bit sums of up to 255 x the source side of their pass; a longer
// source side would overflow them. Interpolation works in 64 bits and needs no limit.
constexpr int64_t kMaxBoxSource = 0xFFFFFFFFll / 255;

// Area average of C-byte pixels, each channel on its own: every source pixel weighs D,
// every output pixel spans S.
template <int32_t C>
void BoxReduce(const int32_t* multiples, uint8_t* out, int32_t D, const uint8_t* src, int32_t S) {
  // p is how much of the current output span is filled. With D = 2, S = 3 and pixels 30, 60, 90,
  // the first output is (2 x 30 + 60) / 3 = 40; the rest of the middle pixel's weight goes to the
  // second, (60 + 2 x 90) / 3 = 80.
  if (D <= 0 || S <= 0) return;
  uint32_t sum[C] = {};
  int64_t p = 0;
  int32_t i = 0;
  auto addWhole = [&] {
    for (int32_t c = 0; c < C; ++c) sum[c] += static_cast<uint32_t>(multiples[src[C * i + c]]);
    p += D;
    ++i;
  };
  for (int32_t o = 0; o < D - 1; ++o, out += C) {
    while (p + D <= S && i < S) addWhole();
    if (i >= S) break;
    if (p < S) {
      // The next source pixel straddles the border.
      uint32_t rest = static_cast<uint32_t>(S - p);
      for (int32_t c = 0; c < C; ++c) {
        uint32_t v = src[C * i + c];
        out[c] = static_cast<uint8_t>((sum[c] + v * rest) / static_cast<uint32_t>(S));
        sum[c] = v * (static_cast<uint32_t>(D) - rest);
      }
      p = D - rest;
      ++i;
    } else {
      for (int32_t c = 0; c < C; ++c) {
        out[c] = static_cast<uint8_t>(sum[c] / static_cast<uint32_t>(S));
        sum[c] = 0;
      }
      p = 0;
      addWhole();
    }
  }
  while (p + D <= S && i < S) addWhole();
  // The total weight S x D makes exactly D spans, so the last output takes what remains and no
  // pixel straddles its end.
  for (int32_t c = 0; c < C; ++c) out[c] = static_cast<uint8_t>(sum[c] / static_cast<uint32_t>(S));
}

// Linear interpolation of C-byte pixels (D >= S), positions in steps of 2 S over 2 D.
template <int32_t C>
void Linear(uint8_t* out, int32_t D, const uint8_t* src, int32_t S) {
  if (D <= 0 || S <= 0) return;
  // Output o lies at source position o S / D - 1/2, held as t / A between pixels k and k + 1;
  // doubling keeps the half an integer. With S = 2, D = 4 and pixels 0 and 100, the result is 0,
  // 0, 50, 100.
  const int64_t A = 2 * int64_t{D}, step = 2 * int64_t{S};
  int64_t t = 0;
  int32_t o = 0;
  auto put = [&](const uint8_t* px) {
    for (int32_t c = 0; c < C; ++c) out[C * o + c] = px[c];
    ++o;
  };
  for (; t < D && o < D; t += step) put(src);
  t -= D;
  for (int32_t k = 0; k < S - 1 && o < D;) {
    const uint8_t *a = src + C * k, *b = a + C;
    for (int32_t c = 0; c < C; ++c) out[C * o + c] = static_cast<uint8_t>(((A - t) * a[c] + t * b[c]) / A);
    ++o;
    t += step;
    // D >= S keeps step within A, so t crosses at most one pixel and one subtraction is enough.
    if (t >= A) {
      t -= A;
      ++k;
    }
  }
  while (o < D) put(src + C * (S - 1));
}

}  // namespace

// Products are formed unsigned but stored as int32, so large ones can look negative until
// BoxReduce casts them back. With n up to kMaxSmoothCount, 255 n still fits 32 bits.
void BuildMultiples(int32_t* multiples, int32_t n) {
  for (int32_t k = 0; k < 256; ++k)
    multiples[k] = static_cast<int32_t>(static_cast<uint32_t>(k) * static_cast<uint32_t>(n));
}
void BoxReduceRow8(const int32_t* m, uint8_t* out, int32_t outW, const uint8_t* src, int32_t srcW) {
  BoxReduce<1>(m, out, outW, src, srcW);
}
void BoxReduceRow24(const int32_t* m, uint8_t* out, int32_t outW, const uint8_t* src, int32_t srcW) {
  BoxReduce<3>(m, out, outW, src, srcW);
}
void BoxReduceRow32(const int32_t* m, uint8_t* out, int32_t outW, const uint8_t* src, int32_t srcW) {
  BoxReduce<4>(m, out, outW, src, srcW);
}
void LinearRow8(uint8_t* out, int32_t outW, const uint8_t* src, int32_t srcW) { Linear<1>(out, outW, src, srcW); }
void LinearRow24(uint8_t* out, int32_t outW, const uint8_t* src, int32_t srcW) { Linear<3>(out, outW, src, srcW); }
void LinearRow32(uint8_t* out, int32_t outW, const uint8_t* src, int32_t srcW) { Linear<4>(out, outW, src, srcW); }

namespace {

// One source row in the working format, resampled to the output width.
class RowResampler {
 public:
  RowResampler(PixelKind working, const Pixmap* src, const SpanContext* sourceContext, int32_t outW, int32_t srcW,
               uint8_t* conversion)
      : pixelBytes_(PixelBytes(working)), outW_(outW), srcW_(srcW), conversion_(conversion) {
    int32_t s = PixelKindOf(src);
    if (s >= 0 && static_cast<PixelKind>(s) != working) {
      PixelPair pair = PairOfKinds(working, static_cast<PixelKind>(s));
      if (pair != PixelPair::None) convert_ = kRowConverters[static_cast<int32_t>(pair)].plain;
      srcArg_ = s == static_cast<int32_t>(PixelKind::Indexed) ? PaletteArg(src->palette)
                                                              : BitArg(sourceContext->srcBitOffset);
    }
    if (outW < srcW) BuildMultiples(multiples_, outW);  // only the area average reads them
  }
  void operator()(uint8_t* out, const uint8_t* srcRow) {
    const uint8_t* row = srcRow;
    if (convert_) {
      convert_(conversion_, BitArg(0), srcRow, srcArg_, nullptr, srcW_);
      row = conversion_;
    }
    const bool box = outW_ < srcW_;
    switch (pixelBytes_) {
      case 1: box ? BoxReduceRow8(multiples_, out, outW_, row, srcW_) : LinearRow8(out, outW_, row, srcW_); break;
      case 3: box ? BoxReduceRow24(multiples_, out, outW_, row, srcW_) : LinearRow24(out, outW_, row, srcW_); break;
      default: box ? BoxReduceRow32(multiples_, out, outW_, row, srcW_) : LinearRow32(out, outW_, row, srcW_); break;
    }
  }

 private:
  int32_t pixelBytes_, outW_, srcW_;
  uint8_t* conversion_;
  RowConverter convert_ = nullptr;
  PixelArg srcArg_ = BitArg(0);
  int32_t multiples_[256];
};

// Hands finished rows to the callback from the bottom of the destination rectangle up.
class RowSink {
 public:
  // The row pointers are copied, as Emit advances them, but the context is held by pointer and
  // must outlive the sink. Progress counts destination rows.
  RowSink(const GraphicsState* state, const SpanContext* context, const SpanRows& rows, const Pixmap* dst,
          SpanCallback callback, int32_t height)
      : context_(context), rows_(rows), step_(dst, nullptr), callback_(callback), height_(height) {
    InitProgressCounter(&progress_, state, height);
  }
  bool Full() const { return done_ >= height_; }
  // False when the progress callback asks to stop.
  bool Emit(const uint8_t* row) {
    // A surplus row is dropped without counting as a stop.
    if (Full()) return true;
    if (done_ > 0) {
      StepRow(rows_.dst, step_.dstRowBytes);
      StepRunRow(rows_.dstRuns);
      StepRow(rows_.dstPlane, step_.dstPlaneRowBytes);
    }
    ++done_;
    if (!TickProgressCounter(&progress_)) return false;
    callback_(context_, rows_.dst, rows_.dstRuns, rows_.dstPlane, row, nullptr, nullptr);
    return true;
  }

 private:
  const SpanContext* context_;
  SpanRows rows_;
  RowStepper step_;
  SpanCallback callback_;
  int32_t height_, done_ = 0;
  ProgressCounter progress_;
};

}  // namespace

int32_t BlitSmooth(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                   const IntRect* srcRect, int32_t flags, PixelKind working, SpanCallback callback) {
  if (!callback || (working != PixelKind::Grey && working != PixelKind::Bgr && working != PixelKind::Cmyk)) return 0;
  const int32_t outW = dstRect->right - dstRect->left + 1, H = dstRect->top - dstRect->bottom + 1;
  const int32_t srcW = srcRect->right - srcRect->left + 1, R = srcRect->top - srcRect->bottom + 1;
  if (outW <= 0 || H <= 0 || srcW <= 0 || R <= 0) return 0;
  // A box sum adds weights up to its pass's source side, each times at most 255: bounded here.
  if ((outW < srcW && srcW > kMaxBoxSource) || (H < R && R > kMaxBoxSource)) return 0;
  ScaledCopy copy;
  if (!PrepareScaledCopy(&copy, working, state, dst, dstRect, src, srcRect, flags)) return 0;

  const int32_t C = PixelBytes(working);
  const uint64_t outBytes = static_cast<uint64_t>(outW) * C;
  ScratchBlocks blocks;
  uint8_t* conversion = blocks.Take(static_cast<uint64_t>(C) * std::max(outW, srcW));
  uint8_t* rowA = blocks.Take(outBytes);
  uint8_t* rowB = blocks.Take(outBytes);
  uint8_t* out = blocks.Take(outBytes);
  if (!conversion || !rowA || !rowB || !out) return 0;
  RowResampler resample(working, src, &copy.contextB, outW, srcW, conversion);
  RowSink sink(state, &copy.contextA, copy.rowsA, dst, callback, H);
  const int32_t srcRowBytes = src->rowBytes;
  const uint8_t* srcRow = copy.rowsB.src;
  auto nextSource = [&](int32_t r) { return r == 0 ? srcRow : (srcRow += srcRowBytes); };

  if (H < R) {
    // Area average over rows, streaming: each source row is resampled once and added to the
    // sums with the weight H; an output row spans R.
    auto* sums = reinterpret_cast<uint32_t*>(blocks.Take(outBytes * 4));
    if (!sums) return 0;
    std::fill(sums, sums + outBytes, 0u);
    const uint32_t weight = static_cast<uint32_t>(H), span = static_cast<uint32_t>(R);
    int64_t p = 0;
    for (int32_t r = 0; r < R && !sink.Full(); ++r) {
      resample(rowA, nextSource(r));
      if (p + H <= R) {
        for (uint64_t x = 0; x < outBytes; ++x) sums[x] += rowA[x] * weight;
        p += H;
        if (p < R) continue;
        for (uint64_t x = 0; x < outBytes; ++x) {
          out[x] = static_cast<uint8_t>(sums[x] / span);
          sums[x] = 0;
        }
        p = 0;
      } else {
        // This row straddles two output rows.
        const uint32_t rest = static_cast<uint32_t>(R - p);
        for (uint64_t x = 0; x < outBytes; ++x) {
          out[x] = static_cast<uint8_t>((sums[x] + rowA[x] * rest) / span);
          sums[x] = rowA[x] * (weight - rest);
        }
        p = H - rest;
      }
      if (!sink.Emit(out)) return 0;
    }
    while (!sink.Full()) {
      for (uint64_t x = 0; x < outBytes; ++x) out[x] = static_cast<uint8_t>(sums[x] / span);
      if (!sink.Emit(out)) return 0;
    }
    return 1;
  }

  // Interpolation over rows, positions in steps of 2 R over 2 H.
  const int64_t twoH = 2 * int64_t{H}, step = 2 * int64_t{R};
  resample(rowA, nextSource(0));
  int64_t t = 0;
  for (; t < H && !sink.Full(); t += step) {
    if (!sink.Emit(rowA)) return 0;
  }
  t -= H;
  int32_t k = 0;  // rowA holds source row k, rowB row k + 1
  if (R > 1) resample(rowB, nextSource(1));
  while (k < R - 1 && !sink.Full()) {
    for (uint64_t x = 0; x < outBytes; ++x) {
      out[x] = static_cast<uint8_t>(((twoH - t) * rowA[x] + t * rowB[x]) / twoH);
    }
    if (!sink.Emit(out)) return 0;
    t += step;
    if (t >= twoH) {
      t -= twoH;
      ++k;
      std::swap(rowA, rowB);
      if (k < R - 1) resample(rowB, nextSource(k + 1));
    }
  }
  while (!sink.Full()) {
    if (!sink.Emit(rowA)) return 0;
  }
  return 1;
}
