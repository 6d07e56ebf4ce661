// The 3D-look drawing kit: shared brushes and fonts, the recoloured bitmap cache and the
// button painting operations that every control and the settings dialogs draw with.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/sys_color_map.h"

// A bitmap cache is a keyed store: record 0 holds the instance and a snapshot of the system
// colours, every other record the HBITMAP cached for one resource id.
using BitmapCache = uint32_t;

// ButtonDrawFlags: the flag word of every painting operation below.
enum : uint32_t {
  kDrawPressed = 0x1,
  kDrawChecked = 0x2,
  kDrawDisabled = 0x4,
  kDrawDisabledNoHighlight = 0x8,
  kDrawFlat = 0x10,
  kDrawSquareCorners = 0x20,
  kDrawBlackFrame = 0x40,
  kArrowRight = 0x100,
  kArrowDown = 0x200,
  kArrowLeft = 0x400,
  kArrowUp = 0x800,
  kGlyphMask = 0x1F00,  // triangle glyph codes 1, 2, 4, 8, 16 in bits 8-12
};
using ButtonDrawFlags = uint32_t;

// Start-up and shut-down of the module-wide brushes and fonts.
int CreateControlBrushesAndFonts();
void DeleteControlBrushesAndFonts();
HFONT GetControlFont();
HFONT GetSmallControlFont();
int GetControlLineHeight();
int GetControlBaseUnits(SIZE* sizeOut);
HBRUSH GetFaceBrush();
HBRUSH GetShadowBrush();
HBRUSH GetHighlightBrush();
HBRUSH GetTextBrush();
HBRUSH GetFrameBrush();
HBRUSH GetPatternBrush();
HBRUSH GetHalftoneBrush();
void CreateHalftoneBrush();
void DeleteHalftoneBrush();
int ApplyThreeDLookToChild(HWND window);
void ApplyDialogFont(HWND dialog, HINSTANCE unused1, int unused2);

// Bitmap cache.
HBITMAP LoadSysColorBitmap(HINSTANCE instance, uint32_t resourceId, SysColorMapEntry* map, int mapCount);
BitmapCache NewBitmapCache(HINSTANCE instance);
int DisposeBitmapCache(BitmapCache cache);
HBITMAP GetCachedBitmap(BitmapCache cache, uint32_t resourceId, SysColorMapEntry* map, int mapCount);
void CacheBitmap(BitmapCache cache, uint32_t resourceId);
void RemoveCachedBitmap(BitmapCache cache, uint32_t resourceId);
void RefreshBitmapCache(BitmapCache cache);
HINSTANCE GetBitmapCacheInstance(BitmapCache cache);
int DeleteCachedBitmapCallback(void* data, uint32_t key, uint32_t length, void* user);
// The module's own cache, made at start-up (0 outside it).
BitmapCache GetModuleBitmapCache();
// Number of live caches (the shared image and mask DCs exist while it is above 0).
int GetBitmapCacheUseCount();

// Painting.
void FillBkRect(HDC dc, int x, int y, int cx, int cy);
void BuildImageMask(int x, int y, int cx, int cy, int srcX, int srcY, int width, int height);
void DrawButtonFrame(HDC dc, const RECT* rect, RECT* contentOut, ButtonDrawFlags flags);
RECT DrawButtonFace(HDC dc, const RECT* rect, RECT* contentOut, ButtonDrawFlags flags);
void DrawArrowGlyph(HDC dc, const RECT* box, ButtonDrawFlags flags);
void DrawTriangleGlyph(HDC dc, const RECT* box, ButtonDrawFlags flags);
void DrawCornerGlyph(HDC dc, const RECT* content, ButtonDrawFlags flags);
void DrawArrowButton(HDC dc, const RECT* rect, ButtonDrawFlags flags);
void DrawTextArrowButton(HDC dc, const RECT* rect, ButtonDrawFlags flags, const char* text);
void DrawButtonBitmap(BitmapCache cache, HDC dc, const RECT* content, uint32_t bitmapId, int srcX, int srcY, int cx,
                      int cy, ButtonDrawFlags flags);
void DrawBitmapButton(BitmapCache cache, HDC dc, const RECT* rect, uint32_t bitmapId, int srcX, int srcY, int cx,
                      int cy, ButtonDrawFlags flags);
