// The few device calls of the drawing code: the palette and stretch mode kept while tiles
// are drawn, a solid fill, and one stretched DIB. On Windows the target is a device context;
// natively it is a SoftwareTarget, a 32-bit top-down picture the tests read back.
#pragma once

#include <cstdint>

struct DibHeader;

// Raster operations of the tiles.
constexpr uint32_t kRopSrcCopy = 0x00CC0020;
constexpr uint32_t kRopSrcAnd = 0x008800C6;
constexpr uint32_t kRopSrcPaint = 0x00EE0086;
constexpr uint32_t kRopSrcInvert = 0x00660046;
constexpr uint32_t kRopPassedOn = 0x00B8074A;

struct SavedTargetState {
  void* palette;
  int32_t stretchMode;
};

// Selects the palette (not forced to the background) and nearest-colour stretching.
void BeginTileDrawing(void* dc, void* paletteHandle, SavedTargetState* saved);
void EndTileDrawing(void* dc, const SavedTargetState* saved);
// Fills w x h pixels at (x, y) with a solid brush of the colour (blue, green, red).
void FillTargetRect(void* dc, const uint8_t* bgr, int32_t x, int32_t y, int32_t w, int32_t h);
// The source rectangle (0, 0, srcW, srcH) of the DIB, counted from its bottom row, stretched
// to (x, y, w, h); the device's result (0 on failure).
int32_t StretchDibToTarget(void* dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcW, int32_t srcH,
                           const void* bits, const DibHeader* header, uint32_t rop);

// The native target.
struct SoftwareTarget {
  int32_t width, height;
  uint32_t* pixels;  // 0x00RRGGBB, top row first
  int32_t stretchCalls;
  int32_t failStretchAt;  // the call that fails, or -1
};
