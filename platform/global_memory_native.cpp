/*
 * Keeps each block on the C heap behind a small header that records its size and lock count. The
 * handle points to the header and LockMovable returns the data right after it, so the two pointers
 * are not interchangeable. Locks are only counted and do not stop a resize from moving the block.
 */
#include "platform/global_memory.h"

#include <cstdlib>
#include <cstring>

// A block is a header followed by the data; the handle is the header.
namespace {
struct Block {
  uint32_t magic;
  uint32_t size;
  int32_t locks;
  uint32_t pad;  // keeps the data 16-byte aligned
};
constexpr uint32_t kMagic = 0x4D4F5642u;  // "BVOM"
}  // namespace

namespace {
MovableHandle AllocMovableWith(bool zeroFill, uint32_t size) {
  // Leaves room for the header, so the sum cannot wrap even where size_t has 32 bits.
  if (size > 0x7FFF0000u) return nullptr;
  const size_t bytes = sizeof(Block) + size;
  Block* b = static_cast<Block*>(zeroFill ? std::calloc(1, bytes) : std::malloc(bytes));
  if (!b) return nullptr;
  b->magic = kMagic;
  b->size = size;
  b->locks = 0;
  return b;
}
}  // namespace

MovableHandle AllocMovable(uint32_t size) { return AllocMovableWith(true, size); }
MovableHandle AllocMovableUncleared(uint32_t size) { return AllocMovableWith(false, size); }

void* LockMovable(MovableHandle h) {
  if (!h) return nullptr;
  Block* b = static_cast<Block*>(h);
  ++b->locks;
  return b + 1;
}

void UnlockMovable(MovableHandle h) {
  if (!h) return;
  Block* b = static_cast<Block*>(h);
  if (b->locks > 0) --b->locks;
}

void FreeMovable(MovableHandle h) {
  if (!h) return;
  Block* b = static_cast<Block*>(h);
  b->magic = 0;
  std::free(b);
}

MovableHandle MovableFromPointer(const void* p) {
  if (!p) return nullptr;
  // Steps back one header, so p must be the start of the data, not a place inside it.
  const Block* b = static_cast<const Block*>(p) - 1;
  return b->magic == kMagic ? const_cast<Block*>(b) : nullptr;
}

uint32_t MovableSize(MovableHandle h) { return h ? static_cast<Block*>(h)->size : 0; }

MovableHandle ReAllocMovable(MovableHandle h, uint32_t size) {
  if (!h) return AllocMovable(size);
  if (size > 0x7FFF0000u) return nullptr;
  Block* old = static_cast<Block*>(h);
  uint32_t oldSize = old->size;
  Block* b = static_cast<Block*>(std::realloc(old, sizeof(Block) + size));
  if (!b) return nullptr;
  // realloc leaves added bytes undefined; growing from 10 to 16 clears bytes 10 to 15.
  if (size > oldSize) std::memset(reinterpret_cast<uint8_t*>(b + 1) + oldSize, 0, size - oldSize);
  b->size = size;
  return b;
}
