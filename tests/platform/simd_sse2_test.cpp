// The named SSE2 operations against scalar definitions written out here: edge values and
// seeded random lanes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/simd_sse2.h"

namespace {

// floor(a b / 65536) modulo 2^32.
int32_t RefFixMul(int32_t a, int32_t b) {
  // The 64-bit product cannot overflow, and the signed shift rounds towards minus infinity: -1
  // times 1 gives -1, not 0. The unsigned casts then keep the low 32 bits, so INT32_MIN squared,
  // 2^62, ends as 0.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(a) * b >> 16)));
}

std::vector<int32_t> Lanes(__m128i v) {
  std::vector<int32_t> out(4);
  Store4x32(out.data(), v);
  return out;
}

std::vector<uint16_t> Lanes16(__m128i v) {
  std::vector<uint16_t> out(8);
  Store8x16(out.data(), v);
  return out;
}

TEST(SimdSse2, FixMul4IsFixMulInEveryLaneForEdgeAndRandomOperands) {
  std::vector<int32_t> values = {0,      1,       -1,        0xFFFF,    0x10000,       -0x10000, 0x7FFF,
                                 0x8000, -0x8000, INT32_MAX, INT32_MIN, 0x12345,       -0x54321, 655,
                                 6554,   13107,   64225,     -32768,    0x7FFFFFFF / 3};
  std::mt19937 rng(9);
  for (int i = 0; i < 4000; ++i) values.push_back(static_cast<int32_t>(rng()));
  // One window of four slides forwards while the other slides back from the end. The edge values
  // at the front thus meet random partners, first as a and in the last rounds as b, and move
  // through different lanes as the windows advance.
  for (size_t i = 0; i + 4 <= values.size(); ++i) {
    const int32_t* a = &values[i];
    const int32_t* b = &values[values.size() - 4 - i];
    const std::vector<int32_t> got = Lanes(FixMul4(Load4x32(a), Load4x32(b)));
    for (int lane = 0; lane < 4; ++lane)
      ASSERT_EQ(got[lane], RefFixMul(a[lane], b[lane])) << a[lane] << " x " << b[lane];
  }
}

TEST(SimdSse2, FixMul4NarrowEqualsFixMulWhereBothOperandsFitSixteenBits) {
  std::mt19937 rng(4);
  for (int i = 0; i < 20000; ++i) {
    int32_t a[4], b[4];
    for (int lane = 0; lane < 4; ++lane) {
      a[lane] = static_cast<int32_t>(rng() & 0xFFFF);
      b[lane] = static_cast<int32_t>(rng() & 0xFFFF);
    }
    // The largest pair is forced in once: its product 0xFFFE0001 needs all 32 bits unsigned, and
    // the result must be 0xFFFE rather than a negative number.
    if (i == 0) a[0] = b[0] = 0xFFFF;
    const std::vector<int32_t> got = Lanes(FixMul4Narrow(Load4x32(a), Load4x32(b)));
    for (int lane = 0; lane < 4; ++lane)
      ASSERT_EQ(got[lane], RefFixMul(a[lane], b[lane])) << a[lane] << " x " << b[lane];
  }
}

TEST(SimdSse2, AllGreater4x32NeedsEveryLane) {
  const int32_t big[4] = {5, 5, 5, 5};
  const int32_t mixed[4] = {5, 5, 3, 5};
  const __m128i four = _mm_set1_epi32(4);
  EXPECT_TRUE(AllGreater4x32(Load4x32(big), four));
  EXPECT_FALSE(AllGreater4x32(Load4x32(mixed), four));
  // Equal lanes do not count as greater.
  EXPECT_FALSE(AllGreater4x32(four, four));
}

TEST(SimdSse2, SixteenBitLanesWidenMultiplyAndRoundUp) {
  // Bytes come out lowest first, the first argument filling lanes 0 to 3. Values such as 0x80 and
  // 0xFF must be zero-extended, not sign-extended.
  const std::vector<uint16_t> widened = Lanes16(WidenBytes16(0x04030201u, 0xFFFE8007u));
  EXPECT_EQ(widened, (std::vector<uint16_t>{1, 2, 3, 4, 7, 0x80, 0xFE, 0xFF}));
  std::mt19937 rng(2);
  for (int i = 0; i < 20000; ++i) {
    uint16_t a[8], b[8];
    for (int lane = 0; lane < 8; ++lane) {
      a[lane] = static_cast<uint16_t>(rng());
      // The first round multiplies by zero in every lane, where the rounded-up high half must stay
      // 0. For a product of 1 it is 1, while the plain high half is 0.
      b[lane] = static_cast<uint16_t>(i == 0 ? 0 : rng());
    }
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const std::vector<uint16_t> high = Lanes16(MulHigh16(va, vb));
    const std::vector<uint16_t> low = Lanes16(MulLow16(va, vb));
    const std::vector<uint16_t> ceil = Lanes16(MulHigh16Ceil(va, vb));
    for (int lane = 0; lane < 8; ++lane) {
      // Without the cast both operands would promote to int, and 0xFFFF squared would overflow it.
      // Even the largest product plus 0xFFFF is 0xFFFF0000, so the rounding below still fits in 32
      // bits.
      const uint32_t p = static_cast<uint32_t>(a[lane]) * b[lane];
      ASSERT_EQ(high[lane], p >> 16);
      ASSERT_EQ(low[lane], p & 0xFFFF);
      ASSERT_EQ(ceil[lane], (p + 0xFFFF) >> 16);
    }
  }
  EXPECT_EQ(Lanes16(Splat16(-1)), std::vector<uint16_t>(8, 0xFFFF));
}

}  // namespace
