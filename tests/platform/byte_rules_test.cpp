// The shared 8-bit rules against their plain definitions, over their whole domains.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/byte_rules.h"

namespace {

TEST(ByteRules, BlendByteIsTheTruncatedWeightedMeanForEveryByteTriple) {
  // Mismatches are counted and checked once after the loops, so the 16,777,216 triples do not each
  // run an assertion.
  int64_t wrong = 0;
  for (int32_t w = 0; w <= 255; ++w)
    for (int32_t d = 0; d <= 255; ++d)
      for (int32_t s = 0; s <= 255; ++s) {
        // The numerator lies between 0 and 65025, so the division truncates downwards: d = 10, s =
        // 20, w = 128 gives 3830 / 255 = 15.
        const int32_t want = (d * (255 - w) + s * w) / 255;
        wrong += BlendByte(d, s, w) != want;
        if (w == 0) wrong += BlendByte(d, s, w) != d;
        if (w == 255) wrong += BlendByte(d, s, w) != s;
      }
  EXPECT_EQ(wrong, 0);
}

TEST(ByteRules, ClampByteKeepsBytesAndPinsTheRest) {
  const int32_t cases[][2] = {{INT32_MIN, 0}, {-1, 0},    {0, 0},     {1, 1},
                              {128, 128},     {255, 255}, {256, 255}, {INT32_MAX, 255}};
  for (const auto& c : cases) EXPECT_EQ(ClampByte(c[0]), c[1]) << c[0];
}

TEST(ByteRules, ChannelByteDropsTheFractionOfAClampedChannel) {
  for (int32_t v = -70000; v <= 70000; ++v) {
    // A channel carries 8 fraction bits, so 0x1280 (18.5) becomes 18. From 0xFF00 up the answer
    // stays 255, where a bare shift of 0x10000 would give 256.
    const int32_t want = v < 0 ? 0 : v >= 0xFF00 ? 255 : v >> 8;
    ASSERT_EQ(ChannelByte(v), want) << v;
    ASSERT_EQ(ClampChannel(v) >> 8, want) << v;
  }
  EXPECT_EQ(ChannelByte(INT32_MIN), 0);
  EXPECT_EQ(ChannelByte(INT32_MAX), 255);
  EXPECT_EQ(ClampChannel(0xFFFF), 0xFF00) << "a channel above 255.0 is 255.0, not 255 and a fraction";
}

}  // namespace
