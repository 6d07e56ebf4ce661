#include "platform/global_memory.h"

#include <windows.h>

namespace {
int32_t g_failAfter = -1;
int32_t g_live = 0;

bool AllocationAllowed() {
  if (g_failAfter < 0) return true;
  if (g_failAfter == 0) return false;
  --g_failAfter;
  return true;
}
}  // namespace

MovableHandle AllocMovable(uint32_t size) {
  if (!AllocationAllowed()) return nullptr;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (h) ++g_live;
  return h;
}

void* LockMovable(MovableHandle h) { return h ? GlobalLock(static_cast<HGLOBAL>(h)) : nullptr; }

void UnlockMovable(MovableHandle h) {
  if (h) GlobalUnlock(static_cast<HGLOBAL>(h));
}

void FreeMovable(MovableHandle h) {
  if (!h) return;
  if (GlobalFree(static_cast<HGLOBAL>(h)) == nullptr) --g_live;
}

MovableHandle MovableFromPointer(const void* p) { return p ? GlobalHandle(p) : nullptr; }

uint32_t MovableSize(MovableHandle h) { return h ? static_cast<uint32_t>(GlobalSize(static_cast<HGLOBAL>(h))) : 0; }

MovableHandle ReAllocMovable(MovableHandle h, uint32_t size) {
  if (!h) return AllocMovable(size);
  if (!AllocationAllowed()) return nullptr;
  return GlobalReAlloc(static_cast<HGLOBAL>(h), size, GMEM_MOVEABLE | GMEM_ZEROINIT);
}

void SetMovableFailAfter(int32_t n) { g_failAfter = n; }
int32_t LiveMovableCount() { return g_live; }
