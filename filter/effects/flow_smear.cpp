#include "filter/effects/flow_smear.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "filter/effects/effects.h"
#include "filter/effects/host_rect.h"
#include "platform/byte_rules.h"
#include "platform/simd_sse2.h"

namespace {

constexpr Fixed kEdgeInset = 4;    // how far before its last row or column a stroke stops
constexpr int32_t kFlowShift = 6;  // differences are taken of the noise times 64

int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }

// ---- Noise

// One axis of a noise lookup: lattice cell, its periodic successor, fraction and fade.
struct NoiseAxis {
  int32_t cell;
  int32_t next;
  Fixed frac;
  Fixed fade;
};

NoiseAxis NoiseAxisAt(Fixed p, int32_t period) {
  NoiseAxis a;
  a.cell = p >> 16;
  a.frac = p & 0xFFFF;
  a.next = (a.cell + 1) % period;
  a.fade = FixMul(a.frac, FixMul(a.frac, 3 * kFixedOne - FixMul(kFixedTwo, a.frac)));  // 3t^2 - 2t^3
  return a;
}

// The x axis with the first level of its hashes, the same for every row.
struct NoiseColumn {
  int32_t cellHash;  // NoisePermutation[cell AND 4095]
  int32_t nextHash;
  Fixed frac;
  Fixed fade;
};

NoiseColumn NoiseColumnAt(const SmearRun& run, Fixed x, int32_t period) {
  const NoiseAxis a = NoiseAxisAt(x, period);
  return NoiseColumn{run.permutation[a.cell & 4095], run.permutation[a.next & 4095], a.frac, a.fade};
}

Fixed NoiseCorner(const Fixed* gradients, int32_t h, Fixed u, Fixed v) {
  const Fixed* g = gradients + h;
  return FixMul(g[1], u) + FixMul(g[2], v) + (g[0] >> 1);  // the last term is FixMul (g[0], 0.5)
}

// hash (a, b) = NoisePermutation[NoisePermutation[a AND 4095] XOR (b AND 4095)] AND 255.
Fixed NoiseAt(const SmearRun& run, const NoiseColumn& x, const NoiseAxis& y) {
  const int32_t* permutation = run.permutation;
  const Fixed* g = run.gradients;
  const int32_t row = y.cell & 4095;
  const int32_t nextRow = y.next & 4095;
  const Fixed restX = kFixedOne - x.fade;
  const Fixed restY = kFixedOne - y.fade;
  const Fixed left = x.frac - kFixedOne;
  const Fixed up = y.frac - kFixedOne;
  return FixMul(FixMul(restX, restY), NoiseCorner(g, permutation[x.cellHash ^ row] & 255, x.frac, y.frac)) +
         FixMul(FixMul(x.fade, restY), NoiseCorner(g, permutation[x.nextHash ^ row] & 255, left, y.frac)) +
         FixMul(FixMul(restX, y.fade), NoiseCorner(g, permutation[x.cellHash ^ nextRow] & 255, x.frac, up)) +
         FixMul(FixMul(x.fade, y.fade), NoiseCorner(g, permutation[x.nextHash ^ nextRow] & 255, left, up));
}

constexpr int32_t kNoiseColumnChunk = 256;  // columns whose x axes are prepared at a time

// ---- Flow

// (a - b) x scale of the noise taken times 64, wrapping as the 32-bit values do.
int32_t ScaledDifference(int32_t a, int32_t b, uint32_t scale) {
  return Wrap(((static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) * scale) << kFlowShift);
}

// ---- Line integral

// What a stroke needs of the ring, and the box it stays in.
struct StrokeField {
  void* const* imageRows;  // ring rows by filter row
  void* const* flowRows;
  int32_t planes;
  Fixed xLimit;        // an x at or beyond it moves back to xLimit - kEdgeInset
  Fixed yLimit;        // the same for y: the image's last row or the ring's newest, the nearer
  Fixed yFloor;        // the ring's oldest row
  int32_t nextColumn;  // bytes to the right neighbour, 0 in a field one column wide
  int32_t nextRow;     // rows to the lower neighbour, 0 in a field one row high
};

StrokeField StrokeFieldFor(const WorkField& image, const WorkField& flow, int32_t rowsLoaded) {
  // Only the last ringRows delivered rows are in the ring; a stroke that would leave them is held
  // at their edge as at the image's.
  const int32_t oldest = std::max(0, rowsLoaded - image.ringRows);
  const int32_t newest = rowsLoaded - 1;
  StrokeField f;
  f.imageRows = image.rowTable;
  f.flowRows = flow.rowTable;
  f.planes = image.depth;
  f.xLimit = (image.width - 1) << 16;
  f.yLimit = (image.rows - 1) << 16;
  if (newest > oldest) f.yLimit = std::min(f.yLimit, newest << 16);
  f.yFloor = oldest << 16;
  f.nextColumn = image.width > 1 ? image.depth : 0;
  f.nextRow = image.rows > 1 ? 1 : 0;
  return f;
}

// Moves a stroke one step along (kDirection 1) or against (-1) the flow at its cell, then
// holds it inside the image and the ring.
template <int kDirection>
inline void StepStroke(const StrokeField& f, Fixed& x, Fixed& y) {
  const int32_t* v = static_cast<const int32_t*>(f.flowRows[y >> 16]) + 2 * (x >> 16);
  const uint32_t vx = static_cast<uint32_t>(v[0]);
  const uint32_t vy = static_cast<uint32_t>(v[1]);
  x = Wrap(kDirection > 0 ? static_cast<uint32_t>(x) + vx : static_cast<uint32_t>(x) - vx);
  y = Wrap(kDirection > 0 ? static_cast<uint32_t>(y) + vy : static_cast<uint32_t>(y) - vy);
  x = x >= f.xLimit ? f.xLimit - kEdgeInset : x;
  x = std::max(x, 0);
  y = y >= f.yLimit ? f.yLimit - kEdgeInset : y;
  y = std::max(y, f.yFloor);
}

// The four pixels around a stroke position: P(cx, cy) at p0, P(cx, cy + 1) at p1, and their right
// neighbours nextColumn bytes on.
struct SampleCell {
  const uint8_t* p0;
  const uint8_t* p1;
  int32_t fx;
  int32_t fy;
};

inline SampleCell CellAt(const StrokeField& f, Fixed x, Fixed y, int32_t planes) {
  const int32_t cy = y >> 16;
  const ptrdiff_t offset = static_cast<ptrdiff_t>(x >> 16) * planes;
  return SampleCell{static_cast<const uint8_t*>(f.imageRows[cy]) + offset,
                    static_cast<const uint8_t*>(f.imageRows[cy + f.nextRow]) + offset, x & 0xFFFF, y & 0xFFFF};
}

// The integral of one pixel with one 32-bit sum per plane. The bilinear sample is
// a = (P(cx, cy) (1 - fy) + P(cx, cy + 1) fy) >> 8, b likewise one column on, and the term
// FixMul (FixMul (a, 1 - fx) + FixMul (b, fx), weight). a, b <= 0xFF00 and, for every length up
// to kMaxSmearLength, 0 < weight < 1.0, so each FixMul is a non-negative product below 2^32
// and needs no 64-bit multiply.
template <int kPlanes>  // 0: the plane count of the field, sums in the caller's buffer
struct ScalarSums {
  int32_t local[kPlanes ? kPlanes : 1];
  int32_t* buffer;

  explicit ScalarSums(int32_t* b = nullptr) : buffer(b) {}
  static uint32_t Weight(Fixed w) { return static_cast<uint32_t>(w); }
  void Start(const StrokeField& f, const uint8_t* pixel, Fixed centreWeight) {
    int32_t* sum = Values();
    for (int32_t c = 0; c < Planes(f); ++c) sum[c] = (centreWeight * pixel[c]) >> 8;
  }
  void Add(const StrokeField& f, Fixed x, Fixed y, uint32_t weight) {
    const int32_t planes = Planes(f);
    const SampleCell cell = CellAt(f, x, y, planes);
    const uint8_t* q0 = cell.p0 + f.nextColumn;
    const uint8_t* q1 = cell.p1 + f.nextColumn;
    const uint32_t fx = static_cast<uint32_t>(cell.fx);
    int32_t* sum = Values();
    for (int32_t c = 0; c < planes; ++c) {
      // P0 (1 - fy) + P1 fy as P0 + (P1 - P0) fy: the same integer with one product.
      const uint32_t a = static_cast<uint32_t>((cell.p0[c] << 16) + (cell.p1[c] - cell.p0[c]) * cell.fy) >> 8;
      const uint32_t b = static_cast<uint32_t>((q0[c] << 16) + (q1[c] - q0[c]) * cell.fy) >> 8;
      const uint32_t s = (a * (0x10000 - fx) >> 16) + (b * fx >> 16);
      sum[c] += static_cast<int32_t>(s * weight >> 16);
    }
  }
  void Finish(const StrokeField& f, uint8_t* out) {
    const int32_t* sum = Values();
    for (int32_t c = 0; c < Planes(f); ++c) out[c] = ChannelByte(sum[c]);
  }
  int32_t* Values() { return kPlanes ? local : buffer; }
  static int32_t Planes(const StrokeField& f) { return kPlanes ? kPlanes : f.planes; }
};

// (P0 << 16 + (P1 - P0) fy) >> 8 of 16-bit lanes as P0 << 8 + ((P1 - P0 + 256) fy >> 8) - fy, the
// product (below 2^25) taken from its high and low halves; exact as the result is below 2^16.
inline __m128i BlendRows(__m128i upper, __m128i lower, __m128i fy) {
  const __m128i d = _mm_add_epi16(_mm_sub_epi16(lower, upper), Splat16(256));
  const __m128i ab = _mm_add_epi16(_mm_slli_epi16(upper, 8), _mm_slli_epi16(MulHigh16(d, fy), 8));
  return _mm_sub_epi16(_mm_add_epi16(ab, _mm_srli_epi16(MulLow16(d, fy), 8)), fy);
}

// Three or four planes of a pixel and of its right neighbour side by side in 16-bit lanes:
// lanes 0-3 hold P(cx), lanes 4-7 P(cx + 1). With three planes lanes 3 and 7 carry no plane.
// Three planes sit in lanes 2-4 and 5-7 instead: the eight bytes that end at the neighbour's
// last byte, in one load past the first column; lanes 0 and 1 carry no plane.
template <int kPlanes>
inline __m128i LoadPixelPair(const uint8_t* p, int32_t column) {
  uint32_t left, right;
  if (kPlanes == 3) {
    if (column > 0)
      return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p - 2)), _mm_setzero_si128());
    uint16_t last;
    std::memcpy(&left, p, 4);
    std::memcpy(&last, p + 4, 2);
    const __m128i bytes = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(left)), _mm_cvtsi32_si128(last));
    return _mm_unpacklo_epi8(_mm_slli_si128(bytes, 2), _mm_setzero_si128());
  }
  std::memcpy(&left, p, 4);
  std::memcpy(&right, p + 4, 4);
  return WidenBytes16(left, right);
}

// The integral of one pixel of three or four planes, all planes at once in 16-bit lanes, for
// fields at least two columns wide. Every value the scalar sums hold lies in 0 .. 0xFFFF here:
// weights are below 1.0, and those beside the centre sum to less than 2^32 / 0xFF00 (a little
// over 1.0) for every length up to kMaxSmearLength, so the strokes' sum stays below 65536 too.
// Lane arithmetic modulo 2^16 thus gives the exact integers.
template <int kPlanes>
struct VectorSums {
  int32_t centre[kPlanes];
  __m128i sum;

  explicit VectorSums(int32_t* = nullptr) : sum(_mm_setzero_si128()) {}
  static __m128i Weight(Fixed w) { return Splat16(w); }
  void Start(const StrokeField&, const uint8_t* pixel, Fixed centreWeight) {
    for (int32_t c = 0; c < kPlanes; ++c) centre[c] = (centreWeight * pixel[c]) >> 8;
  }
  static constexpr int kFirstLane = kPlanes == 3 ? 2 : 0;  // P(cx)'s planes; P(cx + 1)'s kPlanes on
  void Add(const StrokeField& f, Fixed x, Fixed y, __m128i weight) {
    const SampleCell cell = CellAt(f, x, y, kPlanes);
    const __m128i upper = LoadPixelPair<kPlanes>(cell.p0, x >> 16);
    const __m128i lower = LoadPixelPair<kPlanes>(cell.p1, x >> 16);
    const __m128i fy = Splat16(cell.fy);
    const __m128i fx = Splat16(cell.fx);
    const __m128i ab = BlendRows(upper, lower, fy);
    // FixMul (a, 1 - fx) = a - ceil(a fx / 65536) at a's lanes; FixMul (b, fx) moved onto them.
    const __m128i s =
        _mm_add_epi16(_mm_sub_epi16(ab, MulHigh16Ceil(ab, fx)), _mm_srli_si128(MulHigh16(ab, fx), 2 * kPlanes));
    sum = _mm_add_epi16(sum, MulHigh16(s, weight));
  }
  void Finish(const StrokeField&, uint8_t* out) {
    uint16_t lanes[8];
    Store8x16(lanes, sum);
    for (int32_t c = 0; c < kPlanes; ++c) out[c] = ChannelByte(centre[c] + lanes[kFirstLane + c]);
  }
};

// Calls f(std::integral_constant<int, k>) for k = 0 .. kCount - 1, unrolled.
template <int kCount, typename F>
inline void Unrolled(F&& f) {
  [&]<int... k>(std::integer_sequence<int, k...>) { (f(std::integral_constant<int, k>{}), ...); }
  (std::make_integer_sequence<int, kCount>{});
}

// Smears kPixels neighbouring pixels (j, i) .. (j + kPixels - 1, i) into out. Their strokes are
// walked in lockstep: each step waits for the flow at the previous position, so independent
// strokes side by side keep the processor busy; the sums are the same in any order.
// centre points at the kernel's middle entry.
template <typename Sums, int kPixels, bool kTwoSided>
inline void SmearPixels(const StrokeField& f, const Fixed* centre, int32_t length, int32_t i, int32_t j, uint8_t* out,
                        int32_t* buffer) {
  constexpr int kStrokes = kTwoSided ? 2 * kPixels : kPixels;
  const int32_t planes = f.planes;
  const uint8_t* pixel = static_cast<const uint8_t*>(f.imageRows[i]) + static_cast<ptrdiff_t>(j) * planes;
  Sums sums[kPixels];
  for (int p = 0; p < kPixels; ++p) {
    sums[p] = Sums(buffer);
    sums[p].Start(f, pixel + p * planes, *centre);
  }
  Fixed x[kStrokes];
  Fixed y[kStrokes];
  for (int s = 0; s < kStrokes; ++s) {
    x[s] = (j + s % kPixels) << 16;
    y[s] = i << 16;
  }
  for (int32_t t = 1; t <= length; ++t) {
    const auto ahead = Sums::Weight(centre[t]);
    const auto behind = Sums::Weight(centre[-t]);
    Unrolled<kStrokes>([&](auto stroke) {
      constexpr int s = decltype(stroke)::value;
      constexpr bool kForward = s < kPixels;
      StepStroke<kForward ? 1 : -1>(f, x[s], y[s]);
      sums[s % kPixels].Add(f, x[s], y[s], kForward ? ahead : behind);
    });
  }
  for (int p = 0; p < kPixels; ++p) sums[p].Finish(f, out + p * planes);
}

// Smears columns [begin, end) of ring row i into out.
template <typename Sums, int kPixels, bool kTwoSided>
void SmearRow(const StrokeField& f, const Fixed* centre, int32_t length, int32_t i, int32_t begin, int32_t end,
              uint8_t* out, int32_t* buffer) {
  const int32_t planes = f.planes;
  int32_t j = begin;
  for (; j + kPixels <= end; j += kPixels, out += kPixels * planes)
    SmearPixels<Sums, kPixels, kTwoSided>(f, centre, length, i, j, out, buffer);
  for (; j < end; ++j, out += planes) SmearPixels<Sums, 1, kTwoSided>(f, centre, length, i, j, out, buffer);
}

// Eight strokes of a one-plane field at least two columns wide, each in its own 16-bit lane:
// two-sided, pixels j .. j + 3 forward in lanes 0-3 and backward in lanes 4-7; one-sided, pixels
// j .. j + 7 forward. A lane computes what ScalarSums<1> computes for its stroke (the bounds of
// VectorSums hold per lane: samples <= 0xFF00, weights below 1.0, the strokes' sum below 65536),
// and a pixel's sum is its centre plus its lanes, the same integers added in another order.
template <bool kTwoSided>
inline void SmearGreyPixels(const StrokeField& f, const Fixed* centre, int32_t length, int32_t i, int32_t j,
                            uint8_t* out) {
  constexpr int kPixels = kTwoSided ? 4 : 8;
  Fixed x[8];
  Fixed y[8];
  for (int s = 0; s < 8; ++s) {
    x[s] = (j + s % kPixels) << 16;
    y[s] = i << 16;
  }
  const __m128i lowBytes = Splat16(0xFF);
  __m128i sum = _mm_setzero_si128();
  for (int32_t t = 1; t <= length; ++t) {
    __m128i upper = _mm_setzero_si128(), lower = upper, fx = upper, fy = upper;
    Unrolled<8>([&](auto stroke) {
      constexpr int s = decltype(stroke)::value;
      StepStroke<(kTwoSided && s >= kPixels) ? -1 : 1>(f, x[s], y[s]);
      // P(cx) in the low byte of a lane, P(cx + 1) in its high byte.
      const SampleCell cell = CellAt(f, x[s], y[s], 1);
      uint16_t pair0, pair1;
      std::memcpy(&pair0, cell.p0, 2);
      std::memcpy(&pair1, cell.p1, 2);
      upper = _mm_insert_epi16(upper, pair0, s);
      lower = _mm_insert_epi16(lower, pair1, s);
      fx = _mm_insert_epi16(fx, cell.fx, s);
      fy = _mm_insert_epi16(fy, cell.fy, s);
    });
    const __m128i a = BlendRows(_mm_and_si128(upper, lowBytes), _mm_and_si128(lower, lowBytes), fy);
    const __m128i b = BlendRows(_mm_srli_epi16(upper, 8), _mm_srli_epi16(lower, 8), fy);
    // FixMul (a, 1 - fx) = a - ceil(a fx / 65536), FixMul (b, fx) the high half.
    const __m128i s = _mm_add_epi16(_mm_sub_epi16(a, MulHigh16Ceil(a, fx)), MulHigh16(b, fx));
    const __m128i weight = kTwoSided ? _mm_unpacklo_epi64(Splat16(centre[t]), Splat16(centre[-t])) : Splat16(centre[t]);
    sum = _mm_add_epi16(sum, MulHigh16(s, weight));
  }
  uint16_t lanes[8];
  Store8x16(lanes, sum);
  const uint8_t* pixel = static_cast<const uint8_t*>(f.imageRows[i]) + j;
  for (int p = 0; p < kPixels; ++p)
    out[p] = ChannelByte(((*centre * pixel[p]) >> 8) + lanes[p] + (kTwoSided ? lanes[p + 4] : 0));
}

template <bool kTwoSided>
void SmearGreyRow(const StrokeField& f, const Fixed* centre, int32_t length, int32_t i, int32_t begin, int32_t end,
                  uint8_t* out, int32_t* buffer) {
  constexpr int kPixels = kTwoSided ? 4 : 8;
  int32_t j = begin;
  for (; j + kPixels <= end; j += kPixels, out += kPixels) SmearGreyPixels<kTwoSided>(f, centre, length, i, j, out);
  for (; j < end; ++j, ++out) SmearPixels<ScalarSums<1>, 1, kTwoSided>(f, centre, length, i, j, out, buffer);
}

typedef void (*RowSmear)(const StrokeField&, const Fixed*, int32_t, int32_t, int32_t, int32_t, uint8_t*, int32_t*);

template <bool kTwoSided>
RowSmear SelectRowSmear(int32_t planes, bool pixelPairs) {
  switch (planes) {
    case 1: return pixelPairs ? SmearGreyRow<kTwoSided> : SmearRow<ScalarSums<1>, 4, kTwoSided>;
    case 3: return pixelPairs ? SmearRow<VectorSums<3>, 2, kTwoSided> : SmearRow<ScalarSums<3>, 2, kTwoSided>;
    case 4: return pixelPairs ? SmearRow<VectorSums<4>, 2, kTwoSided> : SmearRow<ScalarSums<4>, 2, kTwoSided>;
    default: return SmearRow<ScalarSums<0>, 1, kTwoSided>;
  }
}

bool RectInside(const HostRect& r, const HostRect& outer) {
  return r.top >= outer.top && r.left >= outer.left && r.bottom <= outer.bottom && r.right <= outer.right;
}

// The band must match the ring that PrepareSmear made; a record changed behind the module's back
// ends the run before any buffer is touched.
bool BandFitsRing(const HostFilterRecord& record, const SmearRun& run, const SmearBandSettings& settings) {
  const WorkField* image = run.image;
  if (!image || !run.noise || !run.flow || !run.permutation) return false;
  if (record.planeCount != image->depth || settings.scale < 0 || settings.length < 0 ||
      settings.length > kMaxSmearLength)
    return false;
  const HostRect& f = record.filterRect;
  if (HostRectWidth(f) != image->width || HostRectHeight(f) != image->rows) return false;
  const HostRect& in = record.inputRect;
  if (!HostRectIsEmpty(in) && (!record.inputData || in.left != f.left || in.right != f.right || !RectInside(in, f)))
    return false;
  const HostRect& out = record.outputRect;
  if (!HostRectIsEmpty(out) && (!record.outputData || !RectInside(out, f))) return false;
  return true;
}

HostRect InFilter(const HostRect& r, const HostRect& f) {
  return HostRect{.top = static_cast<int16_t>(r.top - f.top),
                  .left = static_cast<int16_t>(r.left - f.left),
                  .bottom = static_cast<int16_t>(r.bottom - f.top),
                  .right = static_cast<int16_t>(r.right - f.left)};
}

int16_t AtMost(int32_t v, int16_t limit) { return static_cast<int16_t>(std::min<int32_t>(v, limit)); }

// An empty request is written as all four values zero, also where the band schedule
// empties the input by moving its top down to its bottom.
void SetSmearRequest(HostRect& request, const HostRect& r) {
  if (HostRectIsEmpty(r))
    EmptyHostRect(request);
  else
    request = r;
}

}  // namespace

int32_t SmearRingRows(int32_t length, int32_t height) { return std::min(2 * (length + 1) + kSmearBandRows, height); }

void FirstSmearBand(const HostRect& filterRect, int32_t length, HostRect& input, HostRect& output) {
  output = filterRect;
  output.bottom = AtMost(filterRect.top + kSmearBandRows, filterRect.bottom);
  input = output;
  input.top = static_cast<int16_t>(std::max<int32_t>(output.top - (length + 1), filterRect.top));
  input.bottom = AtMost(output.bottom + length + 1, filterRect.bottom);
}

bool NextSmearBand(const HostRect& filterRect, int32_t length, HostRect& input, HostRect& output) {
  if (filterRect.bottom <= output.bottom) return false;
  output.top = output.bottom;
  output.bottom = AtMost(output.bottom + kSmearBandRows, filterRect.bottom);
  input.top = input.bottom;
  input.bottom = AtMost(output.bottom + length + 1, filterRect.bottom);
  return true;
}

int NewNoiseTables(SmearRun& run) {
  DisposeNoiseTables(run);
  void* block = nullptr;
  if (AllocWorkBlock(&block, kNoisePermutationSize * static_cast<int32_t>(sizeof(int32_t))) != 0) return -1;
  int32_t* permutation = static_cast<int32_t*>(block);
  for (int32_t i = 0; i < kNoisePermutationSize; ++i) permutation[i] = i;
  for (int32_t i = 0; i < kNoisePermutationSize; ++i)
    std::swap(permutation[i], permutation[NextRandom(run.random) & (kNoisePermutationSize - 1)]);
  for (Fixed& g : run.gradients) g = RandomRange(run.random, -kFixedOne, kFixedOne);
  run.permutation = permutation;
  return 0;
}

void DisposeNoiseTables(SmearRun& run) {
  FreeWorkBlock(run.permutation);
  run.permutation = nullptr;
}

Fixed NoiseStep(int32_t cells, int32_t size) {
  if (size < 1) return 0;
  return static_cast<Fixed>(cells / static_cast<double>(size) * 65536.0 + 0.5);
}

Fixed GradientNoise(const SmearRun& run, FixedVector point, int32_t periodX, int32_t periodY) {
  return NoiseAt(run, NoiseColumnAt(run, point.x, periodX), NoiseAxisAt(point.y, periodY));
}

void FillNoiseField(SmearRun& run, int32_t cellsX, int32_t cellsY, const HostRect& rect) {
  WorkField* field = run.noise;
  const Fixed stepX = NoiseStep(cellsX, field->width);
  const Fixed stepY = NoiseStep(cellsY, field->rows);
  // x runs from 0 at the first column by stepX, y from FixMul (top, stepY) by stepY.
  for (int32_t first = rect.left; first < rect.right; first += kNoiseColumnChunk) {
    const int32_t count = std::min(kNoiseColumnChunk, rect.right - first);
    NoiseColumn columns[kNoiseColumnChunk];
    Fixed x = Wrap(static_cast<uint32_t>(first - rect.left) * static_cast<uint32_t>(stepX));
    for (int32_t k = 0; k < count; ++k, x += stepX) columns[k] = NoiseColumnAt(run, x, cellsX);
    Fixed y = FixMul(rect.top << 16, stepY);
    for (int32_t row = rect.top; row < rect.bottom; ++row, y += stepY) {
      const NoiseAxis axisY = NoiseAxisAt(y, cellsY);
      int32_t* out = field->WordRow(row) + first;
      for (int32_t k = 0; k < count; ++k) out[k] = NoiseAt(run, columns[k], axisY);
    }
  }
}

void NormalizeFlowVector(FixedVector& v) {
  if (v.x > -32 && v.x < 32 && v.y > -32 && v.y < 32) {
    v = {0, kFixedOne};
    return;
  }
  const Fixed squares = Wrap(static_cast<uint32_t>(FixMul(v.y, v.y)) + static_cast<uint32_t>(FixMul(v.x, v.x)));
  // Components whose squares vanish in 16.16 (or wrap below 0) have no direction left to keep.
  if (squares <= 0) {
    v = {0, kFixedOne};
    return;
  }
  // FixRecip (VectorLength2 (v)): VectorLength2 is ISqrt (squares) << 8, squares >= 1.
  const Fixed k = FixRecipRoot(ISqrt(squares));
  v = {FixMul(v.x, k), FixMul(v.y, k)};
}

void ComputeFlowField(const WorkField* noise, WorkField* flow, Fixed angle, const HostRect& rect) {
  const int32_t top = rect.top, bottom = rect.bottom, left = rect.left, right = rect.right;
  if (top >= bottom || left >= right) return;
  const Fixed sine = FixSin(angle);
  const Fixed cosine = FixCos(angle);
  for (int32_t y = top; y < bottom; ++y) {
    const int32_t* n = noise->WordRow(y);
    // Row differences: central where the row above is at hand (also at the rectangle's top, as
    // its rows come after others), doubled one-sided ones at the image's first row and at the
    // rectangle's last (provisional: the next band recomputes it), none in a single row.
    const int32_t* above = n;
    const int32_t* below = n;
    uint32_t yScale = 1;
    if (bottom - top == 1) {
      yScale = 0;
    } else if (y == bottom - 1) {
      above = noise->WordRow(y - 1);
      yScale = 2;
    } else if (y == 0) {
      below = noise->WordRow(y + 1);
      yScale = 2;
    } else {
      above = noise->WordRow(y - 1);
      below = noise->WordRow(y + 1);
    }
    int32_t* v = flow->WordRow(y);
    for (int32_t x = left; x < right; ++x) {
      FixedVector g;
      if (right - left == 1)
        g.x = 0;
      else if (x == left)
        g.x = ScaledDifference(n[x + 1], n[x], 2);
      else if (x == right - 1)
        g.x = ScaledDifference(n[x], n[x - 1], 2);
      else
        g.x = ScaledDifference(n[x + 1], n[x - 1], 1);
      g.y = ScaledDifference(below[x], above[x], yScale);
      NormalizeFlowVector(g);
      v[2 * x] = FixMul(g.x, cosine) + FixMul(g.y, sine);
      v[2 * x + 1] = FixMul(g.y, cosine) - FixMul(g.x, sine);
    }
  }
}

void AddGrain(RandomGenerator& random, uint8_t* data, int32_t rowSkip, int32_t width, int32_t rows, int32_t planes,
              Fixed amount) {
  for (int32_t y = 0; y < rows; ++y, data += rowSkip) {
    for (int32_t x = 0; x < width; ++x, data += planes) {
      const Fixed m = RandomRange(random, -amount, amount) + kFixedOne;
      for (int32_t c = 0; c < planes; ++c) data[c] = ChannelByte(FixMul(data[c] << 8, m));
    }
  }
}

void LoadBandRows(SmearRun& run, const uint8_t* input, int32_t inputStride, const HostRect& inputRect,
                  const HostRect& filterRect, int32_t scale, Fixed angle, Fixed grainAmount) {
  WorkField* image = run.image;
  const int32_t width = image->width;
  const int32_t planes = image->depth;
  const int32_t top = inputRect.top - filterRect.top;
  const int32_t bottom = inputRect.bottom - filterRect.top;
  // The grain goes onto the ring's copy, in delivery order, so the host's rows stay as they are.
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* row = image->ByteRow(y);
    std::memcpy(row, input + static_cast<ptrdiff_t>(y - top) * inputStride, static_cast<size_t>(width) * planes);
    AddGrain(run.random, row, 0, width, 1, planes, grainAmount);
  }
  run.rowsLoaded = bottom;

  const int32_t cellsX = std::max(2, width / (scale + 1));
  const int32_t cellsY = std::max(2, image->rows / (scale + 1));
  HostRect rect{.top = static_cast<int16_t>(top),
                .left = 0,
                .bottom = static_cast<int16_t>(bottom),
                .right = static_cast<int16_t>(width)};
  FillNoiseField(run, cellsX, cellsY, rect);
  rect.top = static_cast<int16_t>(std::max(top - 2, 0));  // the previous band's last two rows see their new neighbours
  ComputeFlowField(run.noise, run.flow, angle, rect);
}

Fixed* NewSmearKernel(int32_t length, int32_t oneSided) {
  if (length < 0) return nullptr;
  void* block = nullptr;
  if (AllocWorkBlock(&block, (2 * length + 1) * static_cast<int32_t>(sizeof(Fixed))) != 0) return nullptr;
  Fixed* kernel = static_cast<Fixed*>(block);
  if (length == 0) {
    kernel[0] = kFixedOne;
    return kernel;
  }
  const Fixed a = FixRecip(FixMul(length << 16, kFixedHalf));
  const Fixed b = FixMul(a, a);  // (2 / length)^2
  for (int32_t i = 0; i <= 2 * length; ++i) {
    const Fixed c = (i - length) << 16;
    kernel[i] = FixExp(-FixMul(FixMul(c, c), b));
  }
  int32_t sum = 0;
  for (int32_t i = 0; i <= (oneSided ? length : 2 * length); ++i) sum += kernel[i];
  const Fixed scale = FixRecip(sum);
  for (int32_t i = 0; i <= 2 * length; ++i) kernel[i] = FixMul(kernel[i], scale);
  return kernel;
}

int16_t SmearRows(HostFilterRecord* record, const SmearRun& run, uint8_t* output, int32_t outputStride,
                  const HostRect& band, int32_t length, int32_t oneSided) {
  if (length < 0 || length > kMaxSmearLength) return ResultCancelled;  // the sums' bounds hold up to it
  const WorkField& image = *run.image;
  const int32_t planes = image.depth;
  Fixed* kernel = NewSmearKernel(length, oneSided);
  if (!kernel) return ResultNoMemory;
  const bool pairs = image.width > 1;  // VectorSums reads a pixel and its right neighbour at once
  const RowSmear smear = oneSided ? SelectRowSmear<false>(planes, pairs) : SelectRowSmear<true>(planes, pairs);
  void* accBuffer = nullptr;  // the sums of a pixel with a plane count of no fixed kernel
  if (AllocWorkBlock(&accBuffer, planes * static_cast<int32_t>(sizeof(int32_t))) != 0) {
    FreeWorkBlock(kernel);
    return ResultNoMemory;
  }
  const StrokeField field = StrokeFieldFor(image, *run.flow, run.rowsLoaded);
  int16_t result = ResultOk;
  const int32_t rowEnd = band.left < band.right ? band.bottom : band.top;
  for (int32_t i = band.top; i < rowEnd; ++i) {
    if (record && HostStopRequested(record)) {
      result = ResultCancelled;
      break;
    }
    uint8_t* out = output + static_cast<ptrdiff_t>(i - band.top) * outputStride;
    if (length == 0)
      std::memcpy(out, image.ByteRow(i) + static_cast<ptrdiff_t>(band.left) * planes,
                  static_cast<size_t>(band.right - band.left) * planes);
    else
      smear(field, kernel + length, length, i, band.left, band.right, out, static_cast<int32_t*>(accBuffer));
  }
  FreeWorkBlock(accBuffer);
  FreeWorkBlock(kernel);
  return result;
}

int PrepareSmear(SmearRun& run, int32_t width, int32_t height, int32_t ringRows, int32_t planes) {
  ReleaseSmear(run);
  if (width < 1 || height < 1 || ringRows < 1 || planes < 1) return 0;
  if (NewByteRingField(width, height, ringRows, planes, &run.image) != 0 ||
      NewWorkRingField(width, height, ringRows, 1, &run.noise) != 0 ||
      NewWorkRingField(width, height, ringRows, 2, &run.flow) != 0) {
    ReleaseSmear(run);
    return 0;
  }
  SeedRandom(run.random, width ^ height);
  if (NewNoiseTables(run) != 0) {
    ReleaseSmear(run);
    return 0;
  }
  return 1;
}

int16_t SmearBand(HostFilterRecord* record, SmearRun& run, const SmearBandSettings& settings) {
  if (!record || !BandFitsRing(*record, run, settings)) return ResultCancelled;
  const Fixed amount = FixMul(kFixedHundredth, settings.grain << 16);               // percent to 16.16
  const Fixed radians = FixMul(FixDiv(kFixedPi, 180 << 16), settings.angle << 16);  // 1143 per degree
  const HostRect& f = record->filterRect;
  if (!HostRectIsEmpty(record->inputRect))
    LoadBandRows(run, record->inputData, record->inputStride, record->inputRect, f, settings.scale, radians, amount);
  HostRect band = InFilter(record->outputRect, f);
  if (HostRectIsEmpty(record->outputRect)) band.bottom = band.top;
  return SmearRows(record, run, record->outputData, record->outputStride, band, settings.length, settings.oneSided);
}

void ReleaseSmear(SmearRun& run) {
  ReleaseWorkField(run.image);
  ReleaseWorkField(run.noise);
  ReleaseWorkField(run.flow);
  DisposeNoiseTables(run);
  run.rowsLoaded = 0;
}

SmearBandSettings SmearSettingsOf(const FilterParams* params) {
  return {.grain = params->grainAmount,
          .angle = params->smearAngle,
          .scale = params->smearScale,
          .length = params->smearLength,
          .oneSided = params->oneSided};
}

int BeginSmearRun(HostFilterRecord* record, SmearRun& run, int32_t length) {
  const HostRect& f = record->filterRect;
  HostRect input;
  FirstSmearBand(f, length, input, record->outputRect);
  SetSmearRequest(record->inputRect, input);
  const int32_t height = HostRectHeight(f);
  return PrepareSmear(run, HostRectWidth(f), height, SmearRingRows(length, height), record->planeCount);
}

int16_t SmearInputBottom(const HostFilterRecord* record, int32_t length) {
  return AtMost(record->outputRect.bottom + length + 1, record->filterRect.bottom);
}

bool NextSmearRequests(HostFilterRecord* record, int32_t length) {
  const HostRect& f = record->filterRect;
  HostRect input{.top = 0, .left = f.left, .bottom = SmearInputBottom(record, length), .right = f.right};
  if (!NextSmearBand(f, length, input, record->outputRect)) return false;
  SetSmearRequest(record->inputRect, input);
  return true;
}
