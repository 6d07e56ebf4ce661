#include "services/mem_handle.h"

#include <cstring>

#include "platform/c_heap.h"

// Table words hold block and page addresses, which needs 4-byte pointers.
static_assert(sizeof(void*) == 4, "the handle table keeps addresses in 32-bit words");

namespace {
constexpr uint32_t kPageWords = 8000;
constexpr uint32_t kFirstSlot = 3;
constexpr uint32_t kLengthWord = 4;

enum { kCapacity = 0, kInUse = 1, kFreeHead = 2 };

uint32_t* g_root = nullptr;
int g_useCount = 0;

// A slot holds an address, a free-list link (a slot number up to the capacity, 8000
// meaning "no freed slot below the unused ones") or 0 when never used. Heap addresses
// never fall that low, so anything up to the capacity is not live.
bool HoldsAddress(uint32_t word) { return word > kPageWords; }

uint32_t* AsWords(uint32_t word) { return reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(word)); }
uint32_t AsWord(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

uint32_t* NewPage() {
  uint32_t* page = static_cast<uint32_t*>(HeapAllocZeroed(kPageWords * sizeof(uint32_t)));
  if (!page) return nullptr;
  page[kCapacity] = kPageWords;
  page[kInUse] = kFirstSlot;
  page[kFreeHead] = kFirstSlot;
  return page;
}

// Takes the page's free head for value and returns its slot number (the page has room).
uint32_t TakeSlot(uint32_t* page, uint32_t value) {
  uint32_t slot = page[kFreeHead];
  uint32_t link = page[slot];
  page[kFreeHead] = link ? link : slot + 1;
  page[slot] = value;
  page[kInUse] += 1;
  return slot;
}

bool HasRoom(const uint32_t* page) { return page[kInUse] < page[kCapacity]; }

// Zeroes the links of a page's free list so that none is taken for an address.
void UnlinkFreeList(uint32_t* page) {
  uint32_t head = page[kFreeHead];
  while (head != 0 && head < kPageWords) {
    uint32_t next = page[head];
    page[head] = 0;
    head = next;
  }
}

MemHandle AssignHandleSlot(void* data) {
  uint32_t value = AsWord(data);
  if (!g_root) {
    uint32_t* page = NewPage();
    if (!page) return 0;
    uint32_t* root = NewPage();
    if (!root) {
      HeapRelease(page);
      return 0;
    }
    TakeSlot(page, value);
    TakeSlot(root, AsWord(page));
    g_root = root;
    return (kFirstSlot << 16) | kFirstSlot;
  }
  // First fit over the pages in root order, up to the first empty root slot.
  for (uint32_t p = kFirstSlot; p < g_root[kCapacity] && HoldsAddress(g_root[p]); ++p) {
    uint32_t* page = AsWords(g_root[p]);
    if (HasRoom(page)) return (p << 16) | TakeSlot(page, value);
  }
  if (!HasRoom(g_root)) return 0;
  uint32_t* page = NewPage();
  if (!page) return 0;
  TakeSlot(page, value);
  uint32_t p = TakeSlot(g_root, AsWord(page));
  return (p << 16) | kFirstSlot;
}

// The slot word of a live handle, or null.
uint32_t* FindSlot(MemHandle handle) {
  if (!g_root) return nullptr;
  uint32_t p = handle >> 16;
  uint32_t s = handle & 0xFFFF;
  if (p < kFirstSlot || s < kFirstSlot || p >= g_root[kCapacity] || !HoldsAddress(g_root[p])) return nullptr;
  uint32_t* page = AsWords(g_root[p]);
  if (s >= page[kCapacity] || !HoldsAddress(page[s])) return nullptr;
  return &page[s];
}

uint32_t* BlockStart(uint32_t slotWord) { return AsWords(slotWord) - 1; }

// A zero-filled block with its length word, retrying once after compacting the heap.
uint32_t* NewBlock(uint32_t size) {
  if (size > UINT32_MAX - kLengthWord) return nullptr;  // size + 4 would wrap
  uint32_t total = size + kLengthWord;
  uint32_t* block = static_cast<uint32_t*>(HeapAllocZeroed(total));
  if (!block) {
    CompactHeap();
    block = static_cast<uint32_t*>(HeapAllocZeroed(total));
    if (!block) return nullptr;
  }
  block[0] = total;
  return block;
}
}  // namespace

int InitHandleTable() {
  ++g_useCount;
  CompactHeap();
  return 1;
}

namespace {
uint32_t g_generation = 0;
}

uint32_t GetHandleTableGeneration() { return g_generation; }

int ReleaseHandleTable() {
  if (g_useCount <= 0) return 1;  // an unpaired release frees nothing
  if (--g_useCount > 0 || !g_root) return 1;
  UnlinkFreeList(g_root);
  for (uint32_t p = kFirstSlot; p < g_root[kCapacity]; ++p) {
    if (!HoldsAddress(g_root[p])) continue;
    uint32_t* page = AsWords(g_root[p]);
    UnlinkFreeList(page);
    for (uint32_t s = kFirstSlot; s < page[kCapacity]; ++s)
      if (HoldsAddress(page[s])) HeapRelease(BlockStart(page[s]));
    HeapRelease(page);
  }
  HeapRelease(g_root);
  g_root = nullptr;
  ++g_generation;
  CompactHeap();
  return 1;
}

MemHandle NewMemHandle(uint32_t flags, uint32_t reserved, uint32_t size) {
  (void)flags;
  (void)reserved;
  uint32_t* block = NewBlock(size);
  if (!block) return 0;
  MemHandle handle = AssignHandleSlot(block + 1);
  if (!handle) HeapRelease(block);
  return handle;
}

MemHandle ResizeMemHandle(MemHandle handle, uint32_t size, uint32_t reserved) {
  (void)reserved;
  uint32_t* slot = FindSlot(handle);
  if (!slot || size > UINT32_MAX - kLengthWord) return 0;
  uint32_t* old = BlockStart(*slot);
  uint32_t* block = static_cast<uint32_t*>(HeapResize(old, size + kLengthWord));
  if (block) {
    block[0] = size + kLengthWord;  // bytes beyond the old length stay as realloc left them
  } else {
    block = NewBlock(size);
    if (!block) return 0;
    uint32_t oldSize = old[0] - kLengthWord;
    std::memcpy(block + 1, old + 1, size < oldSize ? size : oldSize);
    HeapRelease(old);
  }
  *slot = AsWord(block + 1);
  return handle;
}

void* LockMemHandle(MemHandle handle, int access) {
  (void)access;
  uint32_t* slot = FindSlot(handle);
  return slot ? AsWords(*slot) : nullptr;
}

int UnlockMemHandle(MemHandle handle) {
  (void)handle;
  return 1;
}

int DisposeMemHandle(MemHandle handle) {
  uint32_t* slot = FindSlot(handle);
  if (!slot) return 0;
  HeapRelease(BlockStart(*slot));
  uint32_t* page = AsWords(g_root[handle >> 16]);
  *slot = page[kFreeHead];
  page[kFreeHead] = handle & 0xFFFF;
  page[kInUse] -= 1;
  return 1;
}

int CopyMemBytes(void* dst, const void* src, uint32_t count) {
  if (count) std::memmove(dst, src, count);
  return 1;
}

uint32_t GetMemHandleSize(MemHandle handle) {
  uint32_t* slot = FindSlot(handle);
  return slot ? BlockStart(*slot)[0] - kLengthWord : 0;
}

int GetHandleTableUseCount() { return g_useCount; }

uint32_t CountLiveMemHandles() {
  if (!g_root) return 0;
  uint32_t live = 0;
  for (uint32_t p = kFirstSlot; p < g_root[kCapacity]; ++p)
    if (HoldsAddress(g_root[p])) live += AsWords(g_root[p])[kInUse] - kFirstSlot;
  return live;
}
