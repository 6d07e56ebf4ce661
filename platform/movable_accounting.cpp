/*
 * Keeps a live-block total and an allowance: negative permits every allocation, 2 permits two more
 * and then refuses until it is set again.
 */
#include "platform/movable_accounting.h"

#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"

namespace {
int32_t g_failAfter = -1;
int32_t g_live = 0;
}  // namespace

bool MovableAllocationAllowed() {
  if (g_failAfter < 0) return true;
  if (g_failAfter == 0) return false;
  --g_failAfter;
  return true;
}

void CountMovableBlock(int32_t delta) { g_live += delta; }

void SetMovableFailAfter(int32_t n) { g_failAfter = n; }
int32_t LiveMovableCount() { return g_live; }
