/*
 * Counts each compaction request, then has the C runtime release unused heap memory.
 */
#include "platform/c_heap.h"
#include "platform/c_heap_testing.h"

#include <malloc.h>

namespace {
uint32_t g_compactions = 0;
}

void CompactHeap() {
  ++g_compactions;
  _heapmin();
}

uint32_t CompactHeapCount() { return g_compactions; }
