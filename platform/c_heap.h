// The C runtime heap behind the module's own memory handles, with heap compaction (its
// failure hook for tests is in c_heap_testing.h).
#pragma once

#include <cstddef>
#include <cstdint>

void* HeapAllocZeroed(size_t size);
void* HeapResize(void* block, size_t size);
void HeapRelease(void* block);
// Gives unused heap memory back to the system (_heapmin; nothing natively).
void CompactHeap();
