// Movable memory of the module services: a 32-bit MemHandle names a block on the C heap
// through a two-level table of pages, so a block can move on resize while its handle stays.
#pragma once

#include <cstdint>

// (page << 16) | slot, both at least 3; 0 is never a handle. The first handle is 0x30003.
using MemHandle = uint32_t;

int InitHandleTable();
int ReleaseHandleTable();
// Counts the releases that freed the table: a handle kept from an earlier generation is
// gone (the module's shared tables check it before they use their handles).
uint32_t GetHandleTableGeneration();

// A zero-filled block of size bytes; flags and reserved are ignored. 0 on failure.
MemHandle NewMemHandle(uint32_t flags, uint32_t reserved, uint32_t size);
// Resizes the block; the same handle, or 0 with the old block untouched.
MemHandle ResizeMemHandle(MemHandle handle, uint32_t size, uint32_t reserved);
// The block's data, or null when the handle is not live. No lock count is kept.
void* LockMemHandle(MemHandle handle, int access);
int UnlockMemHandle(MemHandle handle);
int DisposeMemHandle(MemHandle handle);
int CopyMemBytes(void* dst, const void* src, uint32_t count);

// Data length of a live block (its length word less 4), 0 otherwise.
uint32_t GetMemHandleSize(MemHandle handle);
// Use count of the handle table and the number of live blocks (tests, leak checks).
int GetHandleTableUseCount();
uint32_t CountLiveMemHandles();
