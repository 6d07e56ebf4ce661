/*
 * Drives the handle-based memory blocks and pins down their handle numbers, zero fill, resizing,
 * behaviour under heap failure and release. The fixture opens the handle table before a test and
 * closes it afterwards, so numbering starts again at 0x30003 each time. SetHeapFailures takes the
 * number of allocations to let through and then the number to fail, which is how the tests reach
 * one exact allocation inside a call. The release test pairs its own opening and closing calls
 * because it checks the use count across them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/c_heap.h"
#include "platform/c_heap_testing.h"
#include "services/mem_handle.h"

namespace {
// A test that opens the table a second time must close it once itself, since TearDown releases
// only one use and then expects a count of 0.
class MemHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { InitHandleTable(); }
  void TearDown() override {
    // Clears failures a test did not use up, so they cannot hit allocations of the next test.
    SetHeapFailures(0, 0);
    ReleaseHandleTable();
    EXPECT_EQ(GetHandleTableUseCount(), 0);
    EXPECT_EQ(CountLiveMemHandles(), 0u);
  }
};

TEST_F(MemHandleTest, NumbersHandlesFromPageThreeSlotThree) {
  MemHandle a = NewMemHandle(0, 0, 16);
  MemHandle b = NewMemHandle(0, 0, 16);
  // The upper 16 bits hold the page and the lower 16 the slot, so 0x30003 is page 3, slot 3.
  EXPECT_EQ(a, 0x30003u);
  EXPECT_EQ(b, 0x30004u);
  EXPECT_EQ(DisposeMemHandle(b), 1);
  EXPECT_EQ(NewMemHandle(0, 0, 8), 0x30004u);
}

TEST_F(MemHandleTest, ReusesFreedSlotsLastFreedFirst) {
  std::vector<MemHandle> h;
  for (int i = 0; i < 5; ++i) h.push_back(NewMemHandle(0, 0, 4));
  EXPECT_EQ(h.back(), 0x30007u);
  // Five blocks take slots 3 to 7. Freeing 5 and then 3 puts 3 at the head of the free list, so
  // the next three allocations get 3, 5 and then the untouched slot 8.
  DisposeMemHandle(0x30005);
  DisposeMemHandle(0x30003);
  EXPECT_EQ(NewMemHandle(0, 0, 4), 0x30003u);
  EXPECT_EQ(NewMemHandle(0, 0, 4), 0x30005u);
  EXPECT_EQ(NewMemHandle(0, 0, 4), 0x30008u);
}

TEST_F(MemHandleTest, BlocksAreZeroFilledWithTheirLengthInFront) {
  MemHandle h = NewMemHandle(0, 0, 100);
  const uint8_t* p = static_cast<const uint8_t*>(LockMemHandle(h, 0));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0);
  uint32_t length;
  std::memcpy(&length, p - 4, 4);
  // The stored length counts its own four bytes, 100 + 4 = 104, while GetMemHandleSize takes them
  // off again.
  EXPECT_EQ(length, 104u);
  EXPECT_EQ(GetMemHandleSize(h), 100u);
  MemHandle empty = NewMemHandle(0, 0, 0);
  EXPECT_NE(empty, 0u);
  EXPECT_NE(LockMemHandle(empty, 0), nullptr);
}

TEST_F(MemHandleTest, NonHandlesLockToNull) {
  // One live block makes page 3 exist, so the bad slot numbers below are tried against a real
  // page.
  NewMemHandle(0, 0, 4);
  // Covers zero, slots 0 to 2 below the first usable one, slot 8000 (0x1F40) just past the last,
  // pages 2, 4 and 8000, which hold no blocks, and the valid but unused slot 4.
  for (MemHandle h :
       {0u, 0x2FFFFu, 0x30002u, 0x30000u, 0x30001u, 0x20003u, 0x31F40u, 0x40003u, 0x1F400003u, 0xFFFFFFFFu, 0x30004u}) {
    EXPECT_EQ(LockMemHandle(h, 0), nullptr) << std::hex << h;
    EXPECT_EQ(DisposeMemHandle(h), 0) << std::hex << h;
    EXPECT_EQ(ResizeMemHandle(h, 8, 0), 0u) << std::hex << h;
  }
}

TEST_F(MemHandleTest, StaleHandlesAreNotLive) {
  // A freed slot holds a link (a small slot number); taking it for an address would crash
  // or free it twice.
  MemHandle a = NewMemHandle(0, 0, 4);
  MemHandle b = NewMemHandle(0, 0, 4);
  ASSERT_EQ(DisposeMemHandle(a), 1);
  ASSERT_EQ(DisposeMemHandle(b), 1);  // slot 4 now holds the link 3
  EXPECT_EQ(LockMemHandle(a, 0), nullptr);
  EXPECT_EQ(LockMemHandle(b, 0), nullptr);
  EXPECT_EQ(DisposeMemHandle(a), 0);
  EXPECT_EQ(DisposeMemHandle(b), 0);
  EXPECT_EQ(ResizeMemHandle(b, 100, 0), 0u);
}

TEST_F(MemHandleTest, FillsAPageThenOpensTheNext) {
  std::vector<MemHandle> h;
  // Slots 3 to 7999 make 7997 handles, which fills page 3 exactly.
  for (int i = 0; i < 7997; ++i) h.push_back(NewMemHandle(0, 0, 0));
  EXPECT_EQ(h.back(), 0x31F3Fu);  // slot 7999
  EXPECT_EQ(NewMemHandle(0, 0, 0), 0x40003u);
  // The freed last slot links to 8000, the page's "no more" mark: it is found again.
  ASSERT_EQ(DisposeMemHandle(0x31F3F), 1);
  EXPECT_EQ(LockMemHandle(0x31F3F, 0), nullptr);
  EXPECT_EQ(NewMemHandle(0, 0, 0), 0x31F3Fu);
  // Page 3 is full again and slot 3 of page 4 is still held from above, so slot 4 is next.
  EXPECT_EQ(NewMemHandle(0, 0, 0), 0x40004u);
  ASSERT_EQ(DisposeMemHandle(0x30003), 1);
  EXPECT_EQ(NewMemHandle(0, 0, 0), 0x30003u);  // first fit: earlier pages first
}

TEST_F(MemHandleTest, ResizeKeepsContents) {
  MemHandle h = NewMemHandle(0, 0, 10);
  std::memcpy(LockMemHandle(h, 2), "0123456789", 10);
  // A resize may move the block but returns the same handle, so the address has to be fetched
  // again by locking.
  ASSERT_EQ(ResizeMemHandle(h, 100000, 0), h);
  EXPECT_EQ(std::memcmp(LockMemHandle(h, 0), "0123456789", 10), 0);
  EXPECT_EQ(GetMemHandleSize(h), 100000u);
  ASSERT_EQ(ResizeMemHandle(h, 4, 0), h);
  EXPECT_EQ(std::memcmp(LockMemHandle(h, 0), "0123", 4), 0);
  EXPECT_EQ(GetMemHandleSize(h), 4u);
}

TEST_F(MemHandleTest, ResizeFallsBackToCopyWhenReallocFails) {
  MemHandle h = NewMemHandle(0, 0, 8);
  std::memcpy(LockMemHandle(h, 2), "abcdefgh", 8);
  SetHeapFailures(0, 1);  // realloc fails, the fresh block succeeds
  ASSERT_EQ(ResizeMemHandle(h, 64, 0), h);
  const char* p = static_cast<const char*>(LockMemHandle(h, 0));
  EXPECT_EQ(std::memcmp(p, "abcdefgh", 8), 0);
  for (int i = 8; i < 64; ++i) EXPECT_EQ(p[i], 0) << i;
}

TEST_F(MemHandleTest, FailedResizeKeepsTheOldBlock) {
  MemHandle h = NewMemHandle(0, 0, 8);
  std::memcpy(LockMemHandle(h, 2), "abcdefgh", 8);
  void* before = LockMemHandle(h, 0);
  uint32_t compactions = CompactHeapCount();
  SetHeapFailures(0, 3);  // realloc, the new block and its retry
  EXPECT_EQ(ResizeMemHandle(h, 64, 0), 0u);
  // The single compaction comes between the failed new block and its retry.
  EXPECT_EQ(CompactHeapCount(), compactions + 1);
  // An unchanged address shows that the old block was neither moved nor freed, so a caller can go
  // on using it after a 0.
  EXPECT_EQ(LockMemHandle(h, 0), before);
  EXPECT_EQ(std::memcmp(before, "abcdefgh", 8), 0);
  EXPECT_EQ(GetMemHandleSize(h), 8u);
}

TEST_F(MemHandleTest, NewRetriesOnceAfterCompacting) {
  uint32_t compactions = CompactHeapCount();
  SetHeapFailures(0, 1);
  EXPECT_EQ(NewMemHandle(0, 0, 32), 0x30003u);
  EXPECT_EQ(CompactHeapCount(), compactions + 1);
  // Two failures use up both the first try and the retry, so the call gives 0. It takes no slot,
  // which is why the next handle is 0x30004 and not 0x30005.
  SetHeapFailures(0, 2);
  EXPECT_EQ(NewMemHandle(0, 0, 32), 0u);
  EXPECT_EQ(NewMemHandle(0, 0, 32), 0x30004u);
}

TEST_F(MemHandleTest, FirstAllocationFreesWhatItMadeWhenTheRootFails) {
  ReleaseHandleTable();
  InitHandleTable();
  SetHeapFailures(2, 1);  // block, data page, then the root fails
  EXPECT_EQ(NewMemHandle(0, 0, 32), 0u);
  EXPECT_EQ(NewMemHandle(0, 0, 32), 0x30003u);
}

TEST_F(MemHandleTest, SizesThatWrapAreRefused) {
  // size + 4 would wrap to a tiny block that the caller then writes size bytes into.
  for (uint32_t size : {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFDu, 0xFFFFFFFCu}) {
    EXPECT_EQ(NewMemHandle(0, 0, size), 0u) << size;
  }
  MemHandle h = NewMemHandle(0, 0, 4);
  EXPECT_EQ(ResizeMemHandle(h, 0xFFFFFFFDu, 0), 0u);
  EXPECT_EQ(GetMemHandleSize(h), 4u);
}

TEST_F(MemHandleTest, UseCountedReleaseFreesEverythingAtTheLast) {
  InitHandleTable();  // second user
  for (int i = 0; i < 20; ++i) NewMemHandle(0, 0, 100);
  DisposeMemHandle(0x30005);
  ReleaseHandleTable();
  EXPECT_EQ(CountLiveMemHandles(), 19u);  // still in use by the first user
  EXPECT_NE(LockMemHandle(0x30003, 0), nullptr);
  // TearDown's release frees the rest, free list included (checked by the leak checker).
}

TEST(MemHandleRelease, UnpairedReleaseFreesNothing) {
  InitHandleTable();
  MemHandle h = NewMemHandle(0, 0, 4);
  ReleaseHandleTable();
  EXPECT_EQ(LockMemHandle(h, 0), nullptr);
  // If this took the count to -1, the next InitHandleTable would only bring it back to 0.
  ReleaseHandleTable();  // unpaired
  EXPECT_EQ(GetHandleTableUseCount(), 0);
  InitHandleTable();
  EXPECT_EQ(NewMemHandle(0, 0, 4), 0x30003u);
  ReleaseHandleTable();
}

TEST(MemHandleCopy, CopiesBytes) {
  char a[8] = "abcdefg", b[8] = {};
  EXPECT_EQ(CopyMemBytes(b, a, 8), 1);
  EXPECT_STREQ(b, "abcdefg");
  EXPECT_EQ(CopyMemBytes(b, a, 0), 1);
}
}  // namespace
