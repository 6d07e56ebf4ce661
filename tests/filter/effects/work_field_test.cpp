/*
 * Exercises the work-field and block allocators through their return codes, their row tables and
 * the allocator's count of live movable blocks. The field tests share a fixture that records that
 * count before the body and compares it afterwards, so a test must release what it makes. Storage
 * is often written through one row pointer and read through another, which shows which rows share
 * memory. The fail hook is state outside the tests, so a test that sets it has to turn it off
 * again with -1.
 */
#include "filter/effects/work_field.h"

#include <gtest/gtest.h>

#include <climits>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"

namespace {

// Every test starts and ends with the allocator's fail hook off and checks its own leaks.
class WorkFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMovableFailAfter(-1);
    live_ = LiveMovableCount();
  }
  void TearDown() override {
    SetMovableFailAfter(-1);
    EXPECT_EQ(LiveMovableCount(), live_) << "movable blocks leaked";
  }
  // Baseline taken in SetUp; tests subtract it to count the blocks they hold themselves.
  int32_t live_ = 0;
};

bool RowIsZero(const WorkField* f, int32_t y) {
  int32_t bytes = f->width * f->depth * f->elementSize;
  const uint8_t* row = f->ByteRow(y);
  for (int32_t i = 0; i < bytes; ++i)
    if (row[i]) return false;
  return true;
}

}  // namespace

TEST_F(WorkFieldTest, FieldsOfBytesAndWords) {
  struct {
    const char* what;
    int (*make)(WorkField**);
    int32_t width, rows, depth, elementSize;
  } cases[] = {
      {"words", [](WorkField** f) { return NewWorkField(7, 5, 2, f); }, 7, 5, 2, 4},
      {"words depth 1", [](WorkField** f) { return NewWorkField1(9, 3, f); }, 9, 3, 1, 4},
      {"bytes", [](WorkField** f) { return NewByteField(11, 4, 3, f); }, 11, 4, 3, 1},
  };
  for (auto& c : cases) {
    WorkField* f = nullptr;
    ASSERT_EQ(c.make(&f), 0) << c.what;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->width, c.width);
    EXPECT_EQ(f->rows, c.rows);
    EXPECT_EQ(f->depth, c.depth);
    EXPECT_EQ(f->elementSize, c.elementSize);
    EXPECT_EQ(f->ringRows, c.rows);
    for (int32_t y = 0; y < c.rows; ++y) {
      // Rows before y are already filled with 0xA5, so an overrun from one of them into row y
      // shows here as a non-zero byte.
      EXPECT_TRUE(RowIsZero(f, y)) << c.what << " row " << y;
      for (int32_t other = 0; other < y; ++other) EXPECT_NE(f->rowTable[y], f->rowTable[other]);
      // Writing a whole row touches nothing of its neighbours.
      std::memset(f->rowTable[y], 0xA5, c.width * c.depth * c.elementSize);
    }
    for (int32_t y = 0; y < c.rows; ++y) EXPECT_EQ(f->ByteRow(y)[0], 0xA5);
    ReleaseWorkField(f);
    EXPECT_EQ(f, nullptr);
  }
}

TEST_F(WorkFieldTest, RingRowsShareStorage) {
  WorkField* f = nullptr;
  ASSERT_EQ(NewWorkRingField(5, 20, 7, 2, &f), 0);
  EXPECT_EQ(f->ringRows, 7);
  EXPECT_EQ(LiveMovableCount() - live_, 2);  // header with its table, and one block for the 7 rows
  for (int32_t j = 0; j < 20; ++j) EXPECT_EQ(f->rowTable[j], f->rowTable[j % 7]) << j;
  for (int32_t j = 1; j < 7; ++j) EXPECT_NE(f->rowTable[j], f->rowTable[0]);
  // 15 % 7 and 8 % 7 are both 1, so rows 1, 8 and 15 are one stored row.
  f->WordRow(15)[3] = 1234;
  EXPECT_EQ(f->WordRow(1)[3], 1234);
  EXPECT_EQ(f->WordRow(8)[3], 1234);
  DisposeWorkField(f);  // the fixture checks that exactly what was made is released

  WorkField* b = nullptr;
  ASSERT_EQ(NewByteRingField(3, 4, 10, 3, &b), 0);  // a ring taller than the field is the field
  EXPECT_EQ(b->ringRows, 4);
  EXPECT_EQ(b->elementSize, 1);
  ReleaseWorkField(b);
}

TEST_F(WorkFieldTest, TallFieldsNeedFewBlocks) {
  WorkField* f = nullptr;
  ASSERT_EQ(NewWorkField1(8, 32000, &f), 0);
  // The rows hold 32000 * 8 * 4 = 1,024,000 bytes; the bound of four blocks rules out one block
  // per row.
  EXPECT_LE(LiveMovableCount() - live_, 4);
  for (int32_t y = 0; y < 32000; y += 997) EXPECT_TRUE(RowIsZero(f, y));
  f->WordRow(31999)[7] = -1;
  EXPECT_EQ(f->WordRow(31998)[7], 0);
  ReleaseWorkField(f);

  // Large rows span several strips; each row is still whole and separate.
  ASSERT_EQ(NewWorkField1(30000, 200, &f), 0);
  EXPECT_GT(LiveMovableCount() - live_, 2);
  EXPECT_LE(LiveMovableCount() - live_, 16);
  std::vector<uintptr_t> starts;
  // Strips may lie in any order in memory, so the starts are sorted as integers. Neighbours at
  // least 120,000 bytes apart then prove that no two rows overlap.
  for (int32_t y = 0; y < 200; ++y) starts.push_back(reinterpret_cast<uintptr_t>(f->rowTable[y]));
  std::sort(starts.begin(), starts.end());
  for (size_t y = 0; y + 1 < starts.size(); ++y) EXPECT_GE(starts[y + 1] - starts[y], 30000u * 4) << y;
  ReleaseWorkField(f);
}

TEST_F(WorkFieldTest, BadSizesFail) {
  // Sizes can also fail together: 32767 * 32767 * 4 is 4,294,705,156 bytes even for a byte field,
  // beyond a signed 32-bit count, and word elements need four times that.
  struct {
    int32_t width, rows, ringRows, depth;
  } cases[] = {
      {-1, 10, 10, 1},
      {10, -1, 10, 1},
      {10, 10, 10, 0},
      {10, 10, 10, -3},
      {10, 10, 0, 1},
      {10, 10, -2, 1},
      {40000, 10, 10, 1},
      {10, 40000, 40000, 1},
      {32767, 32767, 32767, 4},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
  };
  for (auto& c : cases) {
    // Starts as a non-null dummy, so the null check proves that the failing call itself cleared
    // the pointer.
    WorkField* f = reinterpret_cast<WorkField*>(1);
    EXPECT_EQ(NewWorkRingField(c.width, c.rows, c.ringRows, c.depth, &f), -1) << c.width << "x" << c.rows;
    EXPECT_EQ(f, nullptr);
    f = reinterpret_cast<WorkField*>(1);
    EXPECT_EQ(NewByteRingField(c.width, c.rows, c.ringRows, c.depth, &f), -1) << c.width << "x" << c.rows;
    EXPECT_EQ(f, nullptr);
  }
  WorkField* empty = nullptr;
  ASSERT_EQ(NewWorkField1(0, 0, &empty), 0);  // a work area outside the image has no pixels
  ReleaseWorkField(empty);
  ReleaseWorkField(empty);  // releasing null is harmless
}

TEST_F(WorkFieldTest, AllocationFailuresLeakNothing) {
  for (int32_t n = 0; n < 8; ++n) {
    SetMovableFailAfter(n);
    WorkField* f = nullptr;
    int r = NewWorkField1(30000, 200, &f);  // several strips
    // The hook goes off before the result is examined, so nothing later fails by accident. Once n
    // exceeds the allocations needed, the call succeeds and the field is simply released.
    SetMovableFailAfter(-1);
    if (r == 0) {
      ReleaseWorkField(f);
      continue;
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(LiveMovableCount(), live_) << "failing after " << n;
  }
  void* block = reinterpret_cast<void*>(1);
  SetMovableFailAfter(0);
  EXPECT_EQ(AllocWorkBlock(&block, 16), -1);
  EXPECT_EQ(block, nullptr);
  SetMovableFailAfter(-1);
  ASSERT_EQ(AllocWorkBlock(&block, 16), 0);
  FreeWorkBlock(block);
}

// With three planes the sample is data[1 * 12 + 1 * 3 + 2], which is 25. With four, the channel 2
// is ignored and index 12 + 4 gives 24; with one, channel 3 is ignored too and x alone gives 5.
TEST(FetchSample, ChannelCountsOnlyForThreePlanes) {
  const uint8_t data[2][12] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                               {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}};
  EXPECT_EQ(FetchSample(&data[0][0], 3, 12, 1, 1, 2), 25);
  EXPECT_EQ(FetchSample(&data[0][0], 4, 12, 1, 1, 2), 24);
  EXPECT_EQ(FetchSample(&data[0][0], 1, 12, 5, 0, 3), 5);
}

// This test is outside the fixture, so it resets the hook and compares the live count itself.
TEST(WorkBlocks, BlockPointers) {
  SetMovableFailAfter(-1);
  int32_t live = LiveMovableCount();
  EXPECT_EQ(NewBlockPtr(-1), nullptr);
  uint8_t* p = static_cast<uint8_t*>(NewBlockPtr(1000));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0);
  // A size of zero yields a real block, unlike the null for -1, and it must be disposed like the
  // others.
  void* empty = NewBlockPtr(0);
  EXPECT_NE(empty, nullptr);
  DisposeBlockPtr(p);
  DisposeBlockPtr(empty);
  DisposeBlockPtr(nullptr);
  EXPECT_EQ(LiveMovableCount(), live);
}
