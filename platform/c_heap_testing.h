// Test-only hooks of c_heap.h.
#pragma once

#include "platform/c_heap.h"

// Tests: after skip more successful allocations or resizes, the next count of them fail.
void SetHeapFailures(uint32_t skip, uint32_t count);
uint32_t CompactHeapCount();
