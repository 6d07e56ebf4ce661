// The bitmap cache: 16-colour bitmap resources loaded once per cache, recoloured to the
// current system colours, and dropped when those colours change. Also the kit's shared
// image and mask DCs and its halftone brush, which live while any cache does.
#include <cstdlib>
#include <cstring>

#include "controls/drawing_kit.h"
#include "controls/kit_geometry.h"
#include "controls/kit_shared_win.h"
#include "framework/handle.h"
#include "services/keyed_store.h"

namespace {

// Counts the NewBitmapCache calls that DisposeBitmapCache has not yet matched; when it falls to
// zero, the two DCs and the brush below are released.
int g_cacheUseCount = 0;
MemoryDC g_imageDC;
MemoryDC g_maskDC;
OwnedBrush g_halftoneBrush;

// Record 0 of every store holds the CacheHeader, so 0 can never serve as a resource id;
// GetCachedBitmap, CacheBitmap and RemoveCachedBitmap turn it away.
constexpr uint32_t kHeaderKey = 0;
// The order here fixes the slots of CacheHeader::colors, which RefreshBitmapCache compares as one
// block. The last two are not in the standard map, but a map handed to GetCachedBitmap may use
// them.
constexpr int kSnapshotIndices[6] = {COLOR_BTNTEXT,      COLOR_BTNSHADOW, COLOR_BTNFACE,
                                     COLOR_BTNHIGHLIGHT, COLOR_HIGHLIGHT, COLOR_WINDOW};

struct CacheHeader {
  uint32_t instance;
  uint32_t colors[6];
};
// 4 bytes of instance plus 6 x 4 of colours. The size must stay different from 4, because
// DeleteCachedBitmapCallback tells bitmap records from the header by length alone.
static_assert(sizeof(CacheHeader) == 28);

// Black, dark grey, light grey and white of the bitmaps become the button colours.
SysColorMapEntry g_standardMap[kStandardColorMapCount] = {
    {0x000000, 0, COLOR_BTNTEXT},
    {0x808080, 0, COLOR_BTNSHADOW},
    {0xC0C0C0, 0, COLOR_BTNFACE},
    {0xFFFFFF, 0, COLOR_BTNHIGHLIGHT},
};

// A COLORREF (red in the low byte) as a DIB colour-table entry (blue in the low byte).
uint32_t ToColorTableOrder(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

void SnapshotColors(uint32_t* colors) {
  for (int i = 0; i < 6; ++i) colors[i] = ::GetSysColor(kSnapshotIndices[i]);
}

}  // namespace

HDC KitImageDC() { return g_imageDC; }
HDC KitMaskDC() { return g_maskDC; }
SysColorMapEntry* StandardColorMap() { return g_standardMap; }
int GetBitmapCacheUseCount() { return g_cacheUseCount; }
HBRUSH GetHalftoneBrush() { return g_halftoneBrush; }

void CreateHalftoneBrush() {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = 8;
  info.header.biHeight = 8;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  // RGBQUAD lists blue first, so the parts of the COLORREF go in from blue to red.
  info.colors[0] = {GetBValue(face), GetGValue(face), GetRValue(face), 0};
  info.colors[1] = {GetBValue(light), GetGValue(light), GetRValue(light), 0};
  uint8_t rows[8][4] = {};
  // DIB rows are padded to 4 bytes, and only the first byte carries the 8 pixels. 0xAA is 10101010
  // and 0x55 is 01010101, so face and highlight alternate like a chessboard.
  for (int y = 0; y < 8; ++y) rows[y][0] = (y % 2 == 0) ? 0xAA : 0x55;
  const OwnedBitmap bitmap(::CreateDIBitmap(WindowDC(nullptr), &info.header, CBM_INIT, rows,
                                            reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS));
  if (!bitmap) return;
  g_halftoneBrush.Reset(::CreatePatternBrush(bitmap));
}

void DeleteHalftoneBrush() { g_halftoneBrush.Reset(); }

HBITMAP LoadSysColorBitmap(HINSTANCE instance, uint32_t resourceId, SysColorMapEntry* map, int mapCount) {
  HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (found == nullptr) return nullptr;
  const DWORD size = ::SizeofResource(instance, found);
  HGLOBAL loaded = ::LoadResource(instance, found);
  const void* locked = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (locked == nullptr || size == 0) return nullptr;
  // The recolouring needs a writable copy: the locked resource is the module's own mapped memory.
  uint8_t* copy = static_cast<uint8_t*>(std::malloc(size));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, locked, size);
  // Refilled on every load, so the caller's map is written to and carries the colours of this
  // moment. COLORREF 0x112233 (red 0x33) becomes the table entry 0x332211.
  for (int i = 0; i < mapCount; ++i) map[i].to = ToColorTableOrder(::GetSysColor(static_cast<int>(map[i].systemColor)));
  DibLayout dib{};
  HBITMAP bitmap = nullptr;
  if (RecolorSixteenColorDib(copy, size, map, mapCount, &dib)) {
    const WindowDC screen(nullptr);
    OwnedBitmap made(::CreateCompatibleBitmap(screen, dib.width, dib.height));
    const MemoryDC temp = made ? NewMemoryDC(screen) : MemoryDC();
    if (temp) {
      const SelectedObject selected(temp, made);
      ::StretchDIBits(temp, 0, 0, dib.width, dib.height, 0, 0, dib.width, dib.height, copy + dib.bitsOffset,
                      reinterpret_cast<const BITMAPINFO*>(copy), DIB_RGB_COLORS, SRCCOPY);
    }
    // The caller receives the bitmap only if there was a DC to draw it through; otherwise made
    // keeps it and deletes it, and the result is null.
    if (temp) bitmap = made.Detach();
  }
  std::free(copy);
  return bitmap;
}

// Every New is matched by one Dispose, even a New that failed: the count rises on every call
// and the shared DCs are made whenever they are missing, so a failed creation cannot leave
// the count below the number of live caches.
BitmapCache NewBitmapCache(HINSTANCE instance) {
  ++g_cacheUseCount;
  if (!g_imageDC) g_imageDC = NewMemoryDC();
  if (g_imageDC && !g_maskDC) g_maskDC = NewMemoryDC();
  if (!g_imageDC || !g_maskDC) return 0;
  // A missing brush does not fail the cache; the next NewBitmapCache tries again.
  if (g_halftoneBrush == nullptr) CreateHalftoneBrush();
  const KeyedStore store = NewKeyedStore(0);
  if (store == 0) return 0;
  CacheHeader header{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(instance)), {}};
  SnapshotColors(header.colors);
  if (SetKeyedStoreRecord(store, kHeaderKey, &header, sizeof header) != 0) {
    DisposeKeyedStore(store);
    return 0;
  }
  return store;
}

int DisposeBitmapCache(BitmapCache cache) {
  // Cache 0 is what a failed New returned: there is no store to empty, but the count below must
  // still drop.
  if (cache != 0) {
    SetKeyedStoreRecord(cache, kHeaderKey, nullptr, 0);
    // The store knows the bitmaps only as numbers, so they have to be deleted before it goes, or
    // nothing could find them any more.
    EnumKeyedStoreRecords(cache, DeleteCachedBitmapCallback, nullptr);
    DisposeKeyedStore(cache);
  }
  if (g_cacheUseCount > 0) --g_cacheUseCount;
  if (g_cacheUseCount == 0) {
    g_imageDC.Reset();
    g_maskDC.Reset();
    DeleteHalftoneBrush();
  }
  return 1;
}

// Only bitmap records (4 bytes) are deleted and zeroed; record 0 keeps the instance.
int DeleteCachedBitmapCallback(void* data, uint32_t key, uint32_t length, void* user) {
  if (length == 4) {
    uint32_t handle;
    std::memcpy(&handle, data, 4);
    if (handle != 0) DeleteGdiObject{}(reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle)));
    // The record stays, with a zero handle. GetCachedBitmap then loads the bitmap afresh, and a
    // second pass of this callback cannot delete the same handle twice.
    std::memset(data, 0, 4);
  }
  return 1;
}

// Compares the colours saved in the header with the current ones and, when any of the six differs,
// saves the new set, remakes the shared brush and deletes every bitmap of this cache. Handles
// given out earlier are dead after that, so callers should ask GetCachedBitmap again for each use.
// Each cache has its own snapshot and notices a change by itself.
void RefreshBitmapCache(BitmapCache cache) {
  if (cache == 0) return;
  CacheHeader header{};
  if (GetKeyedStoreRecord(cache, kHeaderKey, &header, sizeof header) != static_cast<int32_t>(sizeof header)) return;
  uint32_t now[6];
  SnapshotColors(now);
  if (std::memcmp(now, header.colors, sizeof now) == 0) return;
  std::memcpy(header.colors, now, sizeof now);
  SetKeyedStoreRecord(cache, kHeaderKey, &header, sizeof header);
  DeleteHalftoneBrush();
  CreateHalftoneBrush();
  EnumKeyedStoreRecords(cache, DeleteCachedBitmapCallback, nullptr);
}

HINSTANCE GetBitmapCacheInstance(BitmapCache cache) {
  CacheHeader header{};
  if (cache == 0 ||
      GetKeyedStoreRecord(cache, kHeaderKey, &header, sizeof header) != static_cast<int32_t>(sizeof header)) {
    return nullptr;
  }
  return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(header.instance));
}

namespace {

// Tells three cases apart: no record (null, hasRecord false), a record zeroed by a colour change
// (null, hasRecord true) and a live bitmap (its handle, hasRecord true).
HBITMAP CachedHandle(BitmapCache cache, uint32_t resourceId, bool* hasRecord) {
  uint32_t handle = 0;
  const int32_t n = GetKeyedStoreRecord(cache, resourceId, &handle, 4);
  *hasRecord = n > 0;
  return n == 4 ? reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle)) : nullptr;
}

HBITMAP LoadAndStore(BitmapCache cache, uint32_t resourceId, SysColorMapEntry* map, int mapCount) {
  OwnedBitmap bitmap(LoadSysColorBitmap(GetBitmapCacheInstance(cache), resourceId, map, mapCount));
  if (!bitmap) return nullptr;
  // Windows handles have 32 significant bits, so four bytes hold one in a 64-bit process too.
  const uint32_t handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bitmap.Get()));
  // A bitmap the cache cannot hold would never be freed: the owner deletes it.
  if (SetKeyedStoreRecord(cache, resourceId, &handle, 4) != 0) return nullptr;
  return bitmap.Detach();  // the record holds it now
}

}  // namespace

// The cache keeps ownership of the bitmap returned. The map counts only when the bitmap is loaded:
// a hit returns the bitmap in the colours of the map it was first loaded with. Refreshing comes
// before the lookup, so that a handle in outdated colours is not found.
HBITMAP GetCachedBitmap(BitmapCache cache, uint32_t resourceId, SysColorMapEntry* map, int mapCount) {
  if (cache == 0 || resourceId == kHeaderKey) return nullptr;
  RefreshBitmapCache(cache);
  bool hasRecord = false;
  HBITMAP bitmap = CachedHandle(cache, resourceId, &hasRecord);
  if (bitmap != nullptr) return bitmap;
  return LoadAndStore(cache, resourceId, map, mapCount);
}

// Loads ahead of use with the standard map. A zeroed record counts as present here, so after a
// colour change the bitmap waits for GetCachedBitmap to reload it.
void CacheBitmap(BitmapCache cache, uint32_t resourceId) {
  if (cache == 0 || resourceId == kHeaderKey) return;
  RefreshBitmapCache(cache);
  bool hasRecord = false;
  CachedHandle(cache, resourceId, &hasRecord);
  if (!hasRecord) LoadAndStore(cache, resourceId, g_standardMap, kStandardColorMapCount);
}

void RemoveCachedBitmap(BitmapCache cache, uint32_t resourceId) {
  if (cache == 0 || resourceId == kHeaderKey) return;
  bool hasRecord = false;
  HBITMAP bitmap = CachedHandle(cache, resourceId, &hasRecord);
  if (!hasRecord) return;
  if (bitmap != nullptr) DeleteGdiObject{}(bitmap);
  // Clearing the record along with the bitmap keeps GetCachedBitmap from handing out the deleted
  // handle.
  SetKeyedStoreRecord(cache, resourceId, nullptr, 0);
}
