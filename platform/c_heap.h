// The C runtime heap behind the module's own memory handles, with heap compaction and a
// failure hook for tests.
#pragma once

#include <cstddef>
#include <cstdint>

void* HeapAllocZeroed(size_t size);
void* HeapResize(void* block, size_t size);
void HeapRelease(void* block);
// Gives unused heap memory back to the system (_heapmin; nothing natively).
void CompactHeap();

// Tests: after skip more successful allocations or resizes, the next count of them fail.
void SetHeapFailures(uint32_t skip, uint32_t count);
uint32_t CompactHeapCount();
