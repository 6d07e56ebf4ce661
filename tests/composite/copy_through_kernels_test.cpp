// Copies through CopyBits reach the compositing kernels: every mode and opacity of a state,
// with a source mask plane, against the per-pixel model.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/copy_bits.h"
#include "raster/graphics_state.h"
#include "raster/masks.h"
#include "raster/pixmap.h"
#include "tests/composite/composite_reference.h"
#include "tests/raster/raster_test_support.h"

namespace {

using CopyThroughKernelsTest = RasterTest;

TEST_F(CopyThroughKernelsTest, BlendModesAndOpacityOfTheState) {
  constexpr int32_t kWidth = 37, kHeight = 5;
  std::mt19937 rng(9);
  const uint32_t types[3] = {PixelGrey8, PixelBgr24, PixelCmyk32};
  const reference::Type refTypes[3] = {reference::kGrey, reference::kBgr, reference::kCmyk};
  for (int32_t t = 0; t < 3; ++t) {
    // Each enumerator's value is its channel count, so ch also serves as the model's source
    // stride: 1, 3 or 4 bytes per pixel.
    const int32_t ch = refTypes[t];
    // The list takes in modes that a type does not carry out. The model treats 10, 12 and 16 on
    // grey and 16 on BGR as mode 0.
    for (int32_t mode : {0, 1, 3, 5, 7, 8, 10, 12, 16, 17, 21}) {
      // Opacity 0 is not a plain no-op in the model: modes 10 and 12 still take a colour pixel
      // through HSV and back, and integer rounding there may change it.
      for (int32_t opacity : {255, 128, 0}) {
        for (bool plane : {false, true}) {
          Pixmap* dst = NewPixmap(types[t], kWidth, kHeight, 0, 0);
          Pixmap* src = NewPixmap(types[t], kWidth, kHeight, 0, 0);
          GraphicsState* state = NewGraphicsState();
          ASSERT_TRUE(dst && src && state);
          for (int32_t i = 0; i < dst->imageBytes; ++i) dst->pixels[i] = static_cast<uint8_t>(rng());
          for (int32_t i = 0; i < src->imageBytes; ++i) src->pixels[i] = static_cast<uint8_t>(rng());
          if (plane) {
            src->maskPlane = NewMaskPlane(kWidth, kHeight);
            ASSERT_NE(src->maskPlane, nullptr);
            for (int32_t i = 0; i < kHeight * src->maskPlane->rowBytes; ++i) {
              src->maskPlane->base[i] = static_cast<uint8_t>(rng());
            }
          }
          SetBlendMode(state, mode);
          SetOpacity(state, opacity);
          // Taken before CopyBits overwrites dst. It holds whole rows, so bytes past the last
          // pixel of a row must also come through unchanged.
          std::vector<uint8_t> want(dst->pixels, dst->pixels + dst->imageBytes);
          // The model has to be told the tier that the copy should reach: 0 or 2 without a plane,
          // 1 or 3 with one. Opacity 128 and 0 share a tier and differ in the weight alone.
          const int32_t tier = plane ? (opacity == 255 ? 1 : 3) : (opacity == 255 ? 0 : 2);
          for (int32_t y = 0; y < kHeight; ++y) {
            const uint8_t* a = plane ? src->maskPlane->base + y * src->maskPlane->rowBytes : nullptr;
            reference::Row(refTypes[t], tier, mode, want.data() + y * dst->rowBytes, src->pixels + y * src->rowBytes,
                           ch, a, nullptr, static_cast<uint32_t>(opacity), kWidth);
          }
          const int32_t op = plane ? 10 : 1;
          ASSERT_EQ(CopyBits(state, dst, 0, 0, kWidth, kHeight, src, 0, 0, kWidth, kHeight, op), 1);
          EXPECT_EQ(std::vector<uint8_t>(dst->pixels, dst->pixels + dst->imageBytes), want)
              << "type " << types[t] << " mode " << mode << " opacity " << opacity << " plane " << plane;
          DisposeGraphicsState(state);
          DisposePixmap(src);
          DisposePixmap(dst);
        }
      }
    }
  }
}

}  // namespace
