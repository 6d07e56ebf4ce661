#include "filter/effects/height_field.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "filter/effects/effects.h"
#include "filter/effects/host_rect.h"
#include "filter/effects/work_field.h"
#include "platform/simd_sse2.h"

namespace {

constexpr Fixed kProfileTop = 0xFFFC;   // entry 0 of every profile, just below 1.0
constexpr Fixed kGaussianCutoff = 197;  // 0.003: the gaussian profile ends below this
constexpr uint8_t kInsideMask = 128;    // mask bytes from here up are selected
constexpr int32_t kVerticalCap = 255;   // vertical distances saturate here
constexpr int32_t kHeightTableLimit = 1 << 16;

// The work blocks of one stage, released on every way out of it.
class StageBlocks {
 public:
  StageBlocks() = default;
  StageBlocks(const StageBlocks&) = delete;
  StageBlocks& operator=(const StageBlocks&) = delete;
  ~StageBlocks() {
    for (int i = 0; i < count_; ++i) FreeWorkBlock(blocks_[i]);
  }

  // A zero-filled array of count elements (at least one); false when memory is short.
  template <class T>
  bool Alloc(T*& out, int64_t count) {
    out = nullptr;
    int64_t bytes = std::max<int64_t>(count, 1) * static_cast<int64_t>(sizeof(T));
    if (count_ == kMaxBlocks || bytes > INT32_MAX) return false;
    void* p = nullptr;
    if (AllocWorkBlock(&p, static_cast<int32_t>(bytes)) != 0) return false;
    blocks_[count_++] = p;
    out = static_cast<T*>(p);
    return true;
  }

 private:
  static constexpr int kMaxBlocks = 8;
  void* blocks_[kMaxBlocks] = {};
  int count_ = 0;
};

inline __m128i LoadBytes16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// ceil(a / b) for b > 0 and a < INT32_MAX. Adjacent columns give b = 2, where
// floor((a + 1) / 2), an arithmetic shift, is ceil(a / 2) without a division.
int32_t CeilDiv(int32_t a, int32_t b) {
  if (b == 2) return (a + 1) >> 1;
  return a / b + (a % b > 0 ? 1 : 0);
}

// Lower envelope of the parabolas (q - c)^2 + o(c)^2 over the columns c of one mask row
// (o = vertical distance + the row's extra distance), evaluated at integer q in
// increasing order: the exact squared euclidean distance to the nearest inside pixel, in
// time linear in the row's width and independent of the profile's length.
//
// Columns with o at or beyond the limit are left out: they are far in any case. The
// inner columns of a run of inside pixels are left out as well, since the run's ends are
// nearer to everything outside it; the caller answers 0 inside such a run itself.
// Every quantity stays in 32 bits: o < limit <= 32766 and c <= 32766 keep o^2 + c^2
// below 2^31.
class ParabolaEnvelope {
 public:
  struct Arrays {
    int32_t* column;
    int32_t* height;  // o(c)^2
    int32_t* start;   // first integer q where this parabola is the lowest
  };

  explicit ParabolaEnvelope(Arrays a) : a_(a) {}

  // The arrays hold count + 1 starts: the last parabola's is followed by a stop.
  void Build(const uint8_t* vertical, int32_t extra, int32_t count, int32_t limit) {
    Collect(vertical, extra, count, limit);
    a_.start[size_] = INT32_MAX;
  }

  bool Empty() const { return size_ == 0; }

  // Squared distance at q, or at least cap^2 when the nearest column is cap or more away.
  // The stop after the last start ends the walk, as the end of the envelope would (q is
  // below INT32_MAX).
  int32_t SquareAt(int32_t q, int32_t cap) {
    // One step without a branch: q one past the last query moves at most one start, as
    // the starts are distinct integers. The loop takes the longer moves.
    next_ += a_.start[next_ + 1] <= q ? 1 : 0;
    while (a_.start[next_ + 1] <= q) ++next_;
    const int32_t d = q - a_.column[next_];
    if (d >= cap || d <= -cap) return cap * cap;
    return d * d + a_.height[next_];
  }

 private:
  void Collect(const uint8_t* vertical, int32_t extra, int32_t count, int32_t limit) {
    size_ = 0;
    next_ = 0;
    auto take = [&](int32_t c) {
      const int32_t o = vertical[c] + extra;
      if (o >= limit) return;
      if (o == 0 && c > 0 && c + 1 < count && vertical[c - 1] == 0 && vertical[c + 1] == 0) return;
      Push(c, o * o);
    };
    if (limit - extra <= 0) return;  // every o is at or beyond the limit
    int32_t c = 0;
    if (count > 0) take(c++);
    // Sixteen columns at a time, away from the row's ends: a column takes part when its byte
    // is below limit - extra and, with no extra, it is not a zero between zeros. The same
    // tests as take's, so the same columns are pushed in the same order.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi8(static_cast<char>(std::min(limit - extra - 1, 255)));
    for (; c + 17 <= count; c += 16) {
      const __m128i v = LoadBytes16(vertical + c);
      __m128i keep = _mm_cmpeq_epi8(_mm_min_epu8(v, top), v);
      if (extra == 0) {
        const __m128i between = _mm_and_si128(_mm_cmpeq_epi8(LoadBytes16(vertical + c - 1), zero),
                                              _mm_cmpeq_epi8(LoadBytes16(vertical + c + 1), zero));
        keep = _mm_andnot_si128(_mm_and_si128(_mm_cmpeq_epi8(v, zero), between), keep);
      }
      for (uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(keep)); bits != 0; bits &= bits - 1) {
        const int32_t at = c + __builtin_ctz(bits);
        const int32_t o = vertical[at] + extra;
        Push(at, o * o);
      }
    }
    for (; c < count; ++c) take(c);
  }

  void Push(int32_t c, int32_t h) {
    const int32_t f = h + c * c;
    int32_t start = INT32_MIN;
    while (size_ > 0) {
      const int32_t top = size_ - 1;
      const int32_t p = a_.column[top];
      // c's parabola is not above p's from q = ceil(num / den) on.
      const int32_t num = f - (a_.height[top] + p * p);
      const int32_t den = 2 * (c - p);
      if (top > 0 && num <= static_cast<int64_t>(a_.start[top]) * den) {
        --size_;  // p is nowhere the lowest any more
        continue;
      }
      start = CeilDiv(num, den);
      break;
    }
    a_.column[size_] = c;
    a_.height[size_] = h;
    a_.start[size_] = start;
    ++size_;
  }

  Arrays a_;
  int32_t size_ = 0;
  int32_t next_ = 0;
};

// The height at squared distance d2 from the selection, for d2 below (L - 1)^2.
Fixed HeightAtSquare(int32_t d2, const Fixed* profile, int32_t length, bool soft) {
  if (!soft) return profile[std::min(length - 1, ISqrt(d2))];
  Fixed s = ISqrt(d2 << 12) << 10;  // the distance in 16.16
  int32_t i = std::min(s >> 16, length - 1);
  if (i == length - 1) return profile[i];
  Fixed f = s - (i << 16);
  return FixMul(profile[i], kFixedOne - f) + FixMul(profile[i + 1], f);
}

// Each byte becomes the vertical distance to the nearest inside pixel of its column:
// 0 inside, growing downwards from an inside pixel, and corrected upwards from the next
// one over half the gap (at most 127 rows above a column's first inside pixel, so higher
// rows keep 255).
//
// Two passes row by row, sixteen columns at a time, with per-column state in state (two
// bytes per column). Downwards: the running count, 0 inside, else the count above plus one,
// sticking at 255 (an unsigned saturating add). Upwards: an inside row b (count 0, and only
// there) corrects the k-th row above it to k for k <= reach = (count at b - 1) >> 1, where
// the count at b is row b - 1's plus one, saturated: reach = (row b - 1's byte) >> 1. The rows it
// corrects lie after the previous inside row a (reach <= (b - a - 1) >> 1) and before b, so
// no other inside row corrects them; it never passes row 0. Walking up with the distance k
// to the nearest inside row below and that row's reach gives each row exactly its value.
void VerticalDistances(WorkField* mask, uint8_t* state) {
  const int32_t width = mask->width;
  const int32_t rows = mask->rows;
  const int32_t wide = width & ~15;
  uint8_t* run = state;  // the count downwards, then the distance to the inside row below
  uint8_t* reach = state + width;
  auto store = [](uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
  auto choose = [](__m128i m, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
  };
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);

  std::memset(run, kVerticalCap, width);
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* row = mask->ByteRow(y);
    for (int32_t x = 0; x < wide; x += 16) {
      const __m128i inside = _mm_cmplt_epi8(LoadBytes16(row + x), zero);  // bytes of 128 and above
      const __m128i c = _mm_andnot_si128(inside, LoadBytes16(run + x));
      store(row + x, c);
      store(run + x, _mm_adds_epu8(c, one));
    }
    for (int32_t x = wide; x < width; ++x) {
      const uint8_t c = row[x] >= kInsideMask ? 0 : run[x];
      row[x] = c;
      run[x] = c == kVerticalCap ? c : static_cast<uint8_t>(c + 1);
    }
  }

  std::memset(run, kVerticalCap, width);
  std::memset(reach, 0, width);
  for (int32_t y = rows - 1; y >= 0; --y) {
    uint8_t* row = mask->ByteRow(y);
    const uint8_t* above = y > 0 ? mask->ByteRow(y - 1) : nullptr;
    for (int32_t x = 0; x < wide; x += 16) {
      const __m128i v = LoadBytes16(row + x);
      const __m128i inside = _mm_cmpeq_epi8(v, zero);
      const __m128i itsReach =
          above ? _mm_and_si128(_mm_srli_epi16(LoadBytes16(above + x), 1), _mm_set1_epi8(0x7F)) : zero;
      const __m128i r = choose(inside, itsReach, LoadBytes16(reach + x));
      const __m128i k = _mm_andnot_si128(inside, _mm_adds_epu8(LoadBytes16(run + x), one));
      store(reach + x, r);
      store(run + x, k);
      store(row + x, choose(_mm_cmpeq_epi8(_mm_min_epu8(k, r), k), k, v));
    }
    for (int32_t x = wide; x < width; ++x) {
      if (row[x] == 0) {
        reach[x] = above ? static_cast<uint8_t>(above[x] >> 1) : 0;
        run[x] = 0;
        continue;
      }
      if (run[x] != kVerticalCap) ++run[x];
      if (run[x] <= reach[x]) row[x] = run[x];
    }
  }
}

// The blur's taps prepared for four lanes at once: entry t holds four copies of kernel t.
void SpreadTaps(const Fixed* kernel, int32_t k, Fixed* spread) {
  for (int32_t t = 0; t < k; ++t) std::fill(spread + 4 * t, spread + 4 * t + 4, kernel[t]);
}

inline __m128i Tap(const Fixed* spread, int32_t t) { return Load4x32(spread + 4 * t); }

// FixMul of four lanes; Narrow when both operands lie in 0 .. 65535.
template <bool Narrow>
inline __m128i TapProduct(__m128i tap, __m128i v) {
  return Narrow ? FixMul4Narrow(tap, v) : FixMul4(tap, v);
}

// True when every value of p[0 .. count - 1] lies in 0 .. 65535.
bool WithinSixteenBits(const Fixed* p, int32_t count) {
  __m128i any = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) any = _mm_or_si128(any, Load4x32(p + i));
  any = _mm_or_si128(any, _mm_srli_si128(any, 8));
  any = _mm_or_si128(any, _mm_srli_si128(any, 4));
  uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(any));
  for (; i < count; ++i) high |= static_cast<uint32_t>(p[i]);
  return high >> 16 == 0;
}

// The blur of a place amid 2K - 1 equal values v: the sum of every tap's product.
Fixed FlatSum(Fixed v, const Fixed* kernel, int32_t k) {
  uint32_t sum = static_cast<uint32_t>(FixMul(kernel[0], v));
  for (int32_t t = 1; t < k; ++t) sum += 2u * static_cast<uint32_t>(FixMul(kernel[t], v));
  return static_cast<Fixed>(sum);
}

// out[p] for from <= p < to: the sum over |t| < K of FixMul (kernel |t|, src[p + t]). src
// has K - 1 zeros before its first place and K + 3 after its last, so the taps beyond the
// line's ends add nothing, as the weight lost there is.
template <bool Narrow>
void GatherStretch(const Fixed* src, Fixed* out, int32_t from, int32_t to, const Fixed* kernel, const Fixed* spread,
                   int32_t k) {
  int32_t p = from;
  for (; p + 4 <= to; p += 4) {
    __m128i sum = TapProduct<Narrow>(Tap(spread, 0), Load4x32(src + p));
    for (int32_t t = 1; t < k; ++t) {
      const __m128i tap = Tap(spread, t);
      sum = _mm_add_epi32(sum, _mm_add_epi32(TapProduct<Narrow>(tap, Load4x32(src + p - t)),
                                             TapProduct<Narrow>(tap, Load4x32(src + p + t))));
    }
    Store4x32(out + p, sum);
  }
  for (; p < to; ++p) {
    uint32_t sum = static_cast<uint32_t>(FixMul(kernel[0], src[p]));
    for (int32_t t = 1; t < k; ++t)
      sum +=
          static_cast<uint32_t>(FixMul(kernel[t], src[p - t])) + static_cast<uint32_t>(FixMul(kernel[t], src[p + t]));
    out[p] = static_cast<Fixed>(sum);
  }
}

// One line of the blur: place p becomes the sum over |t| < K, p + t inside the line, of
// FixMul (kernel |t|, v[p + t]); weight beyond the line's ends is lost. 32-bit wrapping
// addition is order-free, so this equals every value scattering its products. padded
// has count + 2K + 4 entries.
//
// The middle of a run of 2K - 1 or more equal values takes the same sum everywhere: one
// sum per run instead of 2K - 1 products per place.
template <bool Narrow>
void BlurLineOf(Fixed* line, int32_t count, Fixed* src, const Fixed* kernel, const Fixed* spread, int32_t k) {
  const int32_t span = 2 * k - 1;
  int32_t from = 0;
  for (int32_t a = 0; a < count;) {
    // Where none of a .. a + 3 equals the value span - 1 places on, no run of span equal
    // values starts there: skip them. Scanning from inside a run changes nothing: the flat
    // sum is stored only where the whole window is v, where the gather gives that sum too.
    if (a + span + 3 <= count) {
      const __m128i far = _mm_cmpeq_epi32(Load4x32(src + a), Load4x32(src + a + span - 1));
      if (_mm_movemask_epi8(far) == 0) {
        a += 4;
        continue;
      }
    }
    const Fixed v = src[a];
    int32_t e = a;
    // The run's end four values at a time, then one at a time near the line's end.
    const __m128i same = _mm_set1_epi32(v);
    for (; e + 5 <= count; e += 4) {
      const uint32_t equal = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi32(Load4x32(src + e + 1), same)));
      if (equal != 0xFFFF) {
        e += __builtin_ctz(~equal) >> 2;
        break;
      }
    }
    while (e + 1 < count && src[e + 1] == v) ++e;
    if (e - a + 1 >= span) {
      GatherStretch<Narrow>(src, line, from, a + k - 1, kernel, spread, k);
      std::fill(line + a + k - 1, line + e - k + 2, FlatSum(v, kernel, k));
      from = e - k + 2;
    }
    a = e + 1;
  }
  GatherStretch<Narrow>(src, line, from, count, kernel, spread, k);
}

// narrowTaps: every tap lies in 0 .. 65535.
void BlurLine(Fixed* line, int32_t count, Fixed* padded, const Fixed* kernel, const Fixed* spread, int32_t k,
              bool narrowTaps) {
  Fixed* src = padded + k;
  std::memset(padded, 0, static_cast<size_t>(count + 2 * k + 4) * sizeof(Fixed));
  std::memcpy(src, line, static_cast<size_t>(count) * sizeof(Fixed));
  if (narrowTaps && WithinSixteenBits(line, count))
    BlurLineOf<true>(line, count, src, kernel, spread, k);
  else
    BlurLineOf<false>(line, count, src, kernel, spread, k);
}

// The column pass's working memory; the field's rows are blurred in place, top to bottom.
struct ColumnBlur {
  const Fixed* kernel;
  const Fixed* spread;
  int32_t k;
  Fixed* ring;           // the original rows y - K + 1 .. y - 1, row j at j mod (K - 1)
  Fixed* out;            // the row being made
  int32_t* equalRun;     // per column: equal values ending at row y + K - 1
  Fixed* flatValue;      // per column: the value whose flat sum is kept
  Fixed* flatSum;        // FlatSum (flatValue), 0 for 0 as the zero fill has it
  const Fixed** window;  // rows y - K + 1 .. y + K - 1, null outside the field
  bool* narrowRow;       // per row, after the row pass: every value in 0 .. 65535
  bool narrowTaps;
  Fixed scale;  // each finished value is multiplied by it (FixMul), unless it is 1.0
};

// The run counts take in row r, compared with row r - 1 (neither yet blurred).
void CountEqualRun(const WorkField* field, int32_t r, int32_t* equalRun) {
  const Fixed* row = field->WordRow(r);
  const Fixed* above = r > 0 ? field->WordRow(r - 1) : nullptr;
  if (r + 1 < field->rows) {  // the row counted next, fetched while this one is blurred
    const char* next = reinterpret_cast<const char*>(field->WordRow(r + 1));
    for (int32_t b = 0; b < field->width * static_cast<int32_t>(sizeof(Fixed)); b += 64)
      _mm_prefetch(next + b, _MM_HINT_T0);
  }
  int32_t x = 0;
  if (above) {
    // Four columns at a time: the run grows by one where the rows agree, else starts at 1.
    const __m128i one = _mm_set1_epi32(1);
    for (; x + 4 <= field->width; x += 4) {
      const __m128i same = _mm_cmpeq_epi32(Load4x32(row + x), Load4x32(above + x));
      Store4x32(equalRun + x, _mm_add_epi32(_mm_and_si128(same, Load4x32(equalRun + x)), one));
    }
  }
  for (; x < field->width; ++x) equalRun[x] = above && row[x] == above[x] ? equalRun[x] + 1 : 1;
}

// Row y of the column pass: each column's gather over the window, or its flat sum where
// 2K - 1 equal values are centred on y (four columns at a time).
template <bool Narrow>
void BlurColumnRowOf(const WorkField* field, int32_t y, ColumnBlur& c) {
  const int32_t width = field->width;
  const int32_t k = c.k;
  const bool mayBeFlat = k > 1 && y + k - 1 < field->rows;
  const __m128i shortRun = _mm_set1_epi32(2 * k - 2);
  const Fixed* centre = c.window[k - 1];
  int32_t x = 0;
  for (; x + 4 <= width; x += 4) {
    if (mayBeFlat && AllGreater4x32(Load4x32(c.equalRun + x), shortRun)) {
      // The four kept sums are those of the centre values already: store them as they are.
      const __m128i kept = _mm_cmpeq_epi32(Load4x32(c.flatValue + x), Load4x32(centre + x));
      if (_mm_movemask_epi8(kept) == 0xFFFF) {
        Store4x32(c.out + x, Load4x32(c.flatSum + x));
        continue;
      }
      for (int32_t j = x; j < x + 4; ++j) {
        if (c.flatValue[j] != centre[j]) {
          c.flatValue[j] = centre[j];
          c.flatSum[j] = FlatSum(centre[j], c.kernel, k);
        }
        c.out[j] = c.flatSum[j];
      }
      continue;
    }
    __m128i sum = TapProduct<Narrow>(Tap(c.spread, 0), Load4x32(centre + x));
    for (int32_t t = 1; t < k; ++t) {
      const __m128i tap = Tap(c.spread, t);
      if (const Fixed* up = c.window[k - 1 - t]) sum = _mm_add_epi32(sum, TapProduct<Narrow>(tap, Load4x32(up + x)));
      if (const Fixed* down = c.window[k - 1 + t])
        sum = _mm_add_epi32(sum, TapProduct<Narrow>(tap, Load4x32(down + x)));
    }
    Store4x32(c.out + x, sum);
  }
  for (; x < width; ++x) {
    uint32_t sum = static_cast<uint32_t>(FixMul(c.kernel[0], centre[x]));
    for (int32_t t = 1; t < k; ++t) {
      if (const Fixed* up = c.window[k - 1 - t]) sum += static_cast<uint32_t>(FixMul(c.kernel[t], up[x]));
      if (const Fixed* down = c.window[k - 1 + t]) sum += static_cast<uint32_t>(FixMul(c.kernel[t], down[x]));
    }
    c.out[x] = static_cast<Fixed>(sum);
  }
}

// The products in 16-bit lanes where the taps and every row of the window allow them.
void BlurColumnRow(const WorkField* field, int32_t y, ColumnBlur& c) {
  bool narrow = c.narrowTaps;
  for (int32_t r = std::max(y - (c.k - 1), 0); narrow && r < std::min(y + c.k, static_cast<int32_t>(field->rows)); ++r)
    narrow = c.narrowRow[r];
  if (narrow)
    BlurColumnRowOf<true>(field, y, c);
  else
    BlurColumnRowOf<false>(field, y, c);
}

// One step of the blur's progress; the host is asked and told on odd steps only.
bool BlurStepStopped(HostFilterRecord* record, HeightFieldRun& run, int32_t index) {
  ++run.progressDone;
  if ((index & 1) == 0) return false;
  if (HostStopRequested(record)) return true;
  HostReportProgress(record, run.progressDone, run.progressTotal);
  return false;
}

// (w - 1 - i) / (w - 1): from 1.0 at distance 0 down to 0 at w - 1.
Fixed LinearFall(int32_t i, int32_t w) { return FixDiv((w - 1 - i) << 16, (w - 1) << 16); }

// The profile chosen by the settings and the height at every squared distance from the
// selection: distances from (L - 1)^2 up all give the last entry. (With softness the 16.16
// distance saturates at 512 pixels, far beyond any profile the settings allow.)
//
// Every height comes out multiplied by scale with FixMul, as a whole field scaled afterwards
// would be (FixMul (1.0, h) = h).
struct HeightLookup {
  const Fixed* profile;
  int32_t length;  // L
  bool soft;
  Fixed scale;
  int32_t farSquare;
  Fixed farHeight;
  const Fixed* bySquare;  // heights by squared distance below farSquare, when the table is small

  Fixed operator()(int32_t d2) const {
    if (d2 >= farSquare) return farHeight;
    return bySquare ? bySquare[d2] : FixMul(scale, HeightAtSquare(d2, profile, length, soft));
  }
};

// The table holds a linear profile longer than the work area's larger side n too.
bool MakeHeightLookup(StageBlocks& blocks, int32_t profileShape, int32_t w, int32_t n, bool soft, Fixed scale,
                      HeightLookup& lookup) {
  const int32_t tableSize = std::max({n, w, 1});
  Fixed* profile;
  if (!blocks.Alloc(profile, tableSize)) return false;
  int32_t length;
  switch (profileShape) {
    case 1: length = LinearProfile(profile, w); break;
    case 2: length = FourthPowerProfile(profile, w); break;
    default: length = GaussianProfile(profile, w << 16, n); break;  // unknown shapes too
  }
  length = std::clamp(length, 1, tableSize);
  const int32_t nearLimit = length - 1;
  lookup = {.profile = profile,
            .length = length,
            .soft = soft,
            .scale = scale,
            .farSquare = nearLimit * nearLimit,
            .farHeight = FixMul(scale, profile[nearLimit]),
            .bySquare = nullptr};
  if (lookup.farSquare <= kHeightTableLimit) {
    Fixed* bySquare;
    if (!blocks.Alloc(bySquare, lookup.farSquare)) return false;
    for (int32_t d2 = 0; d2 < lookup.farSquare; ++d2)
      bySquare[d2] = FixMul(scale, HeightAtSquare(d2, profile, length, soft));
    lookup.bySquare = bySquare;
  }
  return true;
}

// The envelopes of a mask row: one for the columns over the mask, and one for the columns
// beside it, which count a candidate only when it is nearer than 255; with a profile longer
// than that the second needs arrays of its own.
struct DistanceEnvelopes {
  ParabolaEnvelope::Arrays inner;
  ParabolaEnvelope::Arrays beside;
  int32_t nearLimit;    // L - 1
  int32_t besideLimit;  // min (L - 1, 255)
  bool separate() const { return besideLimit != nearLimit; }
};

bool AllocEnvelopeArrays(StageBlocks& blocks, int32_t maskWidth, ParabolaEnvelope::Arrays& a) {
  if (!blocks.Alloc(a.column, 3 * static_cast<int64_t>(maskWidth) + 1)) return false;
  a.height = a.column + maskWidth;  // one block holds the three arrays and the stop
  a.start = a.height + maskWidth;
  return true;
}

bool MakeDistanceEnvelopes(StageBlocks& blocks, int32_t maskWidth, const HeightLookup& heightOf, DistanceEnvelopes& e) {
  e.nearLimit = heightOf.length - 1;
  e.besideLimit = std::min(e.nearLimit, kVerticalCap);
  if (!AllocEnvelopeArrays(blocks, maskWidth, e.inner)) return false;
  e.beside = e.inner;
  return !e.separate() || AllocEnvelopeArrays(blocks, maskWidth, e.beside);
}

// One row of heights from the vertical distances of the mask: rows above and below the mask
// measure from its first or last row, columns beside it from its first or last column.
struct DistanceRows {
  const HeightLookup& heightOf;
  const DistanceEnvelopes& envelopes;
  const WorkField* mask;
  int32_t maskWidth;
  int32_t maskRows;
  int32_t width;
  int32_t left;  // the mask's first column and row in the work area
  int32_t top;

  void HeightRow(int32_t y, Fixed* out) const {
    const int32_t dy = y - top;
    const int32_t maskRow = std::clamp(dy, 0, maskRows - 1);
    const int32_t extra = dy < 0 ? -dy : std::max(dy - maskRows + 1, 0);
    const uint8_t* vertical = mask->ByteRow(maskRow);
    const int32_t nearLimit = envelopes.nearLimit;
    ParabolaEnvelope inner(envelopes.inner), separate(envelopes.beside);
    inner.Build(vertical, extra, maskWidth, nearLimit);
    ParabolaEnvelope& beside = envelopes.separate() ? separate : inner;
    if (envelopes.separate()) beside.Build(vertical, extra, maskWidth, envelopes.besideLimit);

    // Columns of the work area that lie over the mask.
    const int32_t overFirst = std::clamp(left, 0, width);
    const int32_t overEnd = std::clamp(left + maskWidth, 0, width);
    auto besideMask = [&](int32_t from, int32_t end) {
      if (beside.Empty()) {
        std::fill(out + from, out + end, heightOf.farHeight);
        return;
      }
      for (int32_t x = from; x < end; ++x) out[x] = heightOf(beside.SquareAt(x - left, nearLimit));
    };
    besideMask(0, overFirst);
    if (inner.Empty()) {
      std::fill(out + overFirst, out + overEnd, heightOf.farHeight);
    } else {
      const Fixed inside = heightOf(0);
      int32_t x = overFirst;
      if (extra == 0) {
        // Sixteen columns at a time; a stretch of inside pixels takes the plateau at once.
        // SquareAt may skip the columns between its queries: it answers from the last
        // parabola whose start is at or before q, and the starts increase along the envelope.
        const __m128i plateau = _mm_set1_epi32(inside);
        for (; x + 16 <= overEnd; x += 16) {
          const uint32_t in = static_cast<uint32_t>(
              _mm_movemask_epi8(_mm_cmpeq_epi8(LoadBytes16(vertical + x - left), _mm_setzero_si128())));
          if (in == 0xFFFF) {
            for (int32_t j = 0; j < 16; j += 4) Store4x32(out + x + j, plateau);
            continue;
          }
          for (int32_t j = 0; j < 16; ++j)
            out[x + j] = (in >> j & 1) ? inside : heightOf(inner.SquareAt(x + j - left, nearLimit));
        }
      }
      for (; x < overEnd; ++x) {
        const int32_t mx = x - left;
        out[x] = (extra == 0 && vertical[mx] == 0) ? inside : heightOf(inner.SquareAt(mx, nearLimit));
      }
    }
    besideMask(overEnd, width);
  }
};

// The column pass's working memory, with the taps spread for four lanes at once.
bool MakeColumnBlur(StageBlocks& blocks, const WorkField* field, const Fixed* kernel, int32_t k, ColumnBlur& c) {
  const int32_t width = field->width;
  const int64_t taps = k;
  Fixed *spread, *columnState;
  if (!blocks.Alloc(spread, 4 * taps) || !blocks.Alloc(c.ring, (taps - 1) * width) ||
      !blocks.Alloc(columnState, 4 * static_cast<int64_t>(width)) || !blocks.Alloc(c.window, 2 * taps - 1) ||
      !blocks.Alloc(c.narrowRow, field->rows))
    return false;
  SpreadTaps(kernel, k, spread);
  c.kernel = kernel;
  c.spread = spread;
  c.k = k;
  c.narrowTaps = WithinSixteenBits(kernel, k);
  c.out = columnState;
  c.equalRun = reinterpret_cast<int32_t*>(columnState + width);
  c.flatValue = columnState + 2 * width;
  c.flatSum = columnState + 3 * width;
  return true;
}

// The rows in place, top to bottom, noting which rows stay within 16 bits; true when stopped.
bool BlurRowPass(HostFilterRecord* record, HeightFieldRun& run, WorkField* field, Fixed* padded, ColumnBlur& c) {
  for (int32_t y = 0; y < field->rows; ++y) {
    if (BlurStepStopped(record, run, y)) return true;
    Fixed* row = field->WordRow(y);
    BlurLine(row, field->width, padded, c.kernel, c.spread, c.k, c.narrowTaps);
    c.narrowRow[y] = WithinSixteenBits(row, field->width);
  }
  return false;
}

// row[x] = FixMul (scale, from[x]); FixMul4 is FixMul in each lane.
void StoreScaled(Fixed* row, const Fixed* from, int32_t width, Fixed scale) {
  const __m128i s = _mm_set1_epi32(scale);
  int32_t x = 0;
  for (; x + 4 <= width; x += 4) Store4x32(row + x, FixMul4(s, Load4x32(from + x)));
  for (; x < width; ++x) row[x] = FixMul(scale, from[x]);
}

// The columns row by row; true when stopped. Their progress steps, one per column in column
// order, are spread over the rows.
bool BlurColumnPass(HostFilterRecord* record, HeightFieldRun& run, WorkField* field, ColumnBlur& c) {
  const int32_t width = field->width;
  const int32_t rows = field->rows;
  const int32_t k = c.k;
  if (k > 1)
    for (int32_t r = 0; r < std::min(k - 1, rows); ++r) CountEqualRun(field, r, c.equalRun);
  int32_t column = 0;
  for (int32_t y = 0; y < rows; ++y) {
    const int32_t due = static_cast<int32_t>((static_cast<int64_t>(y + 1) * width + rows - 1) / rows);
    for (; column < due; ++column)
      if (BlurStepStopped(record, run, column)) return true;
    if (k > 1 && y + k - 1 < rows) CountEqualRun(field, y + k - 1, c.equalRun);
    for (int32_t t = 0; t < 2 * k - 1; ++t) {
      const int32_t r = y - (k - 1) + t;
      c.window[t] = r < 0 || r >= rows ? nullptr
                    : r < y            ? c.ring + static_cast<ptrdiff_t>(r % (k - 1)) * width
                                       : field->WordRow(r);
    }
    BlurColumnRow(field, y, c);
    Fixed* row = field->WordRow(y);
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(Fixed);
    if (k > 1) std::memcpy(c.ring + static_cast<ptrdiff_t>(y % (k - 1)) * width, row, rowBytes);
    if (c.scale == kFixedOne)
      std::memcpy(row, c.out, rowBytes);
    else
      StoreScaled(row, c.out, width, c.scale);
  }
  return false;
}

}  // namespace

int32_t GaussianProfile(Fixed* table, Fixed w, int32_t n) {
  const Fixed k = FixMul(kFixedTwo, FixRecip(w));
  table[0] = kProfileTop;
  // Entries past the first one below the cut-off are never used.
  for (int32_t i = 1; i < n; ++i) {
    Fixed t = FixMul(k, i << 16);
    table[i] = FixExp(-FixMul(t, t));
    if (table[i] < kGaussianCutoff) return i + 1;
  }
  return n;
}

int32_t LinearProfile(Fixed* table, int32_t w) {
  table[0] = kProfileTop;
  for (int32_t i = 1; i < w; ++i) table[i] = LinearFall(i, w);
  return w;
}

int32_t FourthPowerProfile(Fixed* table, int32_t w) {
  table[0] = kProfileTop;
  for (int32_t i = 1; i < w; ++i) {
    const Fixed q = LinearFall(i, w);
    const Fixed q2 = FixMul(q, q);
    table[i] = FixMul(q2, q2);
  }
  return w;
}

int32_t BlurKernel(Fixed* kernel, Fixed s, int32_t n) {
  const Fixed threshold = FixRecip(300 << 16);
  const Fixed c = FixMul(kFixedTwo, FixRecip(s));
  kernel[0] = kFixedOne;
  int32_t taps = n;
  for (int32_t i = 1; i < n; ++i) {
    Fixed t = FixMul(c, i << 16);
    kernel[i] = FixExp(-FixMul(t, t));
    if (kernel[i] < threshold) {
      taps = i;
      break;
    }
  }
  Fixed sum = 0;
  for (int32_t i = 1; i < taps; ++i) sum += kernel[i];
  const Fixed norm = FixRecip(FixMul(kFixedTwo, sum) + kernel[0]);
  for (int32_t i = 0; i < taps; ++i) kernel[i] = FixMul(kernel[i], norm);
  return taps;
}

void ComputeWorkArea(HostFilterRecord* record, HeightFieldRun& run, const FilterParams* params) {
  const int32_t w = params->reliefWidth;
  const HostRect& f = record->filterRect;
  auto edge = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  const HostRect grown{
      .top = edge(f.top - w), .left = edge(f.left - w), .bottom = edge(f.bottom + w), .right = edge(f.right + w)};
  const HostRect image{.top = 0, .left = 0, .bottom = record->imageHeight, .right = record->imageWidth};
  IntersectHostRects(grown, image, run.workArea);

  const int32_t width = HostRectWidth(run.workArea);
  const int32_t height = HostRectHeight(run.workArea);
  SetHostRect(run.chunkInWork, 0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height));
  run.filterInWork = f;
  OffsetHostRect(run.filterInWork, static_cast<int16_t>(-run.workArea.left), static_cast<int16_t>(-run.workArea.top));
  // One step per distance row, per blur row and column, and per image row.
  run.progressDone = 0;
  run.progressTotal = 2 * height + (params->softness > 0 ? width + height : 0);
}

void CopyMaskChunk(HostFilterRecord* record, HeightFieldRun& run) {
  WorkField* mask = run.maskField;
  if (!mask || !record->maskData) return;
  const int32_t first = record->maskRect.top - record->filterRect.top;
  const int32_t end = std::min<int32_t>(record->maskRect.bottom - record->filterRect.top, mask->rows);
  // Never more than the field's row, nor than the host delivered.
  const int32_t bytes = std::min<int32_t>(mask->width * mask->depth, HostRectWidth(record->maskRect));
  if (bytes <= 0) return;
  for (int32_t y = std::max(first, 0); y < end; ++y)
    std::memcpy(mask->ByteRow(y), record->maskData + static_cast<ptrdiff_t>(y - first) * record->maskStride, bytes);
}

namespace {

// The distance stage with every height multiplied by scale (FixMul).
int16_t ScaledDistanceToHeight(HostFilterRecord* record, HeightFieldRun& run, WorkField* mask, WorkField* heights,
                               int32_t w, int32_t softness, int32_t profileShape, Fixed scale) {
  const int32_t width = heights->width;
  const int32_t rows = heights->rows;
  const int32_t maskWidth = mask ? mask->width : 0;
  const int32_t maskRows = mask ? mask->rows : 0;
  const bool haveMask = maskWidth > 0 && maskRows > 0;

  StageBlocks blocks;
  HeightLookup heightOf;
  DistanceEnvelopes envelopes;
  uint8_t* verticalCount;
  if (!MakeHeightLookup(blocks, profileShape, w, std::max(width, rows), softness > 0, scale, heightOf) ||
      !blocks.Alloc(verticalCount, 2 * static_cast<int64_t>(maskWidth)) ||
      !MakeDistanceEnvelopes(blocks, maskWidth, heightOf, envelopes))
    return ResultNoMemory;

  if (haveMask) VerticalDistances(mask, verticalCount);

  const DistanceRows distance = {.heightOf = heightOf,
                                 .envelopes = envelopes,
                                 .mask = mask,
                                 .maskWidth = maskWidth,
                                 .maskRows = maskRows,
                                 .width = width,
                                 .left = run.filterInWork.left,
                                 .top = run.filterInWork.top};
  for (int32_t y = 0; y < rows; ++y) {
    if (HostStopRequested(record)) return ResultStopped;
    ++run.progressDone;
    HostReportProgress(record, run.progressDone, run.progressTotal);
    Fixed* out = heights->WordRow(y);
    if (!haveMask || heightOf.length == 1)
      std::fill(out, out + width, heightOf.farHeight);
    else
      distance.HeightRow(y, out);
  }
  return ResultOk;
}

// The blur with every finished value multiplied by scale (FixMul).
int16_t ScaledBlurHeightField(HostFilterRecord* record, HeightFieldRun& run, WorkField* field, Fixed s, Fixed scale) {
  const int32_t width = field->width;
  const int32_t rows = field->rows;
  const int32_t n = std::max(width, rows);
  if (n == 0) return ResultOk;

  StageBlocks blocks;
  Fixed* kernel;
  if (!blocks.Alloc(kernel, n)) return ResultNoMemory;
  const int32_t k = BlurKernel(kernel, s, n);
  Fixed* padded;
  ColumnBlur c;
  if (!blocks.Alloc(padded, width + 2 * static_cast<int64_t>(k) + 4) || !MakeColumnBlur(blocks, field, kernel, k, c))
    return ResultNoMemory;
  c.scale = scale;
  if (BlurRowPass(record, run, field, padded, c) || BlurColumnPass(record, run, field, c)) return ResultStopped;
  return ResultOk;
}

}  // namespace

int16_t DistanceToHeight(HostFilterRecord* record, HeightFieldRun& run, WorkField* mask, WorkField* heights, int32_t w,
                         int32_t softness, int32_t profileShape) {
  return ScaledDistanceToHeight(record, run, mask, heights, w, softness, profileShape, kFixedOne);
}

int16_t BlurHeightField(HostFilterRecord* record, HeightFieldRun& run, WorkField* field, Fixed s) {
  return ScaledBlurHeightField(record, run, field, s, kFixedOne);
}

int16_t FinishMaskPass(HostFilterRecord* record, HeightFieldRun& run, const FilterParams* params, int32_t kind) {
  EmptyHostRect(record->inputRect);
  EmptyHostRect(record->outputRect);
  EmptyHostRect(record->maskRect);
  const Fixed depthScale = FixMul(kFixedTenth, params->reliefDepth << 16);

  ReleaseWorkField(run.heightField);  // a field left by an earlier run is not this pass's
  if (NewWorkField1(HostRectWidth(run.workArea), HostRectHeight(run.workArea), &run.heightField) != 0) {
    ReleaseWorkField(run.maskField);
    return ResultNoMemory;
  }
  // Relief's depth scales the finished heights: the blur's last store, or the distance
  // stage's without softness.
  const Fixed scale = kind == FilterKindRelief ? depthScale : kFixedOne;
  const bool soft = params->softness > 0;
  int16_t r = ScaledDistanceToHeight(record, run, run.maskField, run.heightField, params->reliefWidth, params->softness,
                                     params->profileShape, soft ? kFixedOne : scale);
  ReleaseWorkField(run.maskField);
  if (r == ResultOk && soft) r = ScaledBlurHeightField(record, run, run.heightField, params->softness << 16, scale);
  if (r != ResultOk) ReleaseWorkField(run.heightField);
  return r;
}
