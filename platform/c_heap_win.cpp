/*
 * Compacts through the C runtime and drops the result of _heapmin.
 */
#include "platform/c_heap.h"

#include <malloc.h>

void CompactHeap() { _heapmin(); }
