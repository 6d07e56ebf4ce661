// Pixmaps: raster images in five pixel types, rows stored from the bottom row up, each
// row starting on a 4-byte boundary.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/masks.h"
#include "raster/palette.h"
#include "raster/pixmap_record.h"

struct ColorValue;

Pixmap* NewPixmapOverData(uint32_t pixelType, int32_t width, int32_t height, uint32_t creationValue1,
                          uint32_t creationValue2, void* pixels);
Pixmap* NewIndexedPixmapOverData(Palette* palette, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t planes,
                                 uint32_t creationValue1, uint32_t creationValue2, void* pixels);
Pixmap* NewPixmap(uint32_t pixelType, int32_t width, int32_t height, uint32_t creationValue1, uint32_t creationValue2);
Pixmap* NewIndexedPixmap(Palette* palette, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t planes,
                         uint32_t creationValue1, uint32_t creationValue2);
int32_t DisposePixmap(Pixmap* pixmap);

MaskRuns* SetPixmapMaskRuns(Pixmap* pixmap, MaskRuns* runs);
MaskRuns* GetPixmapMaskRuns(const Pixmap* pixmap);

// The byte that holds pixel (x, y); no check of the coordinates.
inline uint8_t* GetPixelAddress(const Pixmap* pixmap, int32_t x, int32_t y) {
  return pixmap->pixels + static_cast<ptrdiff_t>(y) * pixmap->rowBytes +
         static_cast<ptrdiff_t>(x) * pixmap->bitsPerPixel / 8;
}

// Writes pixel (x, y) as a ColorValue: 1; 0 with RGB black outside the pixmap; 0 with the
// index as model ColorPaletteIndex for an index beyond the palette.
int32_t ReadPixelColor(ColorValue* colorOut, const Pixmap* pixmap, int32_t x, int32_t y);

// Row bytes for width pixels of the depth, or -1 when the size does not fit.
int32_t PixmapRowBytes(int32_t width, int32_t bitsPerPixel);
// 1 when the header describes pixels that its row bytes can hold.
int32_t PixmapLayoutIsSound(const Pixmap* pixmap);
