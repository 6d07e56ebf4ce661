// Named SSE2 operations of the effects and the compositing kernels: 16.16 products in
// 32-bit lanes, and bytes widened to 16-bit lanes whose arithmetic wraps modulo 2^16.
#pragma once

#include <cstdint>
#include <cstring>

#include <emmintrin.h>

inline __m128i Load4x32(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store4x32(int32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// floor(a * b / 65536) modulo 2^32 in each of four lanes (FixMul): the unsigned 64-bit
// products of SSE2, with the high halves corrected for negative operands, bits 16..47 kept.
inline __m128i FixMul4(__m128i a, __m128i b) {
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(a, b), 16);
  const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32)), 16);
  const __m128i low = _mm_set_epi32(0, -1, 0, -1);
  const __m128i product = _mm_or_si128(_mm_and_si128(even, low), _mm_slli_epi64(odd, 32));
  const __m128i correction =
      _mm_add_epi32(_mm_and_si128(_mm_srai_epi32(a, 31), b), _mm_and_si128(_mm_srai_epi32(b, 31), a));
  return _mm_sub_epi32(product, _mm_slli_epi32(correction, 16));
}

// FixMul of four lanes whose operands both lie in 0 .. 65535: the high half of each
// lane's low 16-bit product is the product exactly, and the zero upper halves give 0.
inline __m128i FixMul4Narrow(__m128i a, __m128i b) { return _mm_mulhi_epu16(a, b); }

// True when every 32-bit lane of a is greater than the same lane of b (signed).
inline bool AllGreater4x32(__m128i a, __m128i b) { return _mm_movemask_epi8(_mm_cmpgt_epi32(a, b)) == 0xFFFF; }

inline __m128i Splat16(int32_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }

// Eight bytes, low first, as eight 16-bit lanes.
inline __m128i WidenBytes16(uint32_t low, uint32_t high) {
  const __m128i bytes =
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(low)), _mm_cvtsi32_si128(static_cast<int>(high)));
  return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}

// floor(a * b / 65536) of unsigned 16-bit lanes, and the low 16 bits of the product.
inline __m128i MulHigh16(__m128i a, __m128i b) { return _mm_mulhi_epu16(a, b); }
inline __m128i MulLow16(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }

// ceil(a * b / 65536) of unsigned 16-bit lanes: the high half, plus one where the low half
// is not zero.
inline __m128i MulHigh16Ceil(__m128i a, __m128i b) {
  const __m128i roundsUp = _mm_add_epi16(_mm_cmpeq_epi16(MulLow16(a, b), _mm_setzero_si128()), Splat16(1));
  return _mm_add_epi16(MulHigh16(a, b), roundsUp);
}

// The eight 16-bit lanes of v.
inline void Store8x16(uint16_t* lanes, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), v); }
