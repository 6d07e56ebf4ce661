/*
 * Forwards to the C allocator, asking for one byte when size is zero.
 */
#include "platform/c_heap.h"

#include <cstdlib>

void* HeapAllocZeroed(size_t size) { return std::calloc(1, size ? size : 1); }

void* HeapResize(void* block, size_t size) { return std::realloc(block, size ? size : 1); }

void HeapRelease(void* block) { std::free(block); }
