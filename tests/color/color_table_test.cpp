/*
 * Checks how color tables are loaded, queried, edited and applied to pixels. Most tests build a
 * file image with the colorfiles helpers, load it from memory and compare the result with an
 * identity, a worked number or a slow interpolation written independently here. Others make a
 * table through calls, sometimes write its fields directly, and wrap it in a ColorTransform on the
 * stack; there the table is freed by itself and the transform is not disposed. The fixture counts
 * live blocks and open files around each test, so whatever a test loads or creates must be
 * released before it ends, also where a call is made to fail.
 */
#include "color/color_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "color/color_table_testing.h"
#include "platform/file_io.h"
#include "platform/file_io_testing.h"
#include "tests/support/color_files.h"
#include "tests/support/temp_dir.h"

namespace {
using colorfiles::TableDesc;

struct Loaded {
  int32_t code;
  ColorTransform* transform;
};

// Loads a file image from memory through the engine's memory path.
int32_t LoadFromBytes(const std::string& bytes, ColorTable** table) {
  // Registration and load both happen within this call, while the caller's string is still alive.
  ColorTableSpec spec = {};
  SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  return LoadColorTable(table, &spec);
}

// Takes the same route into memory but ends in a transform, where failure shows as null and not as
// a code. The caller releases the result with DisposeColorTransform.
ColorTransform* TransformFromBytes(const std::string& bytes) {
  ColorTableSpec spec = {};
  SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  return CreateColorTransform(&spec);
}

// The interpolation from the rules, written out slowly: find the cell by searching the
// breakpoints, the fraction by the formula, then the simplex walk with a stable sort.
std::vector<int> ReferenceApply(const TableDesc& d, const std::vector<int>& in) {
  const int outputs = d.outputs;
  std::vector<std::vector<uint8_t>> bp(d.inputs);
  std::vector<long> stride(d.inputs);
  // The first channel moves fastest, with a stride equal to the number of outputs. With 3 outputs
  // and 17 nodes per channel the strides are 3, 51 and 867.
  long s = outputs;
  for (int c = 0; c < d.inputs; ++c) {
    bp[c] = colorfiles::Breakpoints(d, c);
    stride[c] = s;
    s *= static_cast<long>(bp[c].size());
  }
  long base = 0;
  std::vector<std::pair<int, int>> frac;  // (fraction, channel)
  for (int c = 0; c < d.inputs; ++c) {
    const int n = static_cast<int>(bp[c].size());
    // The search below uses half-open cells, so an input of 255, equal to the last breakpoint,
    // falls in none of them. Starting from the last cell covers it.
    int j = n - 2;
    for (int i = 0; i + 1 < n; ++i)
      if (bp[c][i] <= in[c] && in[c] < bp[c][i + 1]) {
        j = i;
        break;
      }
    const int dlt = bp[c][j + 1] - bp[c][j];
    base += j * stride[c];
    // The fraction runs from 0 to 256, rounded to nearest. In the cell from 240 to 255 an input of
    // 241 gives (256 + 7) / 15 = 17, and 255 gives the full 256.
    frac.push_back({((in[c] - bp[c][j]) * 256 + dlt / 2) / dlt, c});
  }
  // The largest fraction goes first, and the stable sort keeps the lower channel first on ties.
  std::stable_sort(frac.begin(), frac.end(), [](auto a, auto b) { return a.first > b.first; });
  std::vector<int> out(outputs);
  for (int k = 0; k < outputs; ++k) {
    long node = base;
    // The cell's lowest corner gets what the largest fraction leaves. Data bytes are read as
    // unsigned here, so this reference does not suit the signed axes of output space 7.
    int acc = (256 - frac[0].first) * static_cast<uint8_t>(d.data[node + k]);
    for (size_t i = 0; i < frac.size(); ++i) {
      // Steps one node along the next channel in sorted order. The cell index is at most n - 2, so
      // the step stays inside the grid.
      node += stride[frac[i].second];
      // The weights sum to 256. Fractions of 200, 100 and 50 give 56 for the first corner, then
      // 100, 50 and 50.
      const int w = frac[i].first - (i + 1 < frac.size() ? frac[i + 1].first : 0);
      acc += w * static_cast<uint8_t>(d.data[node + k]);
    }
    // Adding 128 rounds to nearest, and with all nodes at 255 the result is still 255.
    out[k] = (acc + 128) >> 8;
  }
  return out;
}

// Brackets each test with a count of live blocks. The count is compared with the one taken in
// SetUp, while open files must be down to zero.
struct ColorTableTest : ::testing::Test {
  void SetUp() override {
    baseline = ColorTableLiveBlocks();
    SetColorTableAllocFailAfter(-1);
  }
  void TearDown() override {
    // Repeated here because a failed ASSERT leaves a test early, and a pending allocation failure
    // would then carry over into later tests.
    SetColorTableAllocFailAfter(-1);
    EXPECT_EQ(ColorTableLiveBlocks(), baseline) << "every block freed";
    EXPECT_EQ(LiveFileCount(), 0);
  }
  int32_t baseline = 0;
};

TEST_F(ColorTableTest, GeneratorIsTheMinimalStandardOne) {
  uint32_t state = 1;
  for (int i = 0; i < 10000; ++i) state = NextScrambleState(state);
  // The known check value of the minimal standard generator with multiplier 16807: its state after
  // 10000 steps from 1.
  EXPECT_EQ(state, 1043618065u);
  uint8_t bytes[4] = {};
  state = 1;
  ScrambleColorTableBytes(&state, bytes, 4);
  // Scrambling zeros shows the byte stream itself, the low byte of each new state. From 1 the
  // first state is 16807, or 0x41A7, whose low byte is 167; the next, 282475249, ends in 241.
  EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{167, 241, 217, 42}));
  // The engine's routine undoes the writer's.
  std::string text = "any bytes at all, \x01\xff";
  std::string scrambled = text;
  colorfiles::Scramble(scrambled);
  // The state is passed by address, so the constant goes into a variable first. Both sides must
  // start from the same seed.
  uint32_t seed = kColorTableSeed;
  ScrambleColorTableBytes(&seed, reinterpret_cast<uint8_t*>(scrambled.data()), scrambled.size());
  EXPECT_EQ(scrambled, text);
}

TEST_F(ColorTableTest, TypeZeroSizeCodeFourGivesSeventeenEqualSteps) {
  ColorTable* t = nullptr;
  ASSERT_EQ(LoadFromBytes(colorfiles::TableFile(colorfiles::GridTable(0, 3, 3, 4, colorfiles::Identity)), &t), 0);
  int32_t counts[4] = {};
  ASSERT_EQ(QueryColorTable(t, kQueryNodeCounts, counts), 0);
  EXPECT_EQ(counts[0], 17);
  EXPECT_EQ(counts[2], 17);
  EXPECT_EQ(ColorTableNodeCount(t), 17 * 17 * 17);
  // Room for four channels of 256 breakpoints. The channels are packed without gaps, so with 17
  // nodes the second one starts at index 17.
  uint8_t bp[1024] = {};
  ASSERT_EQ(QueryColorTable(t, kQueryBreakpoints, bp), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bp[i], 16 * i);
  // The seventeenth step would be 256, which does not fit in a byte, so the last cell is 15 wide
  // and not 16.
  EXPECT_EQ(bp[16], 255);
  EXPECT_EQ(bp[17], 0) << "second channel follows";
  // Halfway through a cell of 16: (8 * 256 + 8) / 16 is 128. Input 255 closes the last cell and
  // needs the full 256, one more than a byte can hold.
  EXPECT_EQ(t->input[0].fraction[8], 128);
  EXPECT_EQ(t->input[0].fraction[241], 17);
  EXPECT_EQ(t->input[0].fraction[255], 256);
  // Starts at -1 so that the type 0 read below is known to have been written.
  int32_t word = -1;
  EXPECT_EQ(QueryColorTable(t, kQueryType, &word), 0);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(QueryColorTable(t, kQueryInputSpace, &word), 0);
  EXPECT_EQ(word, 1);
  EXPECT_EQ(QueryColorTable(t, 8, &word), -1);
  FreeColorTable(t);
}

// Nodes that hold their own position must give each input back unchanged, whatever the spacing.
// Any slip in cell, fraction or rounding shows as a changed byte.
TEST_F(ColorTableTest, IdentityGridsReproduceEveryInput) {
  std::vector<TableDesc> tables;
  for (int k = 0; k <= 4; ++k) tables.push_back(colorfiles::GridTable(0, 3, 3, k, colorfiles::Identity));
  tables.push_back(colorfiles::GridTable(0, 4, 4, 2, colorfiles::Identity));
  TableDesc uneven;
  uneven.type = 2;
  // Each count must match the length of its breakpoint list below. The cell from 100 to 101 is the
  // narrowest possible, and the one from 101 to 255 is wide.
  uneven.nodeBytes[0] = 5, uneven.nodeBytes[1] = 2, uneven.nodeBytes[2] = 3;
  uneven.breakpoints = {{0, 3, 100, 101, 255}, {0, 255}, {0, 7, 255}};
  uneven.data = colorfiles::GridData(uneven, colorfiles::Identity);
  tables.push_back(uneven);
  std::mt19937 rng(7);
  for (const TableDesc& d : tables) {
    ColorTransform* t = TransformFromBytes(colorfiles::TableFile(d));
    ASSERT_NE(t, nullptr);
    std::vector<uint8_t> pixels;
    // The first 256 pixels take each channel through all its values. Channel 1 runs downward, so
    // the order of the fractions changes along the way.
    for (int v = 0; v < 256; ++v)
      for (int c = 0; c < d.inputs; ++c) pixels.push_back(static_cast<uint8_t>(c == 1 ? 255 - v : v));
    for (int i = 0; i < 3000; ++i)
      for (int c = 0; c < d.inputs; ++c) pixels.push_back(static_cast<uint8_t>(rng()));
    std::vector<uint8_t> out(pixels.size());
    const int32_t count = static_cast<int32_t>(pixels.size() / d.inputs);
    const uint8_t* in[4];
    uint8_t* o[4];
    // Channels are interleaved: each pointer starts at its own byte and moves on by the channel
    // count. With three channels, channel 1 of pixel 2 is byte 7.
    for (int c = 0; c < 4; ++c) in[c] = pixels.data() + c, o[c] = out.data() + c;
    ASSERT_EQ(ApplyColorTransform(t, count, in, d.inputs, o, d.outputs), 0);
    EXPECT_EQ(out, pixels) << "inputs " << d.inputs << " nodes " << colorfiles::NodeCount(d, 0);
    DisposeColorTransform(t);
  }
}

TEST_F(ColorTableTest, GridsMatchTheSlowReference) {
  std::mt19937 rng(12);
  struct Shape {
    int type, inputs, outputs;
  } shapes[] = {{0, 3, 3}, {0, 3, 4}, {1, 4, 3}, {2, 3, 1}, {2, 4, 4}, {2, 3, 4}};
  for (const Shape& shape : shapes) {
    TableDesc d;
    d.type = shape.type;
    d.inputs = shape.inputs;
    d.outputs = shape.outputs;
    // The space codes go with the channel counts: 4 for a side with four channels and 1 for the
    // others.
    d.inputSpace = shape.inputs == 3 ? 1 : 4;
    d.outputSpace = shape.outputs == 4 ? 4 : 1;
    for (int c = 0; c < 4; ++c) {
      if (d.type == 2) {
        // From 2 to 8 nodes. The first is 0 and the last 255, which leaves n - 2 to draw.
        const int n = 2 + static_cast<int>(rng() % 7);
        d.nodeBytes[c] = static_cast<uint8_t>(n);
        std::vector<uint8_t> bp = {0};
        std::vector<int> picks;
        while (static_cast<int>(picks.size()) < n - 2) {
          const int v = 1 + static_cast<int>(rng() % 254);
          // Duplicates are drawn again. Two equal breakpoints would make a cell of zero width, and
          // the fraction in ReferenceApply would divide by it.
          if (std::find(picks.begin(), picks.end(), v) == picks.end()) picks.push_back(v);
        }
        std::sort(picks.begin(), picks.end());
        for (int v : picks) bp.push_back(static_cast<uint8_t>(v));
        bp.push_back(255);
        // Node counts are filled for all four channels, but breakpoint lists are kept just for the
        // inputs in use.
        if (c < d.inputs) d.breakpoints.push_back(bp);
      } else {
        // For types 0 and 1 this byte is a size code from 0 to 4 and not a count of nodes.
        d.nodeBytes[c] = static_cast<uint8_t>(rng() % 5);
      }
    }
    // The values ignore the node's position, so neighbours are unrelated and a wrong node or
    // weight is unlikely to go unnoticed.
    d.data = colorfiles::GridData(d, [&](const int*, int* out) {
      for (int k = 0; k < 4; ++k) out[k] = static_cast<int>(rng() % 256);
    });
    ColorTransform* t = TransformFromBytes(colorfiles::TableFile(d));
    ASSERT_NE(t, nullptr) << shape.type;
    for (int i = 0; i < 4000; ++i) {
      std::vector<int> px(d.inputs);
      uint8_t in[4], out[4] = {};
      // The first 16 pixels take each channel's end from one bit of i, so i = 5 gives 255, 0, 255,
      // 0. That covers all corners of the grid before the random pixels.
      for (int c = 0; c < d.inputs; ++c) px[c] = i < 16 ? (i & (1 << c) ? 255 : 0) : static_cast<int>(rng() % 256);
      for (int c = 0; c < d.inputs; ++c) in[c] = static_cast<uint8_t>(px[c]);
      const uint8_t* ip[4] = {in, in + 1, in + 2, in + 3};
      uint8_t* op[4] = {out, out + 1, out + 2, out + 3};
      // A step of 0 is enough for one pixel, since there is no next one to move to.
      ASSERT_EQ(ApplyColorTransform(t, 1, ip, 0, op, 0), 0);
      const std::vector<int> expected = ReferenceApply(d, px);
      for (int k = 0; k < d.outputs; ++k) ASSERT_EQ(out[k], expected[k]) << "shape " << shape.type << " pixel " << i;
    }
    DisposeColorTransform(t);
  }
}

TEST_F(ColorTableTest, BadFilesGiveTheirCodesAndLeakNothing) {
  const TableDesc good = colorfiles::GridTable(0, 3, 3, 1, colorfiles::Identity);
  TableDesc type2;
  type2.type = 2;
  type2.grid = 0;
  type2.nodeBytes[0] = type2.nodeBytes[1] = type2.nodeBytes[2] = 0;
  // Without a grid the data is one table of 256 bytes for each of the three channels.
  type2.data = std::string(3 * 256, '\x10');
  auto plain = [](const TableDesc& d) { return colorfiles::Plaintext(d); };
  // The string comes in by value, so each case changes its own copy and calls can be nested to
  // change two bytes.
  auto poke = [](std::string s, size_t at, int v) {
    s[at] = static_cast<char>(v);
    return s;
  };
  TableDesc huge = type2;
  // Four channels of 256 nodes make 2^32 nodes. Times 4 outputs that is 2^34 bytes, whose low 32
  // bits are zero, so a size worked out in 32 bits would look harmless.
  huge.inputs = 4, huge.outputs = 4, huge.grid = 1, huge.inputSpace = 4, huge.outputSpace = 4;
  for (auto& b : huge.nodeBytes) b = 0;  // 256 nodes each: the size wraps 32 bits
  TableDesc big3 = huge;
  big3.inputs = 3, big3.inputSpace = 1;  // 64 MB: over the cap
  TableDesc badBp = type2;
  badBp.grid = 1;
  badBp.nodeBytes[0] = 3, badBp.nodeBytes[1] = 2, badBp.nodeBytes[2] = 2;
  badBp.breakpoints = {{0, 200, 100}, {0, 255}, {0, 255}};
  // 3 * 2 * 2 gives 12 nodes of three bytes. The size is right, so the refusal comes from the
  // breakpoints.
  badBp.data = std::string(3 * 12, '\0');
  TableDesc firstNotZero = badBp;
  firstNotZero.breakpoints = {{1, 100, 255}, {0, 255}, {0, 255}};
  struct Case {
    const char* name;
    // The file before scrambling. The two oversized tables consist of a header alone: the expected
    // -8 shows that the size is refused before data is read, since a short file would give -2.
    std::string plaintext;
    int32_t code;
  } cases[] = {
      {"good", plain(good), 0},
      {"good no-grid type 2", plain(type2), 0},
      {"signature", poke(plain(good), 0, 0), -8},
      {"type 3", poke(plain(good), 8, 3), -8},
      {"two inputs", poke(plain(good), 2, 2), -8},
      {"five outputs", poke(plain(good), 3, 5), -8},
      {"size code 5", poke(plain(good), 5, 5), -8},
      {"type 1 space 6", poke(poke(plain(good), 8, 1), 9, 6), -8},
      {"type 2 byte 50", poke(plain(type2), 50, 1), -8},
      {"type 0 byte 50 is not checked", poke(plain(good), 50, 1), 0},
      {"type 2 grid flag 2", poke(plain(type2), 11, 2), -8},
      {"type 2 node byte 1", poke(plain(type2), 5, 1), -8},
      {"type 2 space 6", poke(plain(type2), 10, 6), -8},
      {"four inputs of 256 nodes", colorfiles::Header(huge), -8},
      {"three inputs of 256 nodes", colorfiles::Header(big3), -8},
      {"breakpoints not increasing", plain(badBp), -1},
      {"first breakpoint not 0", plain(firstNotZero), -1},
      {"truncated header", plain(good).substr(0, 100), -2},
      {"truncated breakpoints", plain(badBp).substr(0, 129), -2},
      {"truncated data", plain(good).substr(0, plain(good).size() - 1), -2},
      {"empty", std::string(), -2},
      {"trailing bytes", plain(good) + "extra", 0},
  };
  for (const Case& c : cases) {
    std::string file = c.plaintext;
    colorfiles::Scramble(file);
    // Starts as a junk address that is not null, to prove that a failed load sets the pointer to
    // null. It must not be freed or followed.
    ColorTable* t = reinterpret_cast<ColorTable*>(1);
    EXPECT_EQ(LoadFromBytes(file, &t), c.code) << c.name;
    EXPECT_EQ(t == nullptr, c.code != 0) << c.name;
    FreeColorTable(c.code == 0 ? t : nullptr);
    // Checked per case as well as in TearDown, so a leak is reported under the name of the case
    // that caused it.
    EXPECT_EQ(ColorTableLiveBlocks(), baseline) << c.name;
  }
  std::string wrongSeed = plain(good);
  colorfiles::Scramble(wrongSeed, 12345);
  ColorTable* t = nullptr;
  // With another seed the header unscrambles to noise, and the load answers with the same code as
  // for a bad signature.
  EXPECT_EQ(LoadFromBytes(wrongSeed, &t), -8);
}

TEST_F(ColorTableTest, FilesAreReadThroughTheFileSeamAndClosedOnEveryPath) {
  TempDir dir("color_table");
  const std::string bytes = colorfiles::TableFile(colorfiles::GridTable(1, 3, 4, 2, colorfiles::Identity));
  const std::string path = dir.File("table.tbl");
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  ColorTableSpec spec = {};
  std::strcpy(spec.path, path.c_str());
  ColorTransform* t = CreateColorTransform(&spec);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->inputChannels, 3);
  EXPECT_EQ(t->outputChannels, 4);
  DisposeColorTransform(t);
  // Reads now return at most 7 bytes, so the loader has to go on reading until it has the whole
  // header and data.
  SetFileReadLimit(7);
  t = CreateColorTransform(&spec);
  EXPECT_NE(t, nullptr) << "short reads are continued";
  DisposeColorTransform(t);
  SetFileReadLimit(0);
  for (int fail = 0; fail < 2; ++fail) {  // the header, then the data
    // The number is how many reads still succeed before one fails.
    SetFileFailAfter(kFileOpRead, fail);
    EXPECT_EQ(CreateColorTransform(&spec), nullptr);
    EXPECT_EQ(LiveFileCount(), 0);
  }
  // Clears the read failures first, so that the -2 below comes from the missing file.
  ResetFileFailures();
  std::strcpy(spec.path, dir.File("missing.tbl").c_str());
  ColorTable* table = nullptr;
  EXPECT_EQ(LoadColorTable(&table, &spec), -2);
  // Clears the whole path and not just its first byte, because the mark for tables in memory sits
  // right after a leading zero.
  std::memset(spec.path, 0, sizeof spec.path);
  EXPECT_EQ(LoadColorTable(&table, &spec), -1) << "empty path without the memory mark";
  EXPECT_EQ(LoadColorTable(nullptr, &spec), -1);
}

TEST_F(ColorTableTest, EveryAllocationFailureGivesNoMemory) {
  const std::string bytes = colorfiles::TableFile(colorfiles::GridTable(0, 3, 3, 2, colorfiles::Identity));
  // Loading takes two blocks. With n = 0 the first request fails, and with n = 1 the second does,
  // after which the first block must be given back.
  for (int n = 0; n < 2; ++n) {
    SetColorTableAllocFailAfter(n);
    ColorTable* t = nullptr;
    EXPECT_EQ(LoadFromBytes(bytes, &t), -3) << n;
    EXPECT_EQ(ColorTableLiveBlocks(), baseline);
  }
  // Two requests succeed, so the table loads and the third one fails. TearDown then finds out
  // whether the loaded table was freed.
  SetColorTableAllocFailAfter(2);
  EXPECT_EQ(TransformFromBytes(bytes), nullptr) << "the transform record";
  SetColorTableAllocFailAfter(-1);
}

TEST_F(ColorTableTest, CurvesAndRanges) {
  ColorTable* t = nullptr;
  ASSERT_EQ(NewColorTable(&t, 2, 3, 3, 1, 1, 0), 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(t->input[0].inputCurve[i], i) << "made with identity curves";
  // The first number picks the input side (0) or the output side (1), then come the channel and
  // the values at both ends. A curve may fall, as here from 255 to 0.
  ASSERT_EQ(SetColorCurve(t, 0, 1, 255, 0), 0);
  ASSERT_EQ(SetColorCurve(t, 1, 2, 10, 20), 0);
  EXPECT_EQ(t->input[1].inputCurve[0], 255);
  EXPECT_EQ(t->input[1].inputCurve[255], 0);
  EXPECT_EQ(t->input[1].inputCurve[100], 155);
  // 10 + 10 * 128 / 255 is a little over 15.
  EXPECT_EQ(t->outputCurve[2][128], 15);
  EXPECT_EQ(t->outputCurve[2][0], 10);
  EXPECT_EQ(t->outputCurve[2][255], 20);
  // Channel 3 is one past the last of three, and 256 on the next line does not fit in a byte.
  EXPECT_EQ(SetColorCurve(t, 0, 3, 0, 255), -1);
  EXPECT_EQ(SetColorCurve(t, 1, 0, 0, 256), -1);

  // Borrows the table and is not disposed; t is freed directly at the end. Its fields are the two
  // channel counts, the two spaces and the table.
  ColorTransform lab = {3, 3, 7, 8, t};
  t->inputSpace = 7, t->outputSpace = 8;
  ASSERT_EQ(SetCurveRanges(&lab, 0, 100, 50, 60), 0);
  EXPECT_EQ(t->input[0].inputCurve[255], 100);
  // Still the 0 of the falling curve set above, which shows that this channel was left alone.
  EXPECT_EQ(t->input[1].inputCurve[255], 0) << "only lightness for Lab-like inputs";
  EXPECT_EQ(t->outputCurve[0][0], 50);
  EXPECT_EQ(t->outputCurve[1][0], 0);
  FreeColorTable(t);
}

TEST_F(ColorTableTest, NodesBreakpointsAndTablesWithoutGrid) {
  ColorTable* t = nullptr;
  ASSERT_EQ(NewColorTable(&t, 2, 3, 3, 1, 7, 1), 0);
  // The second list repeats 128 and so is not strictly increasing.
  const uint8_t bp3[] = {0, 128, 255}, bad[] = {0, 128, 128, 255};
  EXPECT_EQ(SetChannelBreakpoints(t, 0, 3, bp3), 0);
  EXPECT_EQ(SetChannelBreakpoints(t, 0, 3, bp3), -1) << "once per channel";
  // A refused list does not use up the channel's one chance: the good list for channel 1 is still
  // accepted below.
  EXPECT_EQ(SetChannelBreakpoints(t, 1, 4, bad), -1);
  EXPECT_EQ(SetChannelBreakpoints(t, 1, 1, bp3), -1);
  EXPECT_EQ(SetChannelBreakpoints(t, 3, 3, bp3), -1);
  ASSERT_EQ(SetChannelBreakpoints(t, 1, 3, bp3), 0);
  // Three outputs times the three nodes of channel 0.
  EXPECT_EQ(t->input[1].stride, 9);
  ASSERT_EQ(SetChannelBreakpoints(t, 2, 3, bp3), 0);
  EXPECT_EQ(ColorTableNodeCount(t), 27);
  uint8_t values[4] = {};
  // The table has its shape but no data until the first node is written, so this differs from the
  // -1 for an index out of range.
  EXPECT_EQ(GetGridNode(t, 0, values), -2) << "no data yet";
  const uint8_t node[3] = {200, 10, 128};
  ASSERT_EQ(SetGridNode(t, 26, node), 0);
  // Node 26 is the last of 27 and starts at byte 78. Its first value is stored unshifted.
  EXPECT_EQ(t->data[26 * 3 + 0], 200);
  // 10 - 128 wraps to the byte 138, and 128 becomes 0. GetGridNode adds the 128 back, so callers
  // see the values they gave.
  EXPECT_EQ(t->data[26 * 3 + 1], static_cast<uint8_t>(10 - 128)) << "space 7 stores the axes less 128";
  EXPECT_EQ(t->data[26 * 3 + 2], 0);
  ASSERT_EQ(GetGridNode(t, 26, values), 0);
  EXPECT_EQ(std::vector<int>(values, values + 3), (std::vector<int>{200, 10, 128}));
  EXPECT_EQ(SetGridNode(t, 27, node), -1);
  EXPECT_EQ(GetGridNode(t, -1, values), -1);
  EXPECT_EQ(FinishColorTable(t), 0);
  FreeColorTable(t);

  ASSERT_EQ(NewColorTable(&t, 0, 3, 3, 1, 1, 1), 0);
  // Four nodes do not match the equal steps of type 0, while five do and need no list: 255 is
  // reached in four steps of 64, the last cut short by one.
  EXPECT_EQ(SetChannelBreakpoints(t, 0, 4, bp3), -9);
  EXPECT_EQ(SetChannelBreakpoints(t, 0, 5, nullptr), 0) << "types 0 and 1 make their own steps";
  EXPECT_EQ(t->input[0].breakpoints[1], 64);
  FreeColorTable(t);

  // Without grid: one table per channel, applied in place; unequal counts cannot apply.
  ASSERT_EQ(NewColorTable(&t, 2, 3, 3, 1, 1, 0), 0);
  for (int v = 0; v < 256; ++v) {
    // One node sets the entry v of all three channel tables: inverted, halved and unchanged.
    const uint8_t inverted[3] = {static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2), static_cast<uint8_t>(v)};
    ASSERT_EQ(SetGridNode(t, v, inverted), 0);
  }
  ColorTransform transform = {3, 3, 1, 1, t};
  uint8_t px[6] = {0, 100, 255, 10, 20, 30};
  uint8_t* p[3] = {px, px + 1, px + 2};
  // Input and output are the same bytes. 0, 100, 255 become 255, 50, 255 through the three tables.
  ASSERT_EQ(ApplyColorTransform(&transform, 2, p, 3, p, 3), 0);
  EXPECT_EQ(std::vector<int>(px, px + 6), (std::vector<int>{255, 50, 255, 245, 10, 30}));
  // Each input channel feeds the output of the same number, so three inputs cannot serve four
  // outputs.
  t->outputChannels = 4;
  EXPECT_EQ(ApplyColorTransform(&transform, 2, p, 3, p, 3), -1);
  FreeColorTable(t);
  EXPECT_EQ(ApplyColorTransform(nullptr, 1, p, 3, p, 3), -1);
}

TEST_F(ColorTableTest, OpponentChannelsComeOutAsStored) {
  // Without grid: the stored bytes straight through, whatever the output space.
  ColorTable* flat = nullptr;
  ASSERT_EQ(NewColorTable(&flat, 2, 3, 3, 1, 7, 0), 0);
  // Filled directly to control the stored bytes. The block has to come from ColorTableAlloc,
  // because FreeColorTable releases it and the block count must come out even.
  flat->data = static_cast<uint8_t*>(ColorTableAlloc(3 * 256));
  flat->dataSize = 3 * 256;
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) flat->data[256 * c + v] = static_cast<uint8_t>(v);
  ColorTransform flatTransform = {3, 3, 1, 7, flat};
  uint8_t px[3] = {10, 20, 30};
  uint8_t* p[3] = {px, px + 1, px + 2};
  ASSERT_EQ(ApplyColorTransform(&flatTransform, 1, p, 3, p, 3), 0);
  // The bytes come out as stored, with no 128 added on the way.
  EXPECT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{10, 20, 30}));
  const uint8_t value[3] = {10, 148, 158};
  ASSERT_EQ(SetGridNode(flat, 20, value), 0) << "nodes are given as values";
  // Channel 1 has its table at byte 256, and the value 148 given for entry 20 is stored as 20.
  EXPECT_EQ(flat->data[256 + 20], 20) << "and stored less 128";
  FreeColorTable(flat);

  // One input: the stored bytes of the node.
  TableDesc d;
  d.type = 2;
  d.inputs = 1;
  d.outputs = 3;
  d.inputSpace = 1;
  d.outputSpace = 7;
  // A node byte of 0 means 256 nodes, so each input value meets a node exactly and nothing is
  // interpolated.
  d.nodeBytes[0] = 0;
  d.data = colorfiles::GridData(d, [](const int* in, int* out) {
    out[0] = in[0];
    out[1] = static_cast<uint8_t>(in[0] - 128);
    out[2] = 0;
  });
  ColorTransform* t = TransformFromBytes(colorfiles::TableFile(d));
  ASSERT_NE(t, nullptr);
  uint8_t in[3] = {0, 77, 255}, out[9] = {};
  const uint8_t* ip[1] = {in};
  uint8_t* op[3] = {out, out + 1, out + 2};
  ASSERT_EQ(ApplyColorTransform(t, 3, ip, 1, op, 3), 0);
  // For the second output, 77 - 128 is -51, stored as 205, and 0 and 255 give 128 and 127.
  EXPECT_EQ(std::vector<int>(out, out + 9), (std::vector<int>{0, 128, 0, 77, 205, 0, 255, 127, 0}));
  DisposeColorTransform(t);

  // Three inputs: the stored axes are interpolated as signed values, -1 to +1 through 0, and
  // come out stored; the nodes come out as the one-input grid gives them.
  TableDesc g;
  g.type = 2;
  g.outputSpace = 7;
  for (auto& b : g.nodeBytes) b = 2;
  g.breakpoints = {{0, 255}, {0, 255}, {0, 255}};
  g.data = colorfiles::GridData(g, [](const int* node, int* values) {
    values[0] = node[0];
    values[1] = node[0] ? 1 : 255;  // +1 and -1
    values[2] = 0;
  });
  t = TransformFromBytes(colorfiles::TableFile(g));
  ASSERT_NE(t, nullptr);
  // Just the first channel changes. The nodes hold the same values along the other two, so the 9s
  // have no effect.
  uint8_t grid[9] = {0, 9, 9, 128, 9, 9, 255, 9, 9};
  const uint8_t* gp[3] = {grid, grid + 1, grid + 2};
  ASSERT_EQ(ApplyColorTransform(t, 3, gp, 3, op, 3), 0);
  // At 128 the axis lies about halfway between -1 and +1 and comes out as 0. Treating the stored
  // bytes 255 and 1 as unsigned would give about 127.
  EXPECT_EQ(std::vector<int>(out, out + 9), (std::vector<int>{0, 255, 0, 128, 0, 0, 255, 1, 0}));
  DisposeColorTransform(t);
}

// The interpolation uses the nodes along one path through the cell and not all its corners, so it
// reproduces affine functions but not a product of two inputs.
TEST_F(ColorTableTest, TheSimplexFollowsAffineGridsOnly) {
  const TableDesc d = colorfiles::GridTable(0, 3, 3, 2, [](const int* node, int* values) {
    values[0] = node[0] * node[1] / 255;  // linear along each axis, not affine
    values[1] = node[0];
    values[2] = 255 - node[2];
  });
  ColorTransform* t = TransformFromBytes(colorfiles::TableFile(d));
  ASSERT_NE(t, nullptr);
  // One pixel at (32, 32, 0) for the product, followed by 256 pixels for the two affine outputs.
  std::vector<uint8_t> pixels = {32, 32, 0}, out(3 * 257);
  for (int v = 0; v < 256; ++v) pixels.insert(pixels.end(), {static_cast<uint8_t>(v), 100, static_cast<uint8_t>(v)});
  const uint8_t* in[3] = {pixels.data(), pixels.data() + 1, pixels.data() + 2};
  uint8_t* o[3] = {out.data(), out.data() + 1, out.data() + 2};
  ASSERT_EQ(ApplyColorTransform(t, 257, in, 3, o, 3), 0);
  // Nodes are 64 apart, so both fractions are 128. Half the weight falls on node (0, 0) and half
  // on (64, 64), which holds 4096 / 255 = 16, giving 8.
  EXPECT_EQ(out[0], 8) << "x y / 255 at (32, 32) is 4";
  for (int v = 0; v < 256; ++v) {
    ASSERT_EQ(out[3 * (v + 1) + 1], v);
    ASSERT_EQ(out[3 * (v + 1) + 2], 255 - v);
  }
  DisposeColorTransform(t);
}

TEST_F(ColorTableTest, TablesInMemoryAreReachedOnlyByTheirHandles) {
  const std::string bytes = colorfiles::TableFile(colorfiles::GridTable(0, 3, 3, 1, colorfiles::Identity));
  ColorTable* t = nullptr;
  ColorTableSpec spec = {};
  SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  // The leading zero makes the path read as empty text. The mark follows it, and the handle in
  // decimal digits comes after that.
  EXPECT_EQ(spec.path[0], 0);
  EXPECT_EQ(spec.path[1], 'R');
  ASSERT_EQ(LoadColorTable(&t, &spec), 0);
  FreeColorTable(t);

  // An address in the path is no handle, nor is any text the registration did not write.
  struct Forged {
    const char* name;
    std::string text;  // after the leading 0 and R
  } forged[] = {
      {"an address and a size", ""}, {"an unknown handle", "999999"}, {"a blank first", " 1"}, {"a sign", "+1"},
      {"a leading zero", "01"},      {"a handle and more", "1x"},     {"handle 0", "0"},       {"a negative one", "-1"},
  };
  for (const Forged& f : forged) {
    // The zeros also end the handle text copied in below.
    ColorTableSpec bad = {};
    bad.path[1] = 'R';
    // The empty text stands for the case that writes a raw address and size. Both are real, yet
    // the load must not follow them.
    if (f.text.empty()) {
      const uint8_t* address = reinterpret_cast<const uint8_t*>(bytes.data());
      const uint32_t size = static_cast<uint32_t>(bytes.size());
      std::memcpy(bad.path + 4, &address, sizeof address);
      std::memcpy(bad.path + 4 + sizeof address, &size, sizeof size);
    } else {
      // The handle must match in its exact decimal form. "01", "+1" and " 1" would pass a lenient
      // number parser, so they are tried here.
      std::memcpy(bad.path + 2, f.text.data(), f.text.size());
    }
    t = reinterpret_cast<ColorTable*>(1);
    EXPECT_EQ(LoadColorTable(&t, &bad), -1) << f.name;
    EXPECT_EQ(t, nullptr) << f.name;
  }
  ColorTableSpec none = {};
  SetColorTableMemoryPath(&none, nullptr, 0);
  EXPECT_EQ(LoadColorTable(&t, &none), -1) << "no bytes, no handle";

  // The last registrations are known; older ones are forgotten, never mistaken.
  std::vector<ColorTableSpec> specs(kColorTableMemoryRecords + 1);
  for (ColorTableSpec& s : specs)
    SetColorTableMemoryPath(&s, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  EXPECT_EQ(LoadColorTable(&t, &specs[0]), -1) << "its record was taken by a later one";
  for (size_t i = 1; i < specs.size(); ++i) {
    ASSERT_EQ(LoadColorTable(&t, &specs[i]), 0) << i;
    FreeColorTable(t);
  }
  // Registered before all of the others, so its record is gone too, although its bytes are still
  // alive.
  EXPECT_EQ(LoadColorTable(&t, &spec), -1);
}

}  // namespace
