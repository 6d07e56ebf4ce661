/*
 * Counts compaction requests without touching the heap, so tests can observe them.
 */
#include "platform/c_heap.h"
#include "platform/c_heap_testing.h"

namespace {
uint32_t g_compactions = 0;
}

void CompactHeap() { ++g_compactions; }

uint32_t CompactHeapCount() { return g_compactions; }
