/*
 * Checks the reduction of one-bit pictures to 8-bit grey, in which each destination byte is the
 * share of set bits in its source box, scaled to 255 and truncated. Small pictures with known
 * counts come first, then the refusals, then random pictures compared with a slow count of bits.
 * Rectangles are left, top, right, bottom with inclusive edges and row 0 at the bottom. The return
 * value is 0 for a refusal; otherwise it is 1 or the number of destination rows, depending on the
 * path taken. The last test goes through CopyBits, which must hide that difference.
 */
#include "raster/box_reduce.h"

#include <gtest/gtest.h>

#include "raster/copy_bits.h"
#include "tests/raster/raster_test_support.h"

namespace {

using BoxReduceTest = RasterTest;

// The leftmost pixel is the highest bit of its byte: x = 10 is byte 1, shifted right by 7 - 2 = 5.
bool MonoBit(const Pixmap* p, int32_t x, int32_t y) { return (p->pixels[y * p->rowBytes + x / 8] >> (7 - x % 8)) & 1; }

// Pixels with an odd x + y are white, so the lower left one is black. The buffer is cleared first
// because the loop only sets bits. The caller disposes of the result.
Pixmap* Checkerboard(int32_t width, int32_t height) {
  Pixmap* p = NewPixmap(PixelMono1, width, height, 0, 0);
  std::memset(p->pixels, 0, p->imageBytes);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if ((x + y) % 2) p->pixels[y * p->rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return p;
}

IntRect Bounds(const Pixmap* p) {
  IntRect r;
  GetPixmapBounds(&r, p);
  return r;
}

// Boxes of 2 x 2 hold 2 white pixels of 4 and boxes of 8 x 8 hold 32 of 64. Both give 127.5, cut
// to 127.
TEST_F(BoxReduceTest, CheckerboardsGiveHalfGrey) {
  Pixmap* board = Checkerboard(16, 16);
  const IntRect all = Bounds(board);
  for (int32_t size : {8, 2}) {
    Pixmap* grey = NewPixmap(PixelGrey8, size, size, 0, 0);
    const IntRect dst = Bounds(grey);
    EXPECT_NE(BoxReduceMonoToGrey(grey, &dst, board, &all), 0);
    for (int32_t y = 0; y < size; ++y)
      for (int32_t x = 0; x < size; ++x) EXPECT_EQ(*GetPixelAddress(grey, x, y), 127) << size;
    DisposePixmap(grey);
  }
  DisposePixmap(board);
}

TEST_F(BoxReduceTest, LevelsAreTheShareOfWhiteTruncated) {
  Pixmap* src = NewPixmap(PixelMono1, 3, 30, 0, 0);
  std::memset(src->pixels, 0, src->imageBytes);
  // Box j (rows 3j .. 3j + 2) holds j white pixels.
  for (int32_t j = 0; j <= 9; ++j)
    for (int32_t k = 0; k < j; ++k)
      src->pixels[(3 * j + k / 3) * src->rowBytes] |= static_cast<uint8_t>(0x80 >> (k % 3));
  Pixmap* grey = NewPixmap(PixelGrey8, 1, 10, 0, 0);
  const IntRect s = Bounds(src), d = Bounds(grey);
  EXPECT_EQ(BoxReduceMonoToGrey(grey, &d, src, &s), 10);  // the general case answers its row count
  for (int32_t j = 0; j <= 9; ++j) EXPECT_EQ(*GetPixelAddress(grey, 0, j), j * 255 / 9) << j;
  DisposePixmap(grey);
  DisposePixmap(src);
}

TEST_F(BoxReduceTest, RefusesWhatItDoesNotServe) {
  Pixmap* src = Checkerboard(16, 16);
  Pixmap* grey = NewPixmap(PixelGrey8, 8, 8, 0, 0);
  Pixmap* bgr = NewPixmap(PixelBgr24, 8, 8, 0, 0);
  std::memset(grey->pixels, 42, grey->imageBytes);
  const IntRect s16 = {0, 15, 15, 0};
  struct Case {
    IntRect dst, src;
    const char* why;
  };
  // The rectangle starting at -1 and the source rows 1 to 16 both have whole factors of 2, so
  // their position alone must get them refused.
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 15, 15, 0}, "16 columns into 1"},
      {{0, 4, 4, 0}, {0, 15, 15, 0}, "factors not whole"},
      {{0, 7, 7, 0}, {0, 7, 7, 0}, "one to one"},
      {{0, 8, 7, 0}, {0, 15, 15, 0}, "outside the destination"},
      {{-1, 7, 6, 0}, {0, 15, 15, 0}, "outside the destination"},
      {{0, 7, 7, 0}, {0, 16, 15, 1}, "outside the source"},
  };
  for (const Case& c : cases) EXPECT_EQ(BoxReduceMonoToGrey(grey, &c.dst, src, &c.src), 0) << c.why;
  for (int32_t i = 0; i < grey->imageBytes; ++i) ASSERT_EQ(grey->pixels[i], 42);  // untouched
  const IntRect d8 = Bounds(grey);
  EXPECT_EQ(BoxReduceMonoToGrey(bgr, &d8, src, &s16), 0);
  EXPECT_EQ(BoxReduceMonoToGrey(grey, &d8, grey, &d8), 0);
  EXPECT_EQ(BoxReduceMonoToGrey(nullptr, &d8, src, &s16), 0);
  grey->maskPlane = NewMaskPlane(8, 8);
  EXPECT_EQ(BoxReduceMonoToGrey(grey, &d8, src, &s16), 0);
  DisposeMaskPlane(grey->maskPlane);
  // Cleared so that the next refusal is due to the mask runs alone, and so that no pointer to the
  // disposed plane stays behind.
  grey->maskPlane = nullptr;
  const uint8_t weights[8] = {1};
  grey->maskRuns = NewMaskRunsFromWeights(weights, 8, 8, 1);
  EXPECT_EQ(BoxReduceMonoToGrey(grey, &d8, src, &s16), 0);
  DisposePixmap(grey);
  DisposePixmap(bgr);
  DisposePixmap(src);
}

TEST_F(BoxReduceTest, BoxesOf256PixelsAreRefused) {
  Pixmap* src = NewPixmap(PixelMono1, 8, 32, 0, 0);
  std::memset(src->pixels, 0xFF, src->imageBytes);
  Pixmap* grey = NewPixmap(PixelGrey8, 1, 1, 0, 0);
  // Inclusive edges make top 31 mean 32 rows, 8 * 32 = 256 pixels, while top 30 gives 31 rows.
  const IntRect d = {0, 0, 0, 0}, s256 = {0, 31, 7, 0}, s248 = {0, 30, 7, 0};
  EXPECT_EQ(BoxReduceMonoToGrey(grey, &d, src, &s256), 0);
  EXPECT_NE(BoxReduceMonoToGrey(grey, &d, src, &s248), 0);  // 8 x 31 = 248
  EXPECT_EQ(grey->pixels[0], 255);
  DisposePixmap(grey);
  DisposePixmap(src);
}

// Every case against counting by hand: widths 1 to 9 at 2 and 4 columns (aligned or not)
// and the other factors; nothing outside the destination rectangle changes.
TEST_F(BoxReduceTest, MatchesCountingByHand) {
  // The fixed seed repeats the same sequence in each run, so a trial number in a failure message
  // is enough to find the case again.
  TestRandom random(99);
  for (int32_t trial = 0; trial < 400; ++trial) {
    const int32_t rx = trial < 200 ? (trial % 2 ? 2 : 4) : random.Range(1, 8);
    // A box one column wide gets at least two rows, as one to one is refused. The largest box is 8
    // x 5 = 40 pixels, well under the limit of 255.
    const int32_t ry = random.Range(rx == 1 ? 2 : 1, 5);
    const int32_t dw = random.Range(1, 9), dh = random.Range(1, 4);
    const int32_t srcLeft = trial % 3 == 0 ? 8 * random.Range(0, 2) : random.Range(0, 15);
    const int32_t srcBottom = random.Range(0, 3), dstLeft = random.Range(0, 5), dstBottom = random.Range(0, 2);
    Pixmap* src = NewPixmap(PixelMono1, srcLeft + rx * dw + random.Range(0, 9), srcBottom + ry * dh + 1, 0, 0);
    Pixmap* dst = NewPixmap(PixelGrey8, dstLeft + dw + random.Range(0, 3), dstBottom + dh + 1, 0, 0);
    random.Fill(src->pixels, src->imageBytes);
    random.Fill(dst->pixels, dst->imageBytes);
    // Starts as a copy of the random destination and is overwritten inside the rectangle only, so
    // comparing whole buffers also catches stray writes around it.
    std::vector<uint8_t> expected(dst->pixels, dst->pixels + dst->imageBytes);
    for (int32_t j = 0; j < dh; ++j)
      for (int32_t l = 0; l < dw; ++l) {
        int32_t white = 0;
        for (int32_t k = 0; k < ry; ++k)
          for (int32_t c = 0; c < rx; ++c) white += MonoBit(src, srcLeft + l * rx + c, srcBottom + j * ry + k);
        expected[(dstBottom + j) * dst->rowBytes + dstLeft + l] = static_cast<uint8_t>(white * 255 / (rx * ry));
      }
    const IntRect s = {srcLeft, srcBottom + ry * dh - 1, srcLeft + rx * dw - 1, srcBottom};
    const IntRect d = {dstLeft, dstBottom + dh - 1, dstLeft + dw - 1, dstBottom};
    int32_t result = BoxReduceMonoToGrey(dst, &d, src, &s);
    // Worked out from the values and not from the trial number, because a random left edge can
    // also land on 0 or 8.
    bool aligned = srcLeft % 8 == 0 && (rx == 2 || rx == 4);
    EXPECT_EQ(result, aligned ? 1 : dh) << trial;
    ASSERT_EQ(std::vector<uint8_t>(dst->pixels, dst->pixels + dst->imageBytes), expected)
        << "trial " << trial << " rx " << rx << " ry " << ry << " width " << dw << " left " << srcLeft;
    DisposePixmap(src);
    DisposePixmap(dst);
  }
}

// A copy that the box reduction serves answers 1 like every other copy, whatever count the
// reduction itself gives.
TEST_F(BoxReduceTest, CopyBitsAnswersOneForAReducedCopy) {
  struct Case {
    int32_t dw, dh, sw, sh;
  } const cases[] = {{3, 5, 9, 15}, {2, 4, 10, 8}, {4, 3, 8, 12}, {5, 1, 20, 3}};
  // The reduction alone would answer 5, 4, 1 and 1 for these sizes: the first two have factors of
  // 3 and 5 columns, the last two take the aligned path.
  for (const Case& c : cases) {
    Pixmap* src = NewPixmap(PixelMono1, c.sw, c.sh, 0, 0);
    Pixmap* grey = NewPixmap(PixelGrey8, c.dw, c.dh, 0, 0);
    ASSERT_TRUE(src && grey);
    std::memset(src->pixels, 0xFF, src->imageBytes);
    std::memset(grey->pixels, 7, grey->imageBytes);
    EXPECT_EQ(CopyBits(nullptr, grey, 0, 0, c.dw, c.dh, src, 0, 0, c.sw, c.sh, 1), 1) << c.dw << "x" << c.dh;
    for (int32_t y = 0; y < c.dh; ++y)
      for (int32_t x = 0; x < c.dw; ++x) EXPECT_EQ(*GetPixelAddress(grey, x, y), 255) << x << "," << y;
    DisposePixmap(grey);
    DisposePixmap(src);
  }
}

}  // namespace
