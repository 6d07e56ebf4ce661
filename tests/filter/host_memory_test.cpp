/*
 * Exercises the block allocator, the parameters handle and the rectangle helpers through their
 * public calls. The memory tests first switch allocation failures off and note the live block
 * count, then expect that same count after freeing, so a leaked block shows up as a difference.
 * The rectangle tests compare all four edges at once; a braced HostRect is in the order top, left,
 * bottom, right.
 */
#include "filter/host_memory.h"

#include <gtest/gtest.h>

#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"

namespace {
bool SameRect(const HostRect& a, const HostRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
}  // namespace

TEST(HostMemory, ParamsHandle) {
  SetMovableFailAfter(-1);
  int32_t live = LiveMovableCount();
  ParamsMaster* h = NewParamsHandle(sizeof(FilterParams));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->convention, kParamsHandleConvention);
  const uint8_t* bytes = static_cast<const uint8_t*>(h->data);
  for (size_t i = 0; i < sizeof(FilterParams); ++i) ASSERT_EQ(bytes[i], 0) << i;
  HostFilterRecord record{};
  EXPECT_EQ(ParamsOf(&record), nullptr);
  record.paramsHandle = h;
  EXPECT_EQ(ParamsOf(&record), h->data);
  EXPECT_EQ(ParamsOf(nullptr), nullptr);
  // The data block goes first, because its pointer is read out of the header block.
  DisposeBlockPtr(h->data);
  DisposeBlockPtr(h);
  EXPECT_EQ(LiveMovableCount(), live);

  EXPECT_EQ(NewParamsHandle(-1), nullptr);
  // A handle takes two blocks, its header and its data. Failing at 0 and then at 1 hits each in
  // turn, and the unchanged count shows that the first block is given back when the second fails.
  for (int32_t n = 0; n < 2; ++n) {
    SetMovableFailAfter(n);
    EXPECT_EQ(NewParamsHandle(92), nullptr) << n;
    SetMovableFailAfter(-1);
    EXPECT_EQ(LiveMovableCount(), live) << n;
  }
}

TEST(HostMemory, BlockPointers) {
  SetMovableFailAfter(-1);
  int32_t live = LiveMovableCount();
  EXPECT_EQ(NewBlockPtr(-1), nullptr);
  uint8_t* p = static_cast<uint8_t*>(NewBlockPtr(1000));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0);
  // A request for zero bytes still yields a block, which has to be disposed like the others.
  void* empty = NewBlockPtr(0);
  EXPECT_NE(empty, nullptr);
  DisposeBlockPtr(p);
  DisposeBlockPtr(empty);
  DisposeBlockPtr(nullptr);
  EXPECT_EQ(LiveMovableCount(), live);
}

TEST(HostRects, SetOffsetEmpty) {
  HostRect r;
  SetHostRect(r, 1, 2, 3, 4);  // left, top, right, bottom
  EXPECT_TRUE(SameRect(r, HostRect{2, 1, 4, 3}));
  // The horizontal shift comes first: left 1 and right 3 gain 10, top 2 and bottom 4 lose 20.
  OffsetHostRect(r, 10, -20);
  EXPECT_TRUE(SameRect(r, HostRect{-18, 11, -16, 13}));
  EmptyHostRect(r);
  EXPECT_TRUE(SameRect(r, HostRect{0, 0, 0, 0}));
  EXPECT_TRUE(HostRectIsEmpty(r));
}

TEST(HostRects, Intersections) {
  struct {
    HostRect a, b, want;
    int result;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, 1},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, 0},  // touching along the bottom edge
      {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 0, 0}, 0},  // touching along the right edge
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, 1},
      {{-100, -100, 3, 3}, {0, 0, 32767, 32767}, {0, 0, 3, 3}, 1},
      {{5, 5, 5, 9}, {0, 0, 10, 10}, {0, 0, 0, 0}, 0},  // an empty operand
  };
  for (auto& c : cases) {
    // Filled with nines so that an empty intersection has to write zeros, not just leave out
    // alone.
    HostRect out{9, 9, 9, 9};
    EXPECT_EQ(IntersectHostRects(c.a, c.b, out), c.result);
    EXPECT_TRUE(SameRect(out, c.want)) << out.top << "," << out.left << "," << out.bottom << "," << out.right;
  }
  HostRect a{0, 0, 10, 10};
  EXPECT_EQ(IntersectHostRects(a, HostRect{5, 5, 20, 20}, a), 1);  // out may be an operand
  EXPECT_TRUE(SameRect(a, HostRect{5, 5, 10, 10}));
}
