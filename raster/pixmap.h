// Pixmaps: raster images in five pixel types, rows stored from the bottom row up, each
// row starting on a 4-byte boundary.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/masks.h"
#include "raster/palette.h"

struct ColorValue;

enum PixelType : uint32_t {
  PixelBgr24 = 1,
  PixelCmyk32 = 3,  // C, M, Y, K ink amounts
  PixelGrey8 = 5,
  PixelMono1 = 6,     // most significant bit first; a set bit is white
  PixelFixed236 = 8,  // creation request: indexed 8-bit with its own 236-colour palette
  PixelFixed16 = 9,   // creation request: indexed 4-bit with its own 16-colour palette
  PixelIndexed = 10,  // 1, 4 or 8 bits of palette index; at 4 bits the even x is the high nibble
};

// Flag bit 0: the palette is borrowed and not disposed with the pixmap.
constexpr uint32_t kPixmapBorrowedPalette = 1;

struct Pixmap {
  uint32_t pixelType;
  uint32_t reserved1;  // 1 at creation
  int32_t width;
  int32_t height;
  int32_t planes;
  int32_t bitsPerPixel;
  int32_t rowBytes;
  int32_t imageBytes;
  uint32_t reserved2;  // 0 at creation
  uint32_t creationValue1;
  uint32_t creationValue2;
  Palette* palette;  // null unless indexed
  uint8_t* pixels;   // row 0, the bottom row
  void* extraBlock;
  MaskPlane* maskPlane;
  MaskRuns* maskRuns;
  uint32_t flags;
};
static_assert(sizeof(Pixmap) == 68);
static_assert(offsetof(Pixmap, rowBytes) == 24 && offsetof(Pixmap, creationValue1) == 36);
static_assert(offsetof(Pixmap, palette) == 44 && offsetof(Pixmap, pixels) == 48);
static_assert(offsetof(Pixmap, maskPlane) == 56 && offsetof(Pixmap, maskRuns) == 60 && offsetof(Pixmap, flags) == 64);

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
