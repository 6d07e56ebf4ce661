// Bookkeeping shared by both movable-memory implementations: the failure hook and
// the live-block count of the tests.
#pragma once

#include <cstdint>

// False once the test hook's allowance is used up.
bool MovableAllocationAllowed();
void CountMovableBlock(int32_t delta);
