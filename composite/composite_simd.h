// SSE2 loops over flat byte runs (a grey, BGR or CMYK row is a run of channel bytes), each
// exact to its scalar formula: x / 255 for 0 <= x < 65535 is ((x + 1) 257) >> 16, and a
// blend's signed quotient is the quotient of |t - d| with the sign put back.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "platform/simd_sse2.h"

namespace composite {

inline __m128i LoadBytes(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void StoreBytes(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// x / 255 in each 16-bit lane, for x below 65535.
inline __m128i DivideBy255(__m128i x) { return MulHigh16(_mm_add_epi16(x, Splat16(1)), Splat16(257)); }

// x y / 255 of sixteen byte pairs.
inline __m128i MultiplyBytes16(__m128i x, __m128i y) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero)));
  __m128i hi = DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero)));
  return _mm_packus_epi16(lo, hi);
}

// out[i] = x[i] y[i] / 255 (out may be x).
inline void MultiplyBytes(uint8_t* out, const uint8_t* x, const uint8_t* y, int32_t n) {
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) StoreBytes(out + i, MultiplyBytes16(LoadBytes(x + i), LoadBytes(y + i)));
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(x[i] * y[i] / 255);
}

// out[i] = x[i] o / 255.
inline void ScaleBytesByByte(uint8_t* out, const uint8_t* x, int32_t o, int32_t n) {
  const __m128i y = _mm_set1_epi8(static_cast<char>(o));
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) StoreBytes(out + i, MultiplyBytes16(LoadBytes(x + i), y));
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(x[i] * o / 255);
}

// out[i] = o a[i] b[i] / 65025, one division of the triple product: with a b = 255 q + r,
// that is (o q + o r / 255) / 255 exactly, every step within 16 bits.
inline __m128i TripleWeight8(__m128i a, __m128i b, __m128i o) {
  __m128i p = MulLow16(a, b);
  __m128i q = DivideBy255(p);
  __m128i r = _mm_sub_epi16(p, MulLow16(q, Splat16(255)));
  return DivideBy255(_mm_add_epi16(MulLow16(o, q), DivideBy255(MulLow16(o, r))));
}

inline void TripleWeights(uint8_t* out, const uint8_t* a, const uint8_t* b, int32_t o, int32_t n) {
  const __m128i zero = _mm_setzero_si128(), ov = Splat16(o);
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i av = LoadBytes(a + i), bv = LoadBytes(b + i);
    __m128i lo = TripleWeight8(_mm_unpacklo_epi8(av, zero), _mm_unpacklo_epi8(bv, zero), ov);
    __m128i hi = TripleWeight8(_mm_unpackhi_epi8(av, zero), _mm_unpackhi_epi8(bv, zero), ov);
    StoreBytes(out + i, _mm_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(o * a[i] * b[i] / 65025);
}

// d[i] = |d[i] - s[i]|.
inline void DifferenceBytes(uint8_t* d, const uint8_t* s, int32_t n) {
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i a = LoadBytes(d + i), b = LoadBytes(s + i);
    StoreBytes(d + i, _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)));
  }
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(d[i] > s[i] ? d[i] - s[i] : s[i] - d[i]);
}

// Sixteen blends d + (s - d) w / 255 toward zero, the weights in 16-bit lanes (low and high
// eight bytes): |s - d| w / 255 is added where s >= d and taken away elsewhere.
inline __m128i BlendBytes16(__m128i dv, __m128i sv, __m128i wlo, __m128i whi) {
  const __m128i zero = _mm_setzero_si128();
  __m128i hi = _mm_max_epu8(dv, sv);
  __m128i up = _mm_cmpeq_epi8(hi, sv);
  __m128i diff = _mm_sub_epi8(hi, _mm_min_epu8(dv, sv));
  __m128i qlo = DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(diff, zero), wlo));
  __m128i qhi = DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(diff, zero), whi));
  __m128i q = _mm_packus_epi16(qlo, qhi);
  return _mm_subs_epu8(_mm_adds_epu8(dv, _mm_and_si128(up, q)), _mm_andnot_si128(up, q));
}

// d[i] = d[i] + (s[i] - d[i]) w[i] / 255, the quotient toward zero.
inline void BlendBytes(uint8_t* d, const uint8_t* s, const uint8_t* w, int32_t n) {
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i wv = LoadBytes(w + i);
    StoreBytes(d + i, BlendBytes16(LoadBytes(d + i), LoadBytes(s + i), _mm_unpacklo_epi8(wv, zero),
                                   _mm_unpackhi_epi8(wv, zero)));
  }
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(d[i] + (s[i] - d[i]) * w[i] / 255);
}

// The 24 channel weights of eight BGR pixels (weights in 16-bit lanes) as three runs of
// eight lanes: pixels 0 0 0 1 1 1 2 2, 2 3 3 3 4 4 4 5, 5 5 6 6 6 7 7 7.
inline void SpreadThreeChannels(__m128i w, __m128i out[3]) {
  __m128i a = _mm_shufflelo_epi16(w, _MM_SHUFFLE(1, 0, 0, 0));
  __m128i b = _mm_shufflelo_epi16(w, _MM_SHUFFLE(2, 2, 1, 1));
  __m128i c = _mm_shufflelo_epi16(w, _MM_SHUFFLE(3, 3, 3, 2));
  __m128i d = _mm_shufflehi_epi16(w, _MM_SHUFFLE(1, 0, 0, 0));
  __m128i e = _mm_shufflehi_epi16(w, _MM_SHUFFLE(2, 2, 1, 1));
  __m128i f = _mm_shufflehi_epi16(w, _MM_SHUFFLE(3, 3, 3, 2));
  out[0] = _mm_unpacklo_epi64(a, b);
  out[1] = _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(d), _mm_castsi128_pd(c)));  // low of c, high of d
  out[2] = _mm_unpackhi_epi64(e, f);
}

// n BGR pixels, each moved toward its source pixel by its own weight k[i].
inline void BlendBgrPixels(uint8_t* d, const uint8_t* s, const uint8_t* k, int32_t n) {
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i kv = LoadBytes(k + i), g[6];
    SpreadThreeChannels(_mm_unpacklo_epi8(kv, zero), g);
    SpreadThreeChannels(_mm_unpackhi_epi8(kv, zero), g + 3);
    uint8_t* dp = d + 3 * i;
    const uint8_t* sp = s + 3 * i;
    for (int32_t r = 0; r < 3; ++r) {
      StoreBytes(dp + 16 * r, BlendBytes16(LoadBytes(dp + 16 * r), LoadBytes(sp + 16 * r), g[2 * r], g[2 * r + 1]));
    }
  }
  for (; i < n; ++i) {
    for (int32_t c = 0; c < 3; ++c)
      d[3 * i + c] = static_cast<uint8_t>(d[3 * i + c] + (s[3 * i + c] - d[3 * i + c]) * k[i] / 255);
  }
}

// d[i] - (255 - s[i]) w[i] d[i] / 65025, the weighted multiply: with (255 - s) w = 255 q + r
// the quotient is (d q + d r / 255) / 255 exactly, every step within 16 bits.
inline __m128i MultiplyWeighted8(__m128i d, __m128i s, __m128i w) {
  __m128i x = MulLow16(_mm_sub_epi16(Splat16(255), s), w);
  __m128i q = DivideBy255(x);
  __m128i r = _mm_sub_epi16(x, MulLow16(q, Splat16(255)));
  return _mm_sub_epi16(d, DivideBy255(_mm_add_epi16(MulLow16(d, q), DivideBy255(MulLow16(d, r)))));
}

inline void MultiplyWeightedBytes(uint8_t* d, const uint8_t* s, const uint8_t* w, int32_t n) {
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i dv = LoadBytes(d + i), sv = LoadBytes(s + i), wv = LoadBytes(w + i);
    __m128i lo =
        MultiplyWeighted8(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(wv, zero));
    __m128i hi =
        MultiplyWeighted8(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(wv, zero));
    StoreBytes(d + i, _mm_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(d[i] + (s[i] - 255) * w[i] * d[i] / 65025);
}

// |d[i] - w[i] s[i] / 255|, the weighted difference.
inline void DifferenceWeightedBytes(uint8_t* d, const uint8_t* s, const uint8_t* w, int32_t n) {
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i dv = LoadBytes(d + i), t = MultiplyBytes16(LoadBytes(w + i), LoadBytes(s + i));
    StoreBytes(d + i, _mm_or_si128(_mm_subs_epu8(dv, t), _mm_subs_epu8(t, dv)));
  }
  for (; i < n; ++i) {
    int32_t v = d[i] - w[i] * s[i] / 255;
    d[i] = static_cast<uint8_t>(v < 0 ? -v : v);
  }
}

// Each of n weights repeated for the C channels of its pixel; out has room for C n + 4.
template <int32_t C>
inline void SpreadBytes(uint8_t* out, const uint8_t* k, int32_t n) {
  static_assert(C == 3 || C == 4);
  int32_t i = 0;
  if constexpr (C == 4) {
    for (; i + 16 <= n; i += 16) {
      __m128i v = LoadBytes(k + i);
      __m128i lo = _mm_unpacklo_epi8(v, v), hi = _mm_unpackhi_epi8(v, v);
      StoreBytes(out + 4 * i, _mm_unpacklo_epi16(lo, lo));
      StoreBytes(out + 4 * i + 16, _mm_unpackhi_epi16(lo, lo));
      StoreBytes(out + 4 * i + 32, _mm_unpacklo_epi16(hi, hi));
      StoreBytes(out + 4 * i + 48, _mm_unpackhi_epi16(hi, hi));
    }
  }
  for (; i < n; ++i) {
    uint32_t v = k[i] * 0x01010101u;
    std::memcpy(out + C * i, &v, 4);  // the fourth byte of a BGR pixel is rewritten by the next
  }
}

}  // namespace composite
