// SSE2 loops over flat byte runs (a grey, BGR or CMYK row is a run of channel bytes), each
// exact to its scalar formula: x / 255 for 0 <= x <= 65025 is ((x + 1) 257) >> 16, and a
// blend's signed quotient is the quotient of |t - d| with the sign put back.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace composite {

inline __m128i LoadBytes(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void StoreBytes(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// x / 255 in each 16-bit lane, for x up to 65025.
inline __m128i DivideBy255(__m128i x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_set1_epi16(257));
}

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

// d[i] = |d[i] - s[i]|.
inline void DifferenceBytes(uint8_t* d, const uint8_t* s, int32_t n) {
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i a = LoadBytes(d + i), b = LoadBytes(s + i);
    StoreBytes(d + i, _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)));
  }
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(d[i] > s[i] ? d[i] - s[i] : s[i] - d[i]);
}

// d[i] = d[i] + (s[i] - d[i]) w[i] / 255, the quotient toward zero.
inline void BlendBytes(uint8_t* d, const uint8_t* s, const uint8_t* w, int32_t n) {
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i dv = LoadBytes(d + i), sv = LoadBytes(s + i), wv = LoadBytes(w + i);
    __m128i hi = _mm_max_epu8(dv, sv);
    __m128i up = _mm_cmpeq_epi8(hi, sv);  // s >= d: d moves up
    __m128i diff = _mm_sub_epi8(hi, _mm_min_epu8(dv, sv));
    __m128i qlo = DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(diff, zero), _mm_unpacklo_epi8(wv, zero)));
    __m128i qhi = DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(diff, zero), _mm_unpackhi_epi8(wv, zero)));
    __m128i q = _mm_packus_epi16(qlo, qhi);
    __m128i r = _mm_or_si128(_mm_and_si128(up, _mm_add_epi8(dv, q)), _mm_andnot_si128(up, _mm_sub_epi8(dv, q)));
    StoreBytes(d + i, r);
  }
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(d[i] + (s[i] - d[i]) * w[i] / 255);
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
