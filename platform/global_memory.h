// Movable global memory: GlobalAlloc/GlobalLock on Windows, the C heap natively.
// The only memory seam of the filter module and the imaging library.
#pragma once

#include <cstdint>

typedef void* MovableHandle;

// Zero-filled movable block of size bytes, or null. size 0 is allowed.
MovableHandle AllocMovable(uint32_t size);
// The same without the zero fill: the bytes are whatever the heap held.
MovableHandle AllocMovableUncleared(uint32_t size);
void* LockMovable(MovableHandle h);
void UnlockMovable(MovableHandle h);
void FreeMovable(MovableHandle h);
// The handle of the block whose locked pointer is p, or null.
MovableHandle MovableFromPointer(const void* p);
uint32_t MovableSize(MovableHandle h);
// Resizes a block; new bytes are zero-filled. Returns the handle (possibly new) or null,
// in which case the old block is untouched.
MovableHandle ReAllocMovable(MovableHandle h, uint32_t size);
