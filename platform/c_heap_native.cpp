/*
 * Does nothing here, so callers can compact without asking which platform runs.
 */
#include "platform/c_heap.h"

void CompactHeap() {}
