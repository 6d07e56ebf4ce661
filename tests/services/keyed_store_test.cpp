/*
 * Checks a store that keeps records under 32-bit keys in one memory block, through its calls and
 * by reading the block itself. Four words come first: total size, record count, and the positions
 * of the offset table and the key table. An optional header, count + 1 offsets, the keys in
 * ascending order and the data in descending key order follow. Stores are handles, so the fixture
 * sets up the handle table before a test and releases it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "platform/c_heap.h"
#include "platform/c_heap_testing.h"
#include "services/keyed_store.h"
#include "services_bed.h"

namespace {
// Takes the block's size from its first word and copies it out as 32-bit words. Bytes beyond a
// multiple of four are left out, so it suits stores whose header and records are whole words.
std::vector<uint32_t> Words(KeyedStore store) {
  const uint8_t* p = static_cast<const uint8_t*>(LockMemHandle(store, 0));
  uint32_t total;
  std::memcpy(&total, p, 4);
  std::vector<uint32_t> w(total / 4);
  std::memcpy(w.data(), p, w.size() * 4);
  return w;
}

// The array type accepts exactly four characters and a terminator. The bytes keep their memory
// order, so the result equals the word that Words reads for the same record data.
uint32_t Word(const char (&text)[5]) {
  uint32_t v;
  std::memcpy(&v, text, 4);
  return v;
}

class KeyedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { InitHandleTable(); }
  void TearDown() override {
    // Switched off first, so that a test stopped early by an ASSERT cannot pass its pending heap
    // failures on to the next one.
    SetHeapFailures(0, 0);
    ReleaseHandleTable();
  }
  BoxRecorder boxes;
};

TEST_F(KeyedStoreTest, NewStoreIsTwentyBytesPlusItsHeader) {
  KeyedStore s = NewKeyedStore(0);
  ASSERT_NE(s, 0u);
  // Four words and the one closing offset make 16 + 4 = 20 bytes. With no records, the key table
  // and the data both begin and end at 20.
  EXPECT_EQ(Words(s), (std::vector<uint32_t>{20, 0, 16, 20, 20}));
  KeyedStore t = NewKeyedStore(8);
  // The 8 header bytes start out as zeros and push the offset table from 16 to 24.
  EXPECT_EQ(Words(t), (std::vector<uint32_t>{28, 0, 24, 28, 0, 0, 28}));
  EXPECT_EQ(GetMemHandleSize(t), 28u);
  EXPECT_EQ(DisposeKeyedStore(s), 1);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(KeyedStoreTest, LayoutByteForByte) {
  KeyedStore s = NewKeyedStore(0);
  const uint32_t a = Word("AAAA"), b = Word("BBBB"), c = Word("CCCC");
  ASSERT_EQ(SetKeyedStoreRecord(s, 5, &a, 4), 0);
  // Each four-byte record adds 12 bytes, one word each for its offset, key and data: 20 becomes
  // 32.
  EXPECT_EQ(Words(s), (std::vector<uint32_t>{32, 1, 16, 24, 28, 32, 5, a}));
  ASSERT_EQ(SetKeyedStoreRecord(s, 1, &b, 4), 0);
  EXPECT_EQ(Words(s), (std::vector<uint32_t>{44, 2, 16, 28, 36, 40, 44, 1, 5, a, b}));
  ASSERT_EQ(SetKeyedStoreRecord(s, 9, &c, 4), 0);
  // Offsets and keys run in opposite directions. Key 9 is last in the key table but owns the first
  // offset, 44, where c lies; key 1 is first there and owns 52, where b lies.
  EXPECT_EQ(Words(s), (std::vector<uint32_t>{56, 3, 16, 32, 44, 48, 52, 56, 1, 5, 9, c, a, b}));
  ASSERT_EQ(SetKeyedStoreRecord(s, 5, nullptr, 0), 0);
  EXPECT_EQ(Words(s), (std::vector<uint32_t>{44, 2, 16, 28, 36, 40, 44, 1, 9, c, b}));
  EXPECT_EQ(GetMemHandleSize(s), 44u);
  ASSERT_EQ(SetKeyedStoreRecord(s, 7, nullptr, 0), 0);  // deleting a missing key changes nothing
  EXPECT_EQ(Words(s).size(), 11u);
}

TEST_F(KeyedStoreTest, ReplaceGrowsAndShrinksInPlace) {
  KeyedStore s = NewKeyedStore(0);
  const uint32_t a = Word("AAAA"), b = Word("BBBB"), c = Word("CCCC");
  SetKeyedStoreRecord(s, 1, &b, 4);
  SetKeyedStoreRecord(s, 5, &a, 4);
  SetKeyedStoreRecord(s, 9, &c, 4);
  const uint32_t longer[3] = {Word("XXXX"), Word("YYYY"), Word("ZZZZ")};
  // The record grows by 8 bytes, so the total goes from 56 to 64. Only the data behind it moves:
  // the offset of key 1 changes from 52 to 60.
  ASSERT_EQ(SetKeyedStoreRecord(s, 5, longer, 12), 0);
  EXPECT_EQ(Words(s),
            (std::vector<uint32_t>{64, 3, 16, 32, 44, 48, 60, 64, 1, 5, 9, c, longer[0], longer[1], longer[2], b}));
  ASSERT_EQ(SetKeyedStoreRecord(s, 5, &a, 4), 0);
  EXPECT_EQ(Words(s), (std::vector<uint32_t>{56, 3, 16, 32, 44, 48, 52, 56, 1, 5, 9, c, a, b}));
  EXPECT_EQ(GetMemHandleSize(s), 56u);
}

TEST_F(KeyedStoreTest, GetCopiesAtMostTheCapacity) {
  KeyedStore s = NewKeyedStore(0);
  SetKeyedStoreRecord(s, 3, "abcdefgh", 8);
  char buffer[16] = {};
  // The result is the number of bytes copied, here 5 of 8, and no terminator is added.
  EXPECT_EQ(GetKeyedStoreRecord(s, 3, buffer, 5), 5);
  EXPECT_EQ(std::string(buffer), "abcde");
  EXPECT_EQ(buffer[5], 0);  // nothing beyond the capacity
  // With a null buffer nothing is copied and the full record length is returned.
  EXPECT_EQ(GetKeyedStoreRecord(s, 3, nullptr, 100), 8);
  EXPECT_EQ(GetKeyedStoreRecord(s, 4, buffer, 16), 0);
  EXPECT_EQ(HasKeyedStoreRecord(s, 3), 1);
  EXPECT_EQ(HasKeyedStoreRecord(s, 4), 0);
  uint32_t length = 99;
  void* b = LockMemHandle(s, 0);
  // This search works on the locked block, not on the handle. It sets the length to 0 when the key
  // is missing, so the 99 must not survive.
  EXPECT_EQ(FindKeyedStoreRecord(b, 4, &length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_NE(FindKeyedStoreRecord(b, 3, &length), nullptr);
  EXPECT_EQ(length, 8u);
}

TEST_F(KeyedStoreTest, EnumerationRunsLargestKeyFirstAndReturnsTheCount) {
  KeyedStore s = NewKeyedStore(4);
  for (uint32_t k : {20u, 10u, 30u}) SetKeyedStoreRecord(s, k, &k, 4);
  std::vector<uint32_t> seen;
  // A non-zero return continues the enumeration and 0 ends it. The user pointer is handed through
  // unchanged, which lets a lambda without captures fill the vector.
  auto collect = [](void* data, uint32_t key, uint32_t length, void* user) {
    uint32_t v;
    std::memcpy(&v, data, 4);
    EXPECT_EQ(v, key);
    EXPECT_EQ(length, 4u);
    static_cast<std::vector<uint32_t>*>(user)->push_back(key);
    return 1;
  };
  EXPECT_EQ(EnumKeyedStoreRecords(s, collect, &seen), 3);
  EXPECT_EQ(seen, (std::vector<uint32_t>{30, 20, 10}));
  int calls = 0;
  auto stop = [](void*, uint32_t, uint32_t, void* user) {
    ++*static_cast<int*>(user);
    return 0;
  };
  // The result is the number of records in the store, not of calls made: the callback stops after
  // one, yet 3 is returned.
  EXPECT_EQ(EnumKeyedStoreRecords(s, stop, &calls), 3);
  EXPECT_EQ(calls, 1);
}

TEST_F(KeyedStoreTest, AMissingRecordWithoutDataIsZeroFilled) {
  KeyedStore s = NewKeyedStore(0);
  // Null data with a non-zero length stores zeros; it is the zero length that deletes a record.
  ASSERT_EQ(SetKeyedStoreRecord(s, 2, nullptr, 6), 0);
  char buffer[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(GetKeyedStoreRecord(s, 2, buffer, 6), 6);
  for (char c : buffer) EXPECT_EQ(c, 0);
}

TEST_F(KeyedStoreTest, MatchesAMapUnderRandomChanges) {
  // A fixed seed makes a failing step repeatable.
  std::mt19937 random(1234);
  for (uint32_t header : {0u, 3u, 12u}) {
    KeyedStore s = NewKeyedStore(header);
    std::map<uint32_t, std::vector<uint8_t>> model;
    for (int step = 0; step < 3000; ++step) {
      // Only 40 keys over 3000 steps, so replacements and deletions of existing records occur as
      // well as insertions.
      uint32_t key = random() % 40;
      // About a quarter of the steps are forced to length 0, a deletion. The others run up to 22
      // bytes, so records often end off a word boundary.
      uint32_t length = random() % 4 == 0 ? 0 : random() % 23;
      std::vector<uint8_t> data(length);
      for (auto& b : data) b = static_cast<uint8_t>(random());
      ASSERT_EQ(SetKeyedStoreRecord(s, key, data.data(), length), 0);
      if (length)
        model[key] = data;
      else
        model.erase(key);
      // Invariants of the block, then every record.
      std::vector<uint8_t> block(GetMemHandleSize(s));
      std::memcpy(block.data(), LockMemHandle(s, 0), block.size());
      auto word = [&](uint32_t at) {
        uint32_t v;
        std::memcpy(&v, block.data() + at, 4);
        return v;
      };
      uint32_t n = word(4), offsets = word(8), keys = word(12);
      ASSERT_EQ(n, model.size());
      ASSERT_EQ(offsets, 16 + header);
      // n records need n + 1 offsets: the extra one marks the end of the last record, so a length
      // is the difference between two neighbours.
      ASSERT_EQ(keys, offsets + 4 * (n + 1));
      ASSERT_EQ(word(offsets), keys + 4 * n);
      ASSERT_EQ(word(offsets + 4 * n), word(0));
      ASSERT_EQ(word(0), block.size());
      uint32_t i = 0;
      // Walks the map from its largest key, the order of the data. The key table ascends, so
      // record i has its key at index n - 1 - i.
      for (auto it = model.rbegin(); it != model.rend(); ++it, ++i) {
        ASSERT_EQ(word(keys + 4 * (n - 1 - i)), it->first);
        uint32_t at = word(offsets + 4 * i), end = word(offsets + 4 * (i + 1));
        ASSERT_EQ(std::vector<uint8_t>(block.begin() + at, block.begin() + end), it->second);
      }
    }
    DisposeKeyedStore(s);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(KeyedStoreTest, FailuresAreReportedAndLeaveTheStoreAsItWas) {
  UseServiceTexts();
  KeyedStore s = NewKeyedStore(0);
  const uint32_t a = Word("AAAA");
  SetKeyedStoreRecord(s, 5, &a, 4);
  std::vector<uint32_t> before = Words(s);
  SetHeapFailures(0, 3);  // realloc, the fresh block, its retry
  EXPECT_EQ(SetKeyedStoreRecord(s, 6, &a, 4), -1);
  // The same failure for a replacement that has to grow, where the existing record must keep its
  // old contents.
  SetHeapFailures(0, 3);
  EXPECT_EQ(SetKeyedStoreRecord(s, 5, "longer record", 13), -1);
  SetHeapFailures(0, 0);
  EXPECT_EQ(Words(s), before);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_NE(boxes.boxes[0].caption.find("1002"), std::string::npos) << boxes.boxes[0].caption;
  EXPECT_NE(boxes.boxes[0].caption.find("keyed_store"), std::string::npos) << boxes.boxes[0].caption;
  EXPECT_EQ(boxes.boxes[0].style, 0x1010u);

  // A shrink that cannot give memory back still succeeds: the block stays larger.
  SetKeyedStoreRecord(s, 6, &a, 4);
  SetHeapFailures(0, 3);
  EXPECT_EQ(SetKeyedStoreRecord(s, 6, nullptr, 0), 0);
  SetHeapFailures(0, 0);
  EXPECT_EQ(Words(s), before);
  EXPECT_EQ(HasKeyedStoreRecord(s, 6), 0);

  DisposeKeyedStore(s);  // now stale
  boxes.boxes.clear();
  // A stale handle is refused by each of the four calls with a box of its own. Three return -1,
  // while HasKeyedStoreRecord answers 0, as it does for a missing key.
  EXPECT_EQ(SetKeyedStoreRecord(s, 1, &a, 4), -1);
  EXPECT_EQ(GetKeyedStoreRecord(s, 1, nullptr, 0), -1);
  EXPECT_EQ(EnumKeyedStoreRecords(s, nullptr, nullptr), -1);
  EXPECT_EQ(HasKeyedStoreRecord(s, 1), 0);
  ASSERT_EQ(boxes.boxes.size(), 4u);
  EXPECT_NE(boxes.boxes[0].caption.find("1001"), std::string::npos);

  SetHeapFailures(0, 2);
  boxes.boxes.clear();
  EXPECT_EQ(NewKeyedStore(0), 0u);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].caption.find("1000"), std::string::npos);
}

TEST_F(KeyedStoreTest, LengthsThatWouldWrapTheTotalAreRefused) {
  KeyedStore s = NewKeyedStore(0);
  // The new total would be 20 + 8 + 0xFFFFFFF0, which wraps to 12 in 32 bits; without a check the
  // block would be far too small for the record.
  EXPECT_EQ(SetKeyedStoreRecord(s, 1, nullptr, 0xFFFFFFF0u), -1);
  SetKeyedStoreRecord(s, 1, "ab", 2);
  // Replacing takes another sum: 30 - 2 + 0xFFFFFFF8 wraps to 20.
  EXPECT_EQ(SetKeyedStoreRecord(s, 1, nullptr, 0xFFFFFFF8u), -1);
  EXPECT_EQ(NewKeyedStore(0xFFFFFFF0u), 0u);
  // 20 bytes, 8 for offset and key and 2 of data: the refused calls left the size alone.
  EXPECT_EQ(GetMemHandleSize(s), 30u);
}
}  // namespace
