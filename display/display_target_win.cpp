/*
 * Carries out the tile drawing on a GDI device context, with BeginTileDrawing saving the palette
 * and stretch mode it replaces and EndTileDrawing putting them back once the tiles are drawn.
 */
#include <windows.h>

#include "display/display_renderer.h"
#include "display/display_target.h"
#include "framework/gdi.h"

// StretchDibToTarget casts a DibHeader to BITMAPINFO, so the header sizes and the offset of the
// colours must agree.
static_assert(sizeof(DibInfoHeader) == sizeof(BITMAPINFOHEADER) && sizeof(DibRgbQuad) == sizeof(RGBQUAD));
static_assert(offsetof(DibHeader, colors) == offsetof(BITMAPINFO, bmiColors));

void BeginTileDrawing(void* dc, void* paletteHandle, SavedTargetState* saved) {
  HDC hdc = static_cast<HDC>(dc);
  // A null handle selects nothing and saves null, which EndTileDrawing takes as no palette to
  // restore.
  saved->palette = paletteHandle ? ::SelectPalette(hdc, static_cast<HPALETTE>(paletteHandle), FALSE) : nullptr;
  saved->stretchMode = ::SetStretchBltMode(hdc, COLORONCOLOR);
}

void EndTileDrawing(void* dc, const SavedTargetState* saved) {
  HDC hdc = static_cast<HDC>(dc);
  if (saved->palette) ::SelectPalette(hdc, static_cast<HPALETTE>(saved->palette), FALSE);
  // SetStretchBltMode gives 0 on failure, so a saved 0 means there is no earlier mode to put back.
  if (saved->stretchMode) ::SetStretchBltMode(hdc, saved->stretchMode);
}

void FillTargetRect(void* dc, const uint8_t* bgr, int32_t x, int32_t y, int32_t w, int32_t h) {
  HDC hdc = static_cast<HDC>(dc);
  CBrush brush(RGB(bgr[2], bgr[1], bgr[0]));
  ::UnrealizeObject(brush);
  ::SetBrushOrgEx(hdc, 0, 0, nullptr);
  HGDIOBJ old = ::SelectObject(hdc, brush);
  ::PatBlt(hdc, x, y, w, h, PATCOPY);
  ::SelectObject(hdc, old);
}

int32_t StretchDibToTarget(void* dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcW, int32_t srcH,
                           const void* bits, const DibHeader* header, uint32_t rop) {
  return ::StretchDIBits(static_cast<HDC>(dc), x, y, w, h, 0, 0, srcW, srcH, bits,
                         reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, rop);
}
