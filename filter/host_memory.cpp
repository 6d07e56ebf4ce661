/*
 * Allocates movable blocks that stay locked from creation to disposal, so callers hold plain
 * pointers and the handle is looked up from the pointer when freeing. A params handle is two such
 * blocks, a master whose data field points to the second. The remaining functions do 16-bit
 * rectangle arithmetic.
 */
#include "filter/host_memory.h"

#include <algorithm>

#include "platform/global_memory.h"

namespace {
// A movable block locked for good; a zero size still gets one byte, because a movable
// block of no bytes has no address to lock.
void* NewLockedBlock(int32_t size) {
  MovableHandle h = AllocMovable(static_cast<uint32_t>(std::max<int32_t>(size, 1)));
  if (!h) return nullptr;
  void* p = LockMovable(h);
  if (!p) FreeMovable(h);
  return p;
}
}  // namespace

ParamsMaster* NewParamsHandle(int32_t size) {
  if (size < 0) return nullptr;
  auto* master = static_cast<ParamsMaster*>(NewLockedBlock(sizeof(ParamsMaster)));
  if (!master) return nullptr;
  void* data = NewLockedBlock(size);
  if (!data) {
    // Without this, a failed second allocation would leak the locked master.
    DisposeBlockPtr(master);
    return nullptr;
  }
  master->data = data;
  master->convention = kParamsHandleConvention;
  return master;
}

FilterParams* ParamsOf(const HostFilterRecord* record) {
  if (!record || !record->paramsHandle) return nullptr;
  return static_cast<FilterParams*>(record->paramsHandle->data);
}

void* NewBlockPtr(int32_t size) {
  if (size < 0) return nullptr;
  return NewLockedBlock(size);
}

void DisposeBlockPtr(void* p) {
  if (!p) return;
  MovableHandle h = MovableFromPointer(p);
  if (!h) return;
  UnlockMovable(h);
  FreeMovable(h);
}

// Arguments run left, top, right, bottom, unlike the struct's own top, left, bottom, right.
void SetHostRect(HostRect& rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  rect.top = top;
  rect.left = left;
  rect.bottom = bottom;
  rect.right = right;
}

int IntersectHostRects(const HostRect& a, const HostRect& b, HostRect& out) {
  // Built in a local, so out may be a or b itself.
  HostRect r;
  r.top = std::max(a.top, b.top);
  r.left = std::max(a.left, b.left);
  r.bottom = std::min(a.bottom, b.bottom);
  r.right = std::min(a.right, b.right);
  // Spans 0..10 and 20..30 give left 20 and right 10; zeros are stored instead.
  if (HostRectIsEmpty(r)) {
    EmptyHostRect(out);
    return 0;
  }
  out = r;
  return 1;
}

void OffsetHostRect(HostRect& rect, int16_t dx, int16_t dy) {
  // Narrowed without clamping, so callers must keep the moved edges within 16 bits.
  rect.left = static_cast<int16_t>(rect.left + dx);
  rect.right = static_cast<int16_t>(rect.right + dx);
  rect.top = static_cast<int16_t>(rect.top + dy);
  rect.bottom = static_cast<int16_t>(rect.bottom + dy);
}

void EmptyHostRect(HostRect& rect) { rect = HostRect{.top = 0, .left = 0, .bottom = 0, .right = 0}; }
