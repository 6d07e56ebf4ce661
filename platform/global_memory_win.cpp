/*
 * Passes movable blocks through to the system's global heap, whose HGLOBAL is the handle itself.
 * Allocating, resizing and freeing also keep the shared accounting, which can refuse an allocation
 * and counts live blocks.
 */
#include "platform/global_memory.h"
#include "platform/movable_accounting.h"

#include <windows.h>

namespace {
MovableHandle AllocMovableWith(UINT flags, uint32_t size) {
  if (!MovableAllocationAllowed()) return nullptr;
  HGLOBAL h = GlobalAlloc(flags, size);
  if (h) CountMovableBlock(1);
  return h;
}
}  // namespace

MovableHandle AllocMovable(uint32_t size) { return AllocMovableWith(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }
MovableHandle AllocMovableUncleared(uint32_t size) { return AllocMovableWith(GMEM_MOVEABLE, size); }

void* LockMovable(MovableHandle h) { return h ? GlobalLock(static_cast<HGLOBAL>(h)) : nullptr; }

void UnlockMovable(MovableHandle h) {
  if (h) GlobalUnlock(static_cast<HGLOBAL>(h));
}

void FreeMovable(MovableHandle h) {
  if (!h) return;
  // GlobalFree returns null on success, so a block that could not be freed stays counted.
  if (GlobalFree(static_cast<HGLOBAL>(h)) == nullptr) CountMovableBlock(-1);
}

MovableHandle MovableFromPointer(const void* p) { return p ? GlobalHandle(p) : nullptr; }

// The system may round a block up, so this can exceed the size asked for.
uint32_t MovableSize(MovableHandle h) { return h ? static_cast<uint32_t>(GlobalSize(static_cast<HGLOBAL>(h))) : 0; }

MovableHandle ReAllocMovable(MovableHandle h, uint32_t size) {
  if (!h) return AllocMovable(size);
  if (!MovableAllocationAllowed()) return nullptr;
  // GMEM_ZEROINIT clears only the bytes added by growing.
  return GlobalReAlloc(static_cast<HGLOBAL>(h), size, GMEM_MOVEABLE | GMEM_ZEROINIT);
}
