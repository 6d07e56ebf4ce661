// The per-draw record of the drawing code: the images a tile passes through on its way to
// the display, the chosen tile drawer and reduction callback, and the DIB header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/reduction.h"
#include "display/render_params.h"

struct Pixmap;
struct TileLayout;
struct TileJob;
struct DisplayRenderer;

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

typedef int32_t (*TileDrawer)(DisplayRenderer* renderer, const TileLayout* layout, const TileJob* job);

struct DisplayRenderer {
  const RenderParams* renderParams;
  Pixmap* unpackImage;   // 4-bit indexed images widened to a byte a pixel
  Pixmap* convertImage;  // the tile converted from the image
  Pixmap* workImage;     // a second view of the converted pixels, or the second stage's source
  Pixmap* dibImage;      // what goes to the display
  int32_t clearErrorRow;
  int16_t* errorRow;
  int32_t errorRowBytes;
  ReductionCallback reductionCallback;
  TileDrawer tileDrawer;
  DibHeader* dibHeader;
};
