// Test-only hooks of global_memory.h.
#pragma once

#include "platform/global_memory.h"

// Test hook: after n more successful allocations every allocation fails; -1 disables.
void SetMovableFailAfter(int32_t n);
// Number of live movable blocks (leak checks in tests).
int32_t LiveMovableCount();
