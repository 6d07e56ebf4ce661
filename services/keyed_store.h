// Variable-length records under 32-bit keys in one movable block: header, user header, a
// table of n + 1 record offsets, n ascending keys, then the records in descending key order.
#pragma once

#include <cstdint>

#include "services/mem_handle.h"

using KeyedStore = MemHandle;

// Records are read and written with memcpy: a record whose length is not a multiple of 4
// leaves the ones after it unaligned. Data passed to SetKeyedStoreRecord must not point
// into the same store (growing it may move the block).
KeyedStore NewKeyedStore(uint32_t userHeaderBytes);
int DisposeKeyedStore(KeyedStore store);
void* FindKeyedStoreRecord(void* lockedBlock, uint32_t key, uint32_t* lengthOut);
int HasKeyedStoreRecord(KeyedStore store, uint32_t key);
int32_t GetKeyedStoreRecord(KeyedStore store, uint32_t key, void* buffer, uint32_t capacity);
int SetKeyedStoreRecord(KeyedStore store, uint32_t key, const void* data, uint32_t length);
typedef int (*KeyedStoreCallback)(void* data, uint32_t key, uint32_t length, void* user);
int32_t EnumKeyedStoreRecords(KeyedStore store, KeyedStoreCallback callback, void* user);
