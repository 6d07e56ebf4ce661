// Test hooks of the colour-table engine's allocator.
#pragma once

#include <cstdint>

// Blocks allocated by the engine and not yet freed.
int32_t ColorTableLiveBlocks();
// After n more successful allocations every one fails; -1 disables.
void SetColorTableAllocFailAfter(int32_t n);
