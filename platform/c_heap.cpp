/*
 * Wraps the C heap and can make allocations and resizes fail on demand through two shared
 * counters.
 */
#include "platform/c_heap.h"
#include "platform/c_heap_testing.h"

#include <cstdlib>

namespace {
uint32_t g_skip = 0;
uint32_t g_fail = 0;

bool Fails() {
  if (g_fail == 0) return false;
  // With skip 2 and count 1, two calls succeed, the third fails and later ones succeed.
  if (g_skip > 0) {
    --g_skip;
    return false;
  }
  --g_fail;
  return true;
}
}  // namespace

void* HeapAllocZeroed(size_t size) { return Fails() ? nullptr : std::calloc(1, size ? size : 1); }

// A simulated failure leaves the block allocated, as realloc does.
void* HeapResize(void* block, size_t size) { return Fails() ? nullptr : std::realloc(block, size ? size : 1); }

void HeapRelease(void* block) { std::free(block); }

void SetHeapFailures(uint32_t skip, uint32_t count) {
  g_skip = skip;
  g_fail = count;
}
