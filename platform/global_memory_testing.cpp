// The movable blocks' test hooks. Only the test builds link this file, and they link each
// function below in place of the seam's own (-Wl,--wrap, see CMakeLists.txt), so the
// product carries no hook.
#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"

namespace {
int32_t g_failAfter = -1;
int32_t g_live = 0;

// False once the allowance is used up.
bool Allowed() {
  if (g_failAfter < 0) return true;
  if (g_failAfter == 0) return false;
  --g_failAfter;
  return true;
}

MovableHandle Counted(MovableHandle h) {
  if (h) ++g_live;
  return h;
}
}  // namespace

extern "C" {
MovableHandle __real__Z12AllocMovablej(uint32_t size);
MovableHandle __real__Z21AllocMovableUnclearedj(uint32_t size);
MovableHandle __real__Z14ReAllocMovablePvj(MovableHandle h, uint32_t size);
void __real__Z11FreeMovablePv(MovableHandle h);

// AllocMovable
MovableHandle __wrap__Z12AllocMovablej(uint32_t size) {
  return Allowed() ? Counted(__real__Z12AllocMovablej(size)) : nullptr;
}
// AllocMovableUncleared
MovableHandle __wrap__Z21AllocMovableUnclearedj(uint32_t size) {
  return Allowed() ? Counted(__real__Z21AllocMovableUnclearedj(size)) : nullptr;
}
// ReAllocMovable: a null block is a new one.
MovableHandle __wrap__Z14ReAllocMovablePvj(MovableHandle h, uint32_t size) {
  if (!h) return __wrap__Z12AllocMovablej(size);
  return Allowed() ? __real__Z14ReAllocMovablePvj(h, size) : nullptr;
}
// FreeMovable
void __wrap__Z11FreeMovablePv(MovableHandle h) {
  if (h) --g_live;
  __real__Z11FreeMovablePv(h);
}
}

void SetMovableFailAfter(int32_t n) { g_failAfter = n; }
int32_t LiveMovableCount() { return g_live; }
