// The allocator of every object, pixel block and work buffer of the imaging library: a
// movable global block, locked for its whole life.
#pragma once

#include <cstdint>

// The largest block the allocator hands out; callers check sizes against it in 64 bits.
constexpr uint64_t kMaxGlobalBlock = 0x7FFF0000u;

// A locked block of size bytes, not cleared, or null (also for size 0, which has no address
// once locked). Whoever needs zeros clears the block.
void* AllocGlobalBlock(uint32_t size);
// Frees a block from AllocGlobalBlock; nothing for null. Returns 1.
int32_t FreeGlobalBlock(void* block);

// AllocGlobalBlock for a size computed in 64 bits: null when it exceeds the largest block.
inline void* AllocGlobalBlockChecked(uint64_t size) {
  return size <= kMaxGlobalBlock ? AllocGlobalBlock(static_cast<uint32_t>(size)) : nullptr;
}
