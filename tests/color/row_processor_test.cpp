/*
 * Checks the row processor from the outside: images go in one row at a time, come back through a
 * callback, and are compared with whole-image models. Feed points g_sink at a local Sink and calls
 * ProcessRow for each image row, while Collect copies what is delivered into that sink, so the
 * callback needs g_sink to be set. ReferenceSharpen and ApplyTable build the expected pixels
 * separately, and chaining them in either order models the combined modes. The fixture compares
 * the live block count before and after each test, so created processors and transforms have to be
 * disposed.
 */
#include "color/row_processor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "color/color_table_testing.h"
#include "tests/support/color_files.h"

namespace {

// Two bits a channel, lowest first: 0xE4 is 11 10 01 00 in binary, so channels 0 to 3 get the
// codes 0, 1, 2 and 3.
constexpr int32_t kStraightOrder = 0xE4;  // channel i at position i

// What the callback saw: user words and a copy of each row's channels in order.
struct Sink {
  std::vector<int32_t> words;
  std::vector<std::vector<uint8_t>> rows;  // interleaved, channels per pixel
  // Compared with the number of rows already stored, so 1 makes the second delivery fail and -1
  // never matches.
  int32_t failAt = -1;
};
Sink* g_sink = nullptr;

int32_t Collect(const RowDescriptor* row) {
  if (static_cast<int32_t>(g_sink->words.size()) == g_sink->failAt) return 77;
  g_sink->words.push_back(row->userWord);
  uint8_t* ptr[4];
  int32_t stride;
  // One pointer per channel plus a shared stride hides the layout, so planar and interleaved rows
  // are both stored interleaved and can be compared with the same reference.
  GetRowChannelPointers(row, ptr, &stride);
  std::vector<uint8_t> pixels;
  for (int32_t x = 0; x < row->width; ++x)
    for (int32_t c = 0; c < row->channels; ++c) pixels.push_back(ptr[c][x * stride]);
  g_sink->rows.push_back(pixels);
  return 0;
}

using Image = std::vector<std::vector<uint8_t>>;  // rows of interleaved pixels

// 5 x 5 unsharp mask written from the rules over whole copies of the image.
Image ReferenceSharpen(const Image& in, int width, int channels, int amount, int channel, bool lab) {
  const int n = static_cast<int>(in.size());
  // Starting from a copy leaves the two outer rows and columns as they were. Reading from in and
  // writing to out keeps sharpened pixels out of later boxes.
  Image out = in;
  if (amount == 0 || n <= 4) return out;
  // The weight is amount / 25 in 15-bit fixed point, so box * weight is amount times the mean of
  // the 25 pixels. For amount 24 it is 786444 / 25 = 31457.
  const int weight = (amount * 32768 + 12) / 25;
  auto sharpen = [&](int y, int x, int c) {
    int box = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) box += in[y + dy][(x + dx) * channels + c];
    const int v = in[y][x * channels + c];
    const int a = (box * weight + 16384) >> 15;
    // This is (25 * v - amount * mean) / (25 - amount), rounded by half the divisor, so amount
    // must stay below 25. A uniform 77 at amount 24 has box 1925 and a = 1848, giving (1925 -
    // 1848) / 1 = 77. The result can leave 0 to 255 and is clamped by the caller.
    return (25 * v - a + ((25 - amount) >> 1)) / (25 - amount);
  };
  auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  for (int y = 2; y < n - 2; ++y)
    for (int x = 2; x < width - 2; ++x) {
      // Lab is tested first, so it sharpens channel 0 whatever the channel argument says. A
      // channel number at or above channels matches no branch and leaves the pixels alone.
      if (lab) {
        out[y][x * channels] = clamp(sharpen(y, x, 0));
      } else if (channel < 0) {
        for (int c = 0; c < channels; ++c) out[y][x * channels + c] = clamp(sharpen(y, x, c));
      } else if (channel < channels) {
        // The unclamped change of one channel is added to all of them, and each sum is clamped on
        // its own.
        const int change = sharpen(y, x, channel) - in[y][x * channels + channel];
        for (int c = 0; c < channels; ++c) out[y][x * channels + c] = clamp(in[y][x * channels + c] + change);
      }
    }
  return out;
}

Image RandomImage(std::mt19937& rng, int rows, int width, int channels) {
  Image image(rows, std::vector<uint8_t>(width * channels));
  for (auto& row : image)
    for (auto& v : row) v = static_cast<uint8_t>(rng());
  return image;
}

ColorTableSpec Spec(int width, int rows, int amount = 0, int channel = -1, int order = 0) {
  ColorTableSpec spec = {};
  spec.inputHigh = 255;
  spec.outputHigh = 255;
  spec.sharpenAmount = amount;
  spec.sharpenChannel = channel;
  spec.order = order;
  spec.rowWidth = width;
  spec.rowCount = rows;
  spec.rowCallback = Collect;
  spec.channelOrder = kStraightOrder;
  return spec;
}

// Feeds the image (interleaved, or planar when asked) and returns what came out.
Sink Feed(RowProcessor* p, const Image& image, int width, int channels, int space, bool planar = false) {
  Sink sink;
  g_sink = &sink;
  for (size_t y = 0; y < image.size(); ++y) {
    std::vector<uint8_t> data(image[y]);
    // Plane c starts at c * width: with width 4 and three channels, channel 2 of pixel 1 moves
    // from byte 5 to byte 9.
    if (planar)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c) data[c * width + x] = image[y][x * channels + c];
    // The row's number travels as the user word, which lets a test check the order of delivery.
    // The data buffer dies at the end of each pass, so rows held back for sharpening cannot rely
    // on it. No closing call follows the loop: the last rows have to come out during the final
    // ProcessRow.
    RowDescriptor row = {width, channels, space, planar ? 1 : 0, kStraightOrder, data.data(), static_cast<int32_t>(y)};
    EXPECT_EQ(ProcessRow(p, &row), 0) << "row " << y;
  }
  // The sink is a local, so the global must not keep its address after the return.
  g_sink = nullptr;
  return sink;
}

// The table is built on the first call and kept in a static, so specs can hold its address for the
// rest of the run. Outputs 0 and 2 depend on inputs 2 and 0, which makes swapped channels show up.
const std::string& RgbToCmykTable() {
  static const std::string bytes = colorfiles::TableFile(colorfiles::GridTable(0, 3, 4, 2, [](const int* in, int* out) {
    out[0] = 255 - in[2];
    out[1] = (in[0] * in[1]) / 255;
    out[2] = 255 - in[0];
    out[3] = (in[0] + in[1] + in[2]) / 3;
  }));
  return bytes;
}

Image ApplyTable(const std::string& tableBytes, const Image& image, int width, int inputs, int outputs) {
  // This spec has no row size or callback: the table runs directly on whole rows, apart from the
  // row processor it is used to check.
  ColorTableSpec spec = {};
  SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(tableBytes.data()), tableBytes.size());
  ColorTransform* t = CreateColorTransform(&spec);
  Image out;
  for (const auto& row : image) {
    std::vector<uint8_t> o(width * outputs);
    const uint8_t* ip[4] = {row.data(), row.data() + 1, row.data() + 2, row.data() + 3};
    uint8_t* op[4] = {o.data(), o.data() + 1, o.data() + 2, o.data() + 3};
    ApplyColorTransform(t, width, ip, inputs, op, outputs);
    out.push_back(o);
  }
  DisposeColorTransform(t);
  return out;
}

struct RowProcessorTest : ::testing::Test {
  void SetUp() override { baseline = ColorTableLiveBlocks(); }
  // A refused creation counts too: anything it allocated before failing has to be freed again.
  void TearDown() override { EXPECT_EQ(ColorTableLiveBlocks(), baseline); }
  int32_t baseline = 0;
};

TEST_F(RowProcessorTest, EveryRowComesOutOnceInOrder) {
  for (int mode = 0; mode <= 4; ++mode)
    for (int n = 1; n <= 12; ++n) {
      const bool table = mode == 1 || mode == 3 || mode == 4;
      const bool sharpen = mode >= 2;
      ColorTableSpec spec = Spec(6, n, sharpen ? 5 : 0, -1, mode == 4 ? 1 : 0);
      if (table)
        SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(RgbToCmykTable().data()),
                                RgbToCmykTable().size());
      RowProcessor* p = CreateRowProcessor(&spec);
      ASSERT_NE(p, nullptr);
      // Sharpening needs at least five rows, so shorter images fall back to the plain table or
      // copy mode. Mode 3 with 4 rows becomes 1, and with 5 rows stays 3.
      const int32_t expectedMode = !sharpen || n <= 4 ? (table ? 1 : 0) : mode;
      EXPECT_EQ(p->mode, expectedMode) << mode << " " << n;
      std::mt19937 rng(n);
      const Sink sink = Feed(p, RandomImage(rng, n, 6, 3), 6, 3, 1);
      std::vector<int32_t> expected(n);
      for (int i = 0; i < n; ++i) expected[i] = i;
      EXPECT_EQ(sink.words, expected) << "mode " << mode << " rows " << n;
      std::vector<uint8_t> extra(6 * 3);
      // Feed has cleared g_sink by now, so this row has to be refused before the callback is
      // reached.
      RowDescriptor row = {6, 3, 1, 0, kStraightOrder, extra.data(), 99};
      EXPECT_EQ(ProcessRow(p, &row), -1) << "a row beyond the count";
      DisposeRowProcessor(p);
    }
}

TEST_F(RowProcessorTest, SharpeningMatchesTheWholeImageReference) {
  std::mt19937 rng(5);
  struct Case {
    int channels, channel, space;
  } cases[] = {{3, -1, 1}, {4, -1, 4}, {1, -1, 1}, {3, 1, 1}, {4, 3, 4}, {3, -1, 7}, {3, 0, 8}};
  for (const Case& c : cases)
    for (int width = 1; width <= 9; ++width)
      for (int amount : {1, 12, 24}) {
        // Between 5 and 8 rows, so the mode is sharpening in every round. Widths 1 to 4 have no
        // pixel with a full box and must come out unchanged.
        const int rows = 5 + width % 4;
        const Image image = RandomImage(rng, rows, width, c.channels);
        for (bool planar : {false, true}) {
          ColorTableSpec spec = Spec(width, rows, amount, c.channel);
          spec.planar = planar;
          RowProcessor* p = CreateRowProcessor(&spec);
          ASSERT_NE(p, nullptr);
          ASSERT_EQ(p->mode, kRowSharpen);
          const Sink sink = Feed(p, image, width, c.channels, c.space, planar);
          const bool lab = c.space == 7 || c.space == 8;
          EXPECT_EQ(sink.rows, ReferenceSharpen(image, width, c.channels, amount, c.channel, lab))
              << "channels " << c.channels << " channel " << c.channel << " width " << width << " amount " << amount;
          DisposeRowProcessor(p);
        }
      }
}

TEST_F(RowProcessorTest, TableAndSharpenInEitherOrder) {
  std::mt19937 rng(9);
  const int width = 11, rows = 8;
  const Image image = RandomImage(rng, rows, width, 3);
  const std::string& table = RgbToCmykTable();
  // Order 0 runs the table first here and sharpens its four output channels. Orders 1 and 2 both
  // sharpen the three input channels and then apply the table.
  for (int order : {0, 1, 2}) {
    ColorTableSpec spec = Spec(width, rows, 10, -1, order);
    SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(table.data()), table.size());
    RowProcessor* p = CreateRowProcessor(&spec);
    ASSERT_NE(p, nullptr);
    // Automatic order: fewer inputs than outputs sharpens first.
    EXPECT_EQ(p->mode, order == 0 ? kRowTableThenSharpen : kRowSharpenThenTable);
    const Sink sink = Feed(p, image, width, 3, 1);
    const Image expected = order == 0
                               ? ReferenceSharpen(ApplyTable(table, image, width, 3, 4), width, 4, 10, -1, false)
                               : ApplyTable(table, ReferenceSharpen(image, width, 3, 10, -1, false), width, 3, 4);
    EXPECT_EQ(sink.rows, expected) << "order " << order << ": 3 -> 4 in place at the slot's stride";
    DisposeRowProcessor(p);
  }
}

TEST_F(RowProcessorTest, UniformImagesStayAndASinglePixelIsClamped) {
  for (int amount = 1; amount <= 24; ++amount)
    for (int value : {0, 1, 77, 128, 254, 255}) {
      const Image image(6, std::vector<uint8_t>(7, static_cast<uint8_t>(value)));
      ColorTableSpec spec = Spec(7, 6, amount);
      RowProcessor* p = CreateRowProcessor(&spec);
      EXPECT_EQ(Feed(p, image, 7, 1, 1).rows, image) << amount << " " << value;
      DisposeRowProcessor(p);
    }
  Image image(9, std::vector<uint8_t>(9, 0));
  image[4][4] = 200;
  // At amount 24 the divisor is 1. The centre gives 25 * 200 - 192 = 4808, clamped to 255, and
  // each neighbour whose box holds the bright pixel gives -192, clamped to 0.
  ColorTableSpec spec = Spec(9, 9, 24);
  RowProcessor* p = CreateRowProcessor(&spec);
  const Sink sink = Feed(p, image, 9, 1, 1);
  EXPECT_EQ(sink.rows[4][4], 255);
  for (int y = 2; y <= 6; ++y)
    for (int x = 2; x <= 6; ++x) {
      if (x == 4 && y == 4) continue;
      EXPECT_EQ(sink.rows[y][x], 0) << x << "," << y;
    }
  DisposeRowProcessor(p);
  spec = Spec(9, 4, 24);
  p = CreateRowProcessor(&spec);
  EXPECT_EQ(p->mode, kRowCopy) << "four rows are not sharpened";
  DisposeRowProcessor(p);
}

TEST_F(RowProcessorTest, BadSpecsAndRowsAreRefused) {
  struct Case {
    const char* name;
    void (*change)(ColorTableSpec&);
  } bad[] = {
      {"width 0", [](ColorTableSpec& s) { s.rowWidth = 0; }},
      {"negative width", [](ColorTableSpec& s) { s.rowWidth = -3; }},
      {"negative rows", [](ColorTableSpec& s) { s.rowCount = -1; }},
      {"no callback", [](ColorTableSpec& s) { s.rowCallback = nullptr; }},
      {"planar 2", [](ColorTableSpec& s) { s.planar = 2; }},
      {"order 3", [](ColorTableSpec& s) { s.order = 3; }},
      {"amount 25", [](ColorTableSpec& s) { s.sharpenAmount = 25; }},
      {"channel 4", [](ColorTableSpec& s) { s.sharpenAmount = 3, s.sharpenChannel = 4; }},
      {"table with an empty input range", [](ColorTableSpec& s) { s.path[0] = 'x', s.inputLow = s.inputHigh = 9; }},
      {"table file missing", [](ColorTableSpec& s) { std::strcpy(s.path, "no such table file"); }},
  };
  for (const Case& c : bad) {
    // Each case starts from a fresh 4 x 4 spec, so a change made by one case cannot carry over to
    // the next.
    ColorTableSpec spec = Spec(4, 4);
    c.change(spec);
    EXPECT_EQ(CreateRowProcessor(&spec), nullptr) << c.name;
  }
  EXPECT_EQ(CreateRowProcessor(nullptr), nullptr);

  EXPECT_EQ(CheckChannelOrder(3, 0xE4), 0);
  // Bits above the channel count are ignored: 0x24 and 0xE4 differ only in the fourth code, and
  // both pass for three channels.
  EXPECT_EQ(CheckChannelOrder(3, 0x24), 0);
  EXPECT_EQ(CheckChannelOrder(3, 0x1B), -1) << "code 3 of three channels lies in the next pixel";
  EXPECT_EQ(CheckChannelOrder(4, 0x1B), 0);
  EXPECT_EQ(CheckChannelOrder(3, 0x14), -1) << "repeated code";
  EXPECT_EQ(CheckChannelOrder(4, 0xA4), -1);
  EXPECT_EQ(CheckChannelOrder(1, 0), 0);
  // The codes 0 and 1 are distinct and in range, so the refusal comes from the channel count of
  // two.
  EXPECT_EQ(CheckChannelOrder(2, 0x04), -1);

  ColorTableSpec spec = Spec(4, 3);
  RowProcessor* p = CreateRowProcessor(&spec);
  Sink sink;
  g_sink = &sink;
  // Sixteen bytes hold four pixels of four channels, enough for the widest of the four-pixel rows
  // below.
  std::vector<uint8_t> data(16);
  RowDescriptor row = {4, 3, 1, 0, 0x14, data.data(), 0};
  EXPECT_EQ(ProcessRow(p, &row), -1) << "repeated channel code";
  row.channelOrder = kStraightOrder;
  row.width = 5;
  EXPECT_EQ(ProcessRow(p, &row), -1) << "width differs";
  row.width = 4;
  row.data = nullptr;
  EXPECT_EQ(ProcessRow(p, &row), -1);
  row.data = data.data();
  EXPECT_EQ(ProcessRow(p, &row), 0) << "a processor without a table takes its first row";
  row.channels = 4;
  EXPECT_EQ(ProcessRow(p, &row), -1) << "later rows must match the first";
  row.channels = 3;
  // Only the one accepted row is in the sink, so the next delivery is the one that fails. Had a
  // refused row reached the callback, the counts would not line up.
  sink.failAt = 1;
  EXPECT_EQ(ProcessRow(p, &row), 77) << "the callback's error";
  g_sink = nullptr;
  EXPECT_EQ(ProcessRow(nullptr, &row), -1);
  DisposeRowProcessor(p);

  spec = Spec(4, 3);
  SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(RgbToCmykTable().data()), RgbToCmykTable().size());
  p = CreateRowProcessor(&spec);
  ASSERT_NE(p, nullptr);
  // The first row has the wrong channel count and space, the second only the wrong space, so each
  // property is checked by itself. No sink is set, so neither row may reach the callback.
  row = {4, 4, 4, 0, kStraightOrder, data.data(), 0};
  EXPECT_EQ(ProcessRow(p, &row), -1) << "the table takes three channels";
  row = {4, 3, 4, 0, kStraightOrder, data.data(), 0};
  EXPECT_EQ(ProcessRow(p, &row), -1) << "and space 1";
  DisposeRowProcessor(p);
}

}  // namespace
