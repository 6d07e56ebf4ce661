// The smoothing path at the limit of its 32-bit area sums: 255 x 16,843,009 is 2^32 - 1.
#include "raster/blit_smooth.h"

#include <gtest/gtest.h>

#include <cstring>

#include "raster/copy_bits.h"
#include "raster/graphics_state.h"
#include "tests/raster/copy_bits_fixture.h"

namespace {

using SmoothingLimits = RasterTest;

constexpr int32_t kLargestBoxSource = 16843009;

// Growing a row sums nothing in 32 bits: it is smoothed at any width.
TEST_F(SmoothingLimits, AnEnlargementPastTheAreaLimitIsStillSmoothed) {
  GraphicsState* state = NewGraphicsState();
  ASSERT_NE(state, nullptr);
  state->scalingMode = 0;
  const int32_t D = kLargestBoxSource + 1;
  TestPixmap dst(PixelKind::Grey, D, 1), src(PixelKind::Grey, 2, 2);
  for (int32_t y = 0; y < 2; ++y) {
    src.bytes()[y * src->rowBytes] = 100;
    src.bytes()[y * src->rowBytes + 1] = 200;
  }
  ASSERT_EQ(CopyBits(state, dst.get(), 0, 0, D, 1, src.get(), 0, 0, 2, 2, 1), 1);
  EXPECT_EQ(dst.bytes()[0], 100);
  EXPECT_EQ(dst.bytes()[D / 2], 150);  // exactly halfway between the two source pixels
  EXPECT_EQ(dst.bytes()[D - 1], 200);
  EXPECT_TRUE(dst.bytes().GuardsIntact());
  DisposeGraphicsState(state);
}

// Shrinking sums up to 255 per source pixel: the widest source that fits still averages
// exactly, one pixel more is refused rather than summed past 32 bits.
TEST_F(SmoothingLimits, AnAreaAverageTakesSourcesUpToTheLimit) {
  GraphicsState* state = NewGraphicsState();
  ASSERT_NE(state, nullptr);
  state->scalingMode = 0;
  TestPixmap dst(PixelKind::Grey, 1, 1), src(PixelKind::Grey, kLargestBoxSource + 1, 2);
  std::memset(src.bytes().data(), 255, src.bytes().size());
  dst.bytes()[0] = 7;
  ASSERT_EQ(CopyBits(state, dst.get(), 0, 0, 1, 1, src.get(), 0, 0, kLargestBoxSource, 2, 1), 1);
  EXPECT_EQ(dst.bytes()[0], 255);
  dst.bytes()[0] = 7;
  EXPECT_EQ(CopyBits(state, dst.get(), 0, 0, 1, 1, src.get(), 0, 0, kLargestBoxSource + 1, 2, 1), 0);
  EXPECT_EQ(dst.bytes()[0], 7);
  DisposeGraphicsState(state);
}

}  // namespace
