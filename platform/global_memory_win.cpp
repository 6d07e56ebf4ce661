#include "platform/global_memory.h"

#include <windows.h>

MovableHandle AllocMovable(uint32_t size) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size); }
MovableHandle AllocMovableUncleared(uint32_t size) { return GlobalAlloc(GMEM_MOVEABLE, size); }

void* LockMovable(MovableHandle h) { return h ? GlobalLock(static_cast<HGLOBAL>(h)) : nullptr; }

void UnlockMovable(MovableHandle h) {
  if (h) GlobalUnlock(static_cast<HGLOBAL>(h));
}

void FreeMovable(MovableHandle h) {
  if (!h) return;
  GlobalFree(static_cast<HGLOBAL>(h));
}

MovableHandle MovableFromPointer(const void* p) { return p ? GlobalHandle(p) : nullptr; }

// The system may round a block up, so this can exceed the size asked for.
uint32_t MovableSize(MovableHandle h) { return h ? static_cast<uint32_t>(GlobalSize(static_cast<HGLOBAL>(h))) : 0; }

MovableHandle ReAllocMovable(MovableHandle h, uint32_t size) {
  if (!h) return AllocMovable(size);
  return GlobalReAlloc(static_cast<HGLOBAL>(h), size, GMEM_MOVEABLE | GMEM_ZEROINIT);
}
