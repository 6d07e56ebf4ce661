// The DIB header of a tile image as the display takes it, its colour table, and the colour
// hooks over the row conversions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/render_params.h"

struct Pixmap;

// The device-independent bitmap header as the display takes it: a 40-byte info header and
// the colour table.
struct DibRgbQuad {
  uint8_t blue, green, red, reserved;
};
struct DibInfoHeader {
  uint32_t size;
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t sizeImage;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
};
static_assert(sizeof(DibInfoHeader) == 40 && sizeof(DibRgbQuad) == 4);
struct DibHeader {
  DibInfoHeader header;
  DibRgbQuad colors[1];  // clrUsed entries
};
static_assert(offsetof(DibHeader, colors) == 40);

DibHeader* NewDibHeader(const RenderParams* renderParams, const Pixmap* pixmap);
void FillDibColorTable(const RenderParams* renderParams, const Pixmap* pixmap, DibRgbQuad* table, int32_t colors);
void FillFixed16ColorTable(DibRgbQuad* table);

// Colour hooks over the row conversions; no colour settings is no change and success.
int32_t ApplyDisplayRgbHook(const RenderParams* renderParams, int32_t width, int32_t rows, uint8_t* bgrRows);
int32_t ApplyDisplayCmykHook(const RenderParams* renderParams, int32_t width, int32_t rows, uint8_t* bgrDst,
                             const uint8_t* cmykSrc, int32_t plainOnly);
int32_t ApplyDisplayColorTableHook(const RenderParams* renderParams, int32_t count, DibRgbQuad* rgbQuads);
