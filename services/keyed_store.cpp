#include "services/keyed_store.h"

#include <cstring>

#include "services/diagnostics.h"

namespace {
enum : uint32_t { kTotal = 0, kCount = 4, kOffsetTable = 8, kKeyTable = 12, kUserHeader = 16 };
constexpr uint32_t kEmptyExtra = 20;  // the header and offset[0]

uint8_t* Bytes(void* block) { return static_cast<uint8_t*>(block); }

// A user header whose length is not a multiple of 4 leaves the tables behind it unaligned, so
// words are copied with memcpy.
uint32_t Get(const void* block, uint32_t at) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(block) + at, sizeof v);
  return v;
}

void Put(void* block, uint32_t at, uint32_t v) { std::memcpy(Bytes(block) + at, &v, sizeof v); }

// Entry i is where record i starts. Entry n equals the total, so entry i + 1 less entry i is the
// length of the last record too.
uint32_t Offset(const void* b, uint32_t i) { return Get(b, Get(b, kOffsetTable) + 4 * i); }
void SetOffset(void* b, uint32_t i, uint32_t v) { Put(b, Get(b, kOffsetTable) + 4 * i, v); }
// Slot j counts ascending keys while records descend, so record i has its key in slot n - 1 - i.
// With keys 5 and 7, record 0 belongs to 7, in slot 1.
uint32_t Key(const void* b, uint32_t j) { return Get(b, Get(b, kKeyTable) + 4 * j); }

void Move(void* b, uint32_t to, uint32_t from, uint32_t count) {
  if (count) std::memmove(Bytes(b) + to, Bytes(b) + from, count);
}

// The line passed in is the caller's, so the diagnostic names the operation that could not lock.
void* Lock(KeyedStore store, int line) {
  void* block = LockMemHandle(store, 0);
  if (!block) ReportDiagnostic(kDiagnosticNoLock, __FILE__, line, nullptr, 0);
  return block;
}

// Walks the keys from the largest down: record index i of key, or of the first smaller key.
struct Place {
  uint32_t index;
  bool found;
};
// For an absent key, index is where its record must go to keep the order: with keys 7 and 5
// stored, 6 gives 1 and 3 gives 2, the append position.
Place FindPlace(const void* block, uint32_t key) {
  uint32_t n = Get(block, kCount);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t k = Key(block, n - 1 - i);
    if (k == key) return {i, true};
    if (k < key) return {i, false};
  }
  return {n, false};
}

// Resizes the store's block; reports 1002 and gives null on failure.
void* Resize(KeyedStore store, uint32_t total, int line) {
  if (!ResizeMemHandle(store, total, 0)) {
    ReportDiagnostic(kDiagnosticNoResize, __FILE__, line, nullptr, 0);
    return nullptr;
  }
  // The resize may have moved the block, so callers must replace their old pointer with this one.
  return LockMemHandle(store, 2);
}

// Null data makes a zero-filled record. The zeros must be written here, because a resize does not
// clear the bytes it adds.
void CopyIn(void* b, uint32_t at, const void* data, uint32_t length) {
  if (data)
    std::memcpy(Bytes(b) + at, data, length);
  else
    std::memset(Bytes(b) + at, 0, length);
}

// Inserts before record i (i = n appends). Three contiguous regions move up, the highest
// first: records i..n-1 by length + 8; the larger keys and records 0..i-1 by 8; offsets
// i..n and the smaller keys by 4. The gaps left are the new offset, key and record.
int Insert(KeyedStore store, void* b, uint32_t i, uint32_t key, const void* data, uint32_t length) {
  // Example without a user header: key 5 has 4 bytes at 28, total 32, and key 7 with 2 bytes goes
  // in at i = 0. The total becomes 42, record 5 moves to 38, key 5 moves from 24 to 28, key 7
  // lands at 32 and its record at 36. The offsets end as 36, 38, 42.
  uint32_t total = Get(b, kTotal);
  uint32_t n = Get(b, kCount);
  if (length > UINT32_MAX - 8 - total) {
    ReportDiagnostic(kDiagnosticNoResize, __FILE__, __LINE__, nullptr, 0);
    return -1;
  }
  b = Resize(store, total + length + 8, __LINE__);
  if (!b) return -1;
  uint32_t offsetTable = Get(b, kOffsetTable);
  uint32_t keyTable = Get(b, kKeyTable);
  uint32_t recordAt = Offset(b, i);
  uint32_t keySlot = keyTable + 4 * (n - i);  // the new key's place before the moves
  // Moving a lower region first would overwrite the start of the region above it before that had
  // been moved.
  Move(b, recordAt + length + 8, recordAt, total - recordAt);
  Move(b, keySlot + 8, keySlot, recordAt - keySlot);
  Move(b, offsetTable + 4 * (i + 1), offsetTable + 4 * i, keySlot - (offsetTable + 4 * i));
  Put(b, kTotal, total + length + 8);
  Put(b, kCount, n + 1);
  Put(b, kKeyTable, keyTable + 4);
  // The moves carried the old offset values along. Records before i shifted by the new offset and
  // key, 8 bytes; those behind it, and the end mark, also by the new record's length.
  for (uint32_t j = 0; j <= n + 1; ++j) {
    uint32_t v = Offset(b, j);
    SetOffset(b, j, j < i ? v + 8 : j == i ? recordAt + 8 : v + length + 8);
  }
  Put(b, keySlot + 4, key);
  CopyIn(b, recordAt + 8, data, length);
  return 0;
}
}  // namespace

KeyedStore NewKeyedStore(uint32_t userHeaderBytes) {
  // The extra 4 leaves room for the length word that NewMemHandle adds to the block.
  if (userHeaderBytes > UINT32_MAX - kEmptyExtra - 4) {
    ReportDiagnostic(kDiagnosticNoMemory, __FILE__, __LINE__, nullptr, 0);
    return 0;
  }
  uint32_t total = userHeaderBytes + kEmptyExtra;
  KeyedStore store = NewMemHandle(0, 0, total);
  if (!store) {
    ReportDiagnostic(kDiagnosticNoMemory, __FILE__, __LINE__, nullptr, 0);
    return 0;
  }
  void* b = LockMemHandle(store, 2);
  if (!b) {
    ReportDiagnostic(kDiagnosticNoLock, __FILE__, __LINE__, nullptr, 0);
    DisposeMemHandle(store);
    return 0;
  }
  Put(b, kTotal, total);
  Put(b, kCount, 0);
  Put(b, kOffsetTable, userHeaderBytes + kUserHeader);
  Put(b, kKeyTable, total);
  // With no records, the single offset entry is the end mark.
  Put(b, userHeaderBytes + kUserHeader, total);
  UnlockMemHandle(store);
  return store;
}

int DisposeKeyedStore(KeyedStore store) { return DisposeMemHandle(store); }

// The result points into the block, so it holds only until the store next changes.
void* FindKeyedStoreRecord(void* lockedBlock, uint32_t key, uint32_t* lengthOut) {
  if (lengthOut) *lengthOut = 0;
  if (!lockedBlock) return nullptr;
  Place place = FindPlace(lockedBlock, key);
  if (!place.found) return nullptr;
  uint32_t at = Offset(lockedBlock, place.index);
  if (lengthOut) *lengthOut = Offset(lockedBlock, place.index + 1) - at;
  return Bytes(lockedBlock) + at;
}

int HasKeyedStoreRecord(KeyedStore store, uint32_t key) {
  void* b = Lock(store, __LINE__);
  if (!b) return 0;
  uint32_t length = 0;
  FindKeyedStoreRecord(b, key, &length);
  UnlockMemHandle(store);
  // Length 0 means absent, since setting a record to length 0 deletes it.
  return length != 0;
}

// Returns the bytes copied, 0 for an absent key and -1 when the store cannot be locked. A longer
// record is cut: 10 bytes into a capacity of 4 gives 4.
int32_t GetKeyedStoreRecord(KeyedStore store, uint32_t key, void* buffer, uint32_t capacity) {
  void* b = Lock(store, __LINE__);
  if (!b) return -1;
  uint32_t length = 0;
  void* record = FindKeyedStoreRecord(b, key, &length);
  uint32_t n = length < capacity ? length : capacity;
  if (record && buffer && n) std::memcpy(buffer, record, n);
  UnlockMemHandle(store);
  return record ? static_cast<int32_t>(n) : 0;
}

// Length 0 deletes the record, or succeeds without change if the key is absent. On -1 the stored
// records are as they were.
int SetKeyedStoreRecord(KeyedStore store, uint32_t key, const void* data, uint32_t length) {
  void* b = Lock(store, __LINE__);
  if (!b) return -1;
  Place place = FindPlace(b, key);
  int result = 0;
  if (!place.found) {
    if (length) result = Insert(store, b, place.index, key, data, length);
    UnlockMemHandle(store);
    return result;
  }
  uint32_t i = place.index;
  uint32_t n = Get(b, kCount);
  uint32_t total = Get(b, kTotal);
  uint32_t at = Offset(b, i);
  uint32_t old = Offset(b, i + 1) - at;
  if (length == 0) {
    // Delete: the offset entry, the key and the record's bytes go; everything behind moves down.
    uint32_t offsetTable = Get(b, kOffsetTable);
    uint32_t keyTable = Get(b, kKeyTable);
    uint32_t keySlot = keyTable + 4 * (n - 1 - i);
    // Offsets are corrected while the table is still whole; the first move below then overwrites
    // entry i with its successor.
    for (uint32_t j = 0; j <= n; ++j) {
      uint32_t v = Offset(b, j);
      SetOffset(b, j, j < i ? v - 8 : v - old - 8);
    }
    // The lowest region moves first, as each closes a gap beneath it. Deleting key 7 (2 bytes at
    // 36, total 42) beside key 5 brings record 5 from 38 back to 28 and the total to 32.
    Move(b, offsetTable + 4 * i, offsetTable + 4 * (i + 1), keySlot - (offsetTable + 4 * (i + 1)));
    Move(b, keySlot - 4, keySlot + 4, at - (keySlot + 4));
    Move(b, at - 8, at + old, total - (at + old));
    Put(b, kKeyTable, keyTable - 4);
    Put(b, kCount, n - 1);
    Put(b, kTotal, total - old - 8);
    // A failed shrink leaves the block larger than its total, which is harmless.
    ResizeMemHandle(store, total - old - 8, 0);
  } else if (length > old) {
    // The block grows before the tail moves, so a failed resize leaves the record intact.
    uint32_t grow = length - old;
    if (grow > UINT32_MAX - total) {
      ReportDiagnostic(kDiagnosticNoResize, __FILE__, __LINE__, nullptr, 0);
      result = -1;
    } else if ((b = Resize(store, total + grow, __LINE__)) != nullptr) {
      Move(b, at + length, at + old, total - (at + old));
      for (uint32_t j = i + 1; j <= n; ++j) SetOffset(b, j, Offset(b, j) + grow);
      Put(b, kTotal, total + grow);
      CopyIn(b, at, data, length);
    } else {
      result = -1;
    }
  } else {
    // Equal lengths come here too, with shrink 0. The tail must move down before the resize cuts
    // the block's end.
    uint32_t shrink = old - length;
    Move(b, at + length, at + old, total - (at + old));
    for (uint32_t j = i + 1; j <= n; ++j) SetOffset(b, j, Offset(b, j) - shrink);
    Put(b, kTotal, total - shrink);
    CopyIn(b, at, data, length);
    if (shrink) ResizeMemHandle(store, total - shrink, 0);
  }
  UnlockMemHandle(store);
  return result;
}

// Visits records from the largest key down until the callback returns 0, yet returns the full
// count even then. The callback must not change the store, as the block pointer and count are held
// throughout.
int32_t EnumKeyedStoreRecords(KeyedStore store, KeyedStoreCallback callback, void* user) {
  void* b = Lock(store, __LINE__);
  if (!b) return -1;
  uint32_t n = Get(b, kCount);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t at = Offset(b, i);
    if (!callback(Bytes(b) + at, Key(b, n - 1 - i), Offset(b, i + 1) - at, user)) break;
  }
  UnlockMemHandle(store);
  return static_cast<int32_t>(n);
}
