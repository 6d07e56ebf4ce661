/*
 * Keeps no record of handles: a block travels as its locked address alone, and freeing recovers
 * the handle from it before unlocking and releasing.
 */
#include "raster/global_block.h"

#include "platform/global_memory.h"

void* AllocGlobalBlock(uint32_t size) {
  if (size == 0) return nullptr;
  MovableHandle handle = AllocMovableUncleared(size);
  if (!handle) return nullptr;
  void* block = LockMovable(handle);
  if (!block) FreeMovable(handle);
  return block;
}

int32_t FreeGlobalBlock(void* block) {
  if (!block) return 1;
  MovableHandle handle = MovableFromPointer(block);
  if (handle) {
    UnlockMovable(handle);
    FreeMovable(handle);
  }
  return 1;
}
