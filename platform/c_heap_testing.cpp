// The C heap's test hooks. Only the test builds link this file, and they link each function
// below in place of the heap's own (-Wl,--wrap, see CMakeLists.txt).
#include "platform/c_heap.h"
#include "platform/c_heap_testing.h"

namespace {
uint32_t g_skip = 0;
uint32_t g_fail = 0;
uint32_t g_compactions = 0;

bool Fails() {
  if (g_fail == 0) return false;
  if (g_skip > 0) {
    --g_skip;
    return false;
  }
  --g_fail;
  return true;
}
}  // namespace

extern "C" {
void* __real__Z15HeapAllocZeroedj(size_t size);
void* __real__Z10HeapResizePvj(void* block, size_t size);
void __real__Z11CompactHeapv();

// HeapAllocZeroed
void* __wrap__Z15HeapAllocZeroedj(size_t size) { return Fails() ? nullptr : __real__Z15HeapAllocZeroedj(size); }
// HeapResize
void* __wrap__Z10HeapResizePvj(void* block, size_t size) {
  return Fails() ? nullptr : __real__Z10HeapResizePvj(block, size);
}
// CompactHeap
void __wrap__Z11CompactHeapv() {
  ++g_compactions;
  __real__Z11CompactHeapv();
}
}

void SetHeapFailures(uint32_t skip, uint32_t count) {
  g_skip = skip;
  g_fail = count;
}

uint32_t CompactHeapCount() { return g_compactions; }
