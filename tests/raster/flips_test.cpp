/*
 * Checks the progress counter and then the flips that report through it. Flips run on random
 * pixmaps and are compared with a reference that moves pixels one by one, bit by bit, so it works
 * at any depth and keeps every byte outside the rectangle. Hand-worked images cover partial bytes,
 * refusals and clipping. The last test joins both halves: a callback that logs its reports stops a
 * flip midway, and the image must show just the rows done by then.
 */
#include "raster/flips.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster/progress.h"
#include "tests/raster/raster_test_support.h"

namespace {

using FlipsTest = RasterTest;

// A total of -1 means that no report has come. A stopAt of -1 matches none, since the log holds at
// least one entry when it is compared.
struct ProgressLog {
  std::vector<int32_t> done;
  int32_t total = -1;
  int32_t stopAt = -1;  // the report (1-based) that answers stop
};

int32_t Record(int32_t done, int32_t total, uint32_t userWord) {
  auto* log = reinterpret_cast<ProgressLog*>(static_cast<uintptr_t>(userWord));
  log->done.push_back(done);
  log->total = total;
  // The report is logged before this comparison, so the one that stops the loop is in the log too.
  return static_cast<int32_t>(log->done.size()) == log->stopAt ? 0 : 1;
}

struct StateWithLog {
  GraphicsState* state = NewGraphicsState();
  ProgressLog log;
  StateWithLog() {
    state->progressCallback = Record;
    state->userWord = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&log));
  }
  ~StateWithLog() { DisposeGraphicsState(state); }
};

// Ticks once per row, as a counting loop does; the rows processed before a stop.
int32_t RunRows(ProgressCounter* counter, int32_t rows) {
  // The tick comes before the row's work, so tick n guards row index n - 1: a stop at tick 15
  // returns 14.
  for (int32_t row = 0; row < rows; ++row) {
    if (!TickProgressCounter(counter)) return row;
  }
  return rows;
}

std::vector<int32_t> Steps(int32_t from, int32_t step, int32_t to) {
  std::vector<int32_t> v;
  for (int32_t d = from; d <= to; d += step) v.push_back(d);
  return v;
}

TEST_F(FlipsTest, ProgressReportsAboutTwentyTimes) {
  struct Case {
    int32_t total;
    std::vector<int32_t> reports;
  };
  // Where there are reports, the last equals the total and the first is total - 20 x interval, or
  // one interval if that is not positive. For 41 the interval is 2 and the first report 41 - 40 =
  // 1; for 100 it is 5, as 100 - 100 leaves nothing.
  const Case cases[] = {
      {100, Steps(5, 5, 100)}, {105, Steps(5, 5, 105)},
      {7, Steps(1, 1, 7)},     {0, {}},
      {20, Steps(1, 1, 20)},   {41, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41}},
  };
  for (const Case& c : cases) {
    StateWithLog s;
    ProgressCounter counter;
    InitProgressCounter(&counter, s.state, c.total);
    EXPECT_EQ(counter.interval, c.total / 20 > 0 ? c.total / 20 : 1);
    EXPECT_EQ(RunRows(&counter, c.total), c.total);
    EXPECT_EQ(s.log.done, c.reports) << c.total;
    // With a total of 0 no tick takes place, so the log's total is still -1.
    if (!c.reports.empty()) {
      EXPECT_EQ(s.log.total, c.total);
    }
  }
  EXPECT_EQ(Steps(5, 5, 105).size(), 21u);
}

TEST_F(FlipsTest, TheLastReportComesBeforeTheLastRow) {
  StateWithLog s;
  ProgressCounter counter;
  InitProgressCounter(&counter, s.state, 40);
  // A total of 40 gives interval 2 and reports on even counts, so tick 39 adds none.
  for (int32_t row = 0; row < 39; ++row) TickProgressCounter(&counter);
  EXPECT_EQ(s.log.done.back(), 38);
  TickProgressCounter(&counter);  // before row 39, the last
  EXPECT_EQ(s.log.done.back(), 40);
}

TEST_F(FlipsTest, ProgressWithoutCallbackIsDisabled) {
  GraphicsState* state = NewGraphicsState();
  ProgressCounter counter;
  InitProgressCounter(&counter, state, 100);
  EXPECT_EQ(counter.enabled, 0);
  // A disabled counter still answers each tick with go on, so the loop reaches its end.
  EXPECT_EQ(RunRows(&counter, 100), 100);
  InitProgressCounter(&counter, nullptr, 100);
  EXPECT_EQ(counter.enabled, 0);
  DisposeGraphicsState(state);
}

TEST_F(FlipsTest, AStopEndsTheLoop) {
  StateWithLog s;
  s.log.stopAt = 3;
  ProgressCounter counter;
  InitProgressCounter(&counter, s.state, 100);
  EXPECT_EQ(RunRows(&counter, 100), 14);  // the third report, before row 15
}

// Pixel (x, y) of any depth, read bit by bit.
uint32_t PixelAt(const std::vector<uint8_t>& image, int32_t rowBytes, int32_t bits, int32_t x, int32_t y) {
  // The first bit in memory becomes the highest of the value. With 4 bits, x = 1 reads bits 4 to 7
  // of the row, the low nibble of its first byte.
  uint32_t v = 0;
  for (int32_t k = 0; k < bits; ++k) {
    int64_t bit = int64_t{x} * bits + k;
    v = v << 1 | ((image[y * rowBytes + bit / 8] >> (7 - bit % 8)) & 1);
  }
  return v;
}

// The inverse of PixelAt; pixels that share the byte keep their bits.
void SetPixelAt(std::vector<uint8_t>& image, int32_t rowBytes, int32_t bits, int32_t x, int32_t y, uint32_t v) {
  for (int32_t k = 0; k < bits; ++k) {
    int64_t bit = int64_t{x} * bits + k;
    uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
    uint8_t& byte = image[y * rowBytes + bit / 8];
    byte = (v >> (bits - 1 - k)) & 1 ? byte | mask : byte & ~mask;
  }
}

// The image flipped by the definition, every byte outside the rectangle as it was.
std::vector<uint8_t> ReferenceFlip(const std::vector<uint8_t>& image, int32_t rowBytes, int32_t bits, const IntRect& r,
                                   bool vertical) {
  // Reads come from image and writes go to the copy, so no read sees a pixel already moved. Edges
  // are inclusive: with left 1 and right 4, x = 1 takes the pixel at 1 + 4 - 1 = 4.
  std::vector<uint8_t> out = image;
  for (int32_t y = r.bottom; y <= r.top; ++y)
    for (int32_t x = r.left; x <= r.right; ++x) {
      int32_t sx = vertical ? x : r.left + r.right - x, sy = vertical ? r.bottom + r.top - y : y;
      SetPixelAt(out, rowBytes, bits, x, y, PixelAt(image, rowBytes, bits, sx, sy));
    }
  return out;
}

struct Depth {
  uint32_t type;
  int32_t bits;
};
const Depth kDepths[] = {{PixelMono1, 1},   {PixelIndexed, 1}, {PixelIndexed, 4}, {PixelGrey8, 8},
                         {PixelIndexed, 8}, {PixelBgr24, 24},  {PixelCmyk32, 32}};

Pixmap* NewPixmapOfDepth(const Depth& d, int32_t width, int32_t height, Palette* palette) {
  return d.type == PixelIndexed ? NewIndexedPixmap(palette, width, height, d.bits, 1, 0, 0)
                                : NewPixmap(d.type, width, height, 0, 0);
}

// Row padding is included, so a stray write there shows up in a comparison.
std::vector<uint8_t> ImageOf(const Pixmap* p) { return std::vector<uint8_t>(p->pixels, p->pixels + p->imageBytes); }

TEST_F(FlipsTest, FlipsMatchTheDefinitionAtEveryDepth) {
  TestRandom random(77);
  Palette* palette = NewPalette(PaletteMono, 0);
  for (const Depth& d : kDepths) {
    for (int32_t trial = 0; trial < 60; ++trial) {
      int32_t width = random.Range(1, 37), height = random.Range(1, 9);
      Pixmap* p = NewPixmapOfDepth(d, width, height, palette);
      ASSERT_NE(p, nullptr);
      random.Fill(p->pixels, p->imageBytes);
      IntRect r;
      r.left = random.Range(0, width - 1);
      // Drawn from left upwards, as top is from bottom, so that the rectangle is not empty.
      r.right = random.Range(r.left, width - 1);
      r.bottom = random.Range(0, height - 1);
      r.top = random.Range(r.bottom, height - 1);
      for (bool vertical : {true, false}) {
        const std::vector<uint8_t> before = ImageOf(p);
        ASSERT_EQ(vertical ? FlipVertical(nullptr, p, &r) : FlipHorizontal(nullptr, p, &r), 1);
        ASSERT_EQ(ImageOf(p), ReferenceFlip(before, p->rowBytes, d.bits, r, vertical))
            << d.type << "/" << d.bits << " " << (vertical ? "vertical" : "horizontal") << " rect " << r.left << ","
            << r.top << "," << r.right << "," << r.bottom;
        ASSERT_EQ(vertical ? FlipVertical(nullptr, p, &r) : FlipHorizontal(nullptr, p, &r), 1);
        ASSERT_EQ(ImageOf(p), before);  // twice is the identity
      }
      DisposePixmap(p);
    }
  }
  DisposePalette(palette);
}

TEST_F(FlipsTest, OneBitHorizontalFlip) {
  Pixmap* p = NewPixmap(PixelMono1, 5, 1, 0, 0);
  // The five pixels 10110 reverse to 01101 and the low three bits stay 111, which makes 0xB7 into
  // 0x6F.
  p->pixels[0] = 0xB0 | 0x07;  // 1, 0, 1, 1, 0, then bits outside the rectangle
  const IntRect r = {0, 0, 4, 0};
  ASSERT_EQ(FlipHorizontal(nullptr, p, &r), 1);
  EXPECT_EQ(p->pixels[0], 0x68 | 0x07);  // 0, 1, 1, 0, 1
  DisposePixmap(p);
}

TEST_F(FlipsTest, NibbleHorizontalFlipWithOddLeftAndEvenRight) {
  Palette* palette = NewPalette(PaletteFixed16, 0);
  Pixmap* p = NewIndexedPixmap(palette, 6, 1, 4, 1, 0, 0);
  const uint8_t row[3] = {0x12, 0x34, 0x56};  // x = 0..5: 1 2 3 4 5 6
  std::memcpy(p->pixels, row, 3);
  // Left 1 is a low nibble and right 4 a high one, so the range begins and ends inside a byte.
  // Pixels 2 3 4 5 become 5 4 3 2, while 1 and 6 stay.
  const IntRect r = {1, 0, 4, 0};
  ASSERT_EQ(FlipHorizontal(nullptr, p, &r), 1);
  EXPECT_EQ(p->pixels[0], 0x15);  // the low nibble of byte 0 takes the high nibble of byte 2
  EXPECT_EQ(p->pixels[1], 0x43);  // byte 1 swaps its nibbles
  EXPECT_EQ(p->pixels[2], 0x26);
  DisposePixmap(p);
  DisposePalette(palette);
}

TEST_F(FlipsTest, VerticalFlipOfOneAndThreeRows) {
  Pixmap* p = NewPixmap(PixelGrey8, 2, 3, 0, 0);
  const uint8_t image[12] = {1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0};
  std::memcpy(p->pixels, image, 12);
  // The fields run left, top, right, bottom, with top the larger row number. This is row 1 alone,
  // which is accepted and left as it is.
  const IntRect one = {0, 1, 1, 1};
  EXPECT_EQ(FlipVertical(nullptr, p, &one), 1);
  EXPECT_EQ(ImageOf(p), std::vector<uint8_t>(image, image + 12));
  const IntRect three = {0, 2, 1, 0};
  EXPECT_EQ(FlipVertical(nullptr, p, &three), 1);
  const uint8_t flipped[12] = {5, 6, 0, 0, 3, 4, 0, 0, 1, 2, 0, 0};
  EXPECT_EQ(ImageOf(p), std::vector<uint8_t>(flipped, flipped + 12));
  DisposePixmap(p);
}

TEST_F(FlipsTest, RefusesWhatItCannotFlip) {
  Palette* palette = NewPalette(PaletteFixed16, 0);
  Pixmap* two = NewIndexedPixmap(palette, 4, 4, 2, 1, 0, 0);
  const IntRect r = {0, 3, 3, 0};
  EXPECT_EQ(FlipVertical(nullptr, two, &r), 0);
  EXPECT_EQ(FlipHorizontal(nullptr, two, &r), 0);
  DisposePixmap(two);
  DisposePalette(palette);
  EXPECT_EQ(FlipVertical(nullptr, nullptr, &r), 0);

  Pixmap* grey = NewPixmap(PixelGrey8, 4, 4, 0, 0);
  std::memset(grey->pixels, 9, grey->imageBytes);
  const IntRect outside = {10, 20, 12, 15};
  EXPECT_EQ(FlipVertical(nullptr, grey, &outside), 0);
  EXPECT_EQ(FlipHorizontal(nullptr, grey, &kEmptyIntRect), 0);
  EXPECT_EQ(FlipVerticalBgr(nullptr, grey, &r), 0);  // a member refuses another depth
  grey->bitsPerPixel = 24;                           // a header that does not match its type
  EXPECT_EQ(FlipHorizontal(nullptr, grey, &r), 0);
  // Set back before the next check, so that each refusal has one cause.
  grey->bitsPerPixel = 8;
  grey->pixelType = PixelFixed236;
  EXPECT_EQ(FlipHorizontal(nullptr, grey, &r), 0);
  grey->pixelType = PixelGrey8;

  // A rectangle reaching past the pixmap flips the part inside it.
  grey->pixels[0] = 1;
  grey->pixels[3] = 4;
  // The rectangle is clipped to 0..3 before mirroring, so pixels 0 and 3 trade places. Mirrored
  // about the full -5..3, pixel 0 would want x = -2.
  const IntRect wide = {-5, 0, 3, 0};
  EXPECT_EQ(FlipHorizontal(nullptr, grey, &wide), 1);
  EXPECT_EQ(grey->pixels[0], 4);
  EXPECT_EQ(grey->pixels[3], 1);
  DisposePixmap(grey);
}

TEST_F(FlipsTest, FlipsReportProgressAndStop) {
  Pixmap* p = NewPixmap(PixelBgr24, 3, 45, 0, 0);
  TestRandom random(4);
  random.Fill(p->pixels, p->imageBytes);
  const IntRect all = {0, 44, 2, 0};
  {
    StateWithLog s;
    EXPECT_EQ(FlipHorizontal(s.state, p, &all), 1);
    EXPECT_EQ(s.log.done.size(), 21u);  // 45 rows: interval 2, first after 5
    EXPECT_EQ(s.log.done.front(), 5);
    EXPECT_EQ(s.log.total, 45);
  }
  {
    StateWithLog s;
    // The 45 rows make 22 pairs; row 22 in the middle has no partner and stays.
    EXPECT_EQ(FlipVertical(s.state, p, &all), 1);
    EXPECT_EQ(s.log.total, 22);  // half the rows
    EXPECT_EQ(s.log.done.back(), 22);
  }
  {
    // The first report (done 5) comes before the fifth row: a stop there leaves four rows flipped.
    const std::vector<uint8_t> before = ImageOf(p);
    StateWithLog s;
    s.log.stopAt = 1;
    // A stop returns 0 just as a refusal does, but the rows already done stay flipped.
    EXPECT_EQ(FlipHorizontal(s.state, p, &all), 0);
    const IntRect done = {0, 3, 2, 0};
    EXPECT_EQ(ImageOf(p), ReferenceFlip(before, p->rowBytes, 24, done, false));
  }
  {
    const std::vector<uint8_t> before = ImageOf(p);
    StateWithLog s;
    s.log.stopAt = 2;
    // The second report carries 3 and comes before the third pair is swapped, so only pairs 0 and
    // 1 have moved.
    EXPECT_EQ(FlipVertical(s.state, p, &all), 0);  // reports after pairs 2 and 3 (22 pairs: interval 1, first 2)
    std::vector<uint8_t> expected = before;
    for (int32_t pair = 0; pair < 2; ++pair) {
      for (int32_t k = 0; k < 9; ++k) {  // the three pixels, not the row padding
        std::swap(expected[pair * p->rowBytes + k], expected[(44 - pair) * p->rowBytes + k]);
      }
    }
    EXPECT_EQ(ImageOf(p), expected);
  }
  DisposePixmap(p);
}

}  // namespace
