// The colour-table engine's allocator hooks. Only the test builds link this file, and they
// link each function below in place of the engine's own (-Wl,--wrap, see CMakeLists.txt).
#include "color/color_table_clib.h"
#include "color/color_table_testing.h"

namespace {
int32_t g_liveBlocks = 0;
int32_t g_allocAllowance = -1;
}  // namespace

extern "C" {
void* __real__Z15ColorTableAllocj(size_t size);
void __real__Z14ColorTableFreePv(void* block);

// ColorTableAlloc
void* __wrap__Z15ColorTableAllocj(size_t size) {
  if (g_allocAllowance == 0) return nullptr;
  if (g_allocAllowance > 0) --g_allocAllowance;
  void* block = __real__Z15ColorTableAllocj(size);
  if (block) ++g_liveBlocks;
  return block;
}
// ColorTableFree
void __wrap__Z14ColorTableFreePv(void* block) {
  if (!block) return;
  __real__Z14ColorTableFreePv(block);
  --g_liveBlocks;
}
}

int32_t ColorTableLiveBlocks() { return g_liveBlocks; }
void SetColorTableAllocFailAfter(int32_t n) { g_allocAllowance = n < 0 ? -1 : n; }
