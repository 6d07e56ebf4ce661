/*
 * Creates, frees and samples pixmaps. The constructors differ in whether the pixels lie behind the
 * header in one block or stay with the caller, and in whether the palette is passed in or built
 * here. They all end in MakePixmap, which refuses sizes beyond the block limit. A flag records who
 * owns the palette, and DisposePixmap goes by it when it frees what hangs on the header.
 */
#include "raster/pixmap.h"

#include "color/color_value.h"
#include "raster/bit_span.h"
#include "raster/global_block.h"

namespace {

// 0 tells MakeOfType that the type is not a plain one, so it must be a fixed palette type or be
// refused.
int32_t BitsOfPlainType(uint32_t pixelType) {
  switch (pixelType) {
    case PixelBgr24: return 24;
    case PixelCmyk32: return 32;
    case PixelGrey8: return 8;
    case PixelMono1: return 1;
    default: return 0;
  }
}

// Image bytes of the size, or -1 when a size is negative or the block would not fit.
int64_t ImageBytes(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t planes) {
  int32_t rowBytes = PixmapRowBytes(width, bitsPerPixel);
  if (rowBytes < 0 || height < 0 || planes < 1) return -1;
  int64_t bytes = static_cast<int64_t>(rowBytes) * height * planes;
  // The header counts towards the limit, and the same test holds for pixels that stay with the
  // caller.
  return bytes + static_cast<int64_t>(sizeof(Pixmap)) <= static_cast<int64_t>(kMaxGlobalBlock) ? bytes : -1;
}

// The header, with the pixels behind it when pixels is null and ownPixels is set.
Pixmap* MakePixmap(uint32_t pixelType, int32_t bitsPerPixel, int32_t planes, Palette* palette, int32_t width,
                   int32_t height, uint32_t creationValue1, uint32_t creationValue2, void* pixels, bool ownPixels) {
  int64_t imageBytes = ImageBytes(width, height, bitsPerPixel, planes);
  if (imageBytes < 0) return nullptr;
  auto* pixmap = static_cast<Pixmap*>(AllocGlobalBlockChecked(sizeof(Pixmap) + (ownPixels ? imageBytes : 0)));
  if (!pixmap) return nullptr;
  *pixmap = PixmapHeader(pixelType, bitsPerPixel, width, height, palette,
                         ownPixels ? reinterpret_cast<uint8_t*>(pixmap + 1) : static_cast<uint8_t*>(pixels));
  pixmap->planes = planes;
  // The size is recorded for the caller's pixels as well, though they take no room in this block.
  pixmap->imageBytes = static_cast<int32_t>(imageBytes);
  pixmap->creationValue1 = creationValue1;
  pixmap->creationValue2 = creationValue2;
  return pixmap;
}

Pixmap* MakeIndexed(Palette* palette, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t planes,
                    uint32_t creationValue1, uint32_t creationValue2, void* pixels, bool ownPixels) {
  // PaletteFitsDepth refuses a null palette and more than one plane but lets through depths other
  // than 1, 4 and 8, hence the range test here.
  if (!PaletteFitsDepth(palette, bitsPerPixel, planes) || bitsPerPixel < 1 || bitsPerPixel > 32) return nullptr;
  Pixmap* pixmap = MakePixmap(PixelIndexed, bitsPerPixel, planes, palette, width, height, creationValue1,
                              creationValue2, pixels, ownPixels);
  // The palette belongs to the caller, so disposing of the pixmap must leave it alone.
  if (pixmap) pixmap->flags = kPixmapBorrowedPalette;
  return pixmap;
}

Pixmap* MakeOfType(uint32_t pixelType, int32_t width, int32_t height, uint32_t creationValue1, uint32_t creationValue2,
                   void* pixels, bool ownPixels) {
  if (int32_t bits = BitsOfPlainType(pixelType)) {
    return MakePixmap(pixelType, bits, 1, nullptr, width, height, creationValue1, creationValue2, pixels, ownPixels);
  }
  if (pixelType != PixelFixed236 && pixelType != PixelFixed16) return nullptr;
  bool fixed236 = pixelType == PixelFixed236;
  Palette* palette = NewPalette(fixed236 ? PaletteFixed236 : PaletteFixed16, 0);
  if (!palette) return nullptr;
  Pixmap* pixmap =
      MakeIndexed(palette, width, height, fixed236 ? 8 : 4, 1, creationValue1, creationValue2, pixels, ownPixels);
  // No pixmap holds the new palette yet, so it would leak if it were not freed here.
  if (!pixmap) {
    DisposePalette(palette);
    return nullptr;
  }
  // MakeIndexed marked the palette as borrowed, but this one was made for the pixmap; with the
  // flag cleared, DisposePixmap frees it.
  pixmap->flags &= ~kPixmapBorrowedPalette;
  return pixmap;
}

}  // namespace

int32_t PixmapRowBytes(int32_t width, int32_t bitsPerPixel) {
  if (width < 0 || bitsPerPixel < 1) return -1;
  const int64_t bytes = PixmapRowBytesOf(width, bitsPerPixel);
  // The size is compared in 64 bits before it is narrowed, so a row that is too long gives -1 and
  // not a wrapped value.
  return bytes <= static_cast<int64_t>(kMaxGlobalBlock) ? static_cast<int32_t>(bytes) : -1;
}

int32_t PixmapLayoutIsSound(const Pixmap* pixmap) {
  if (!pixmap || pixmap->width < 0 || pixmap->height < 0 || pixmap->bitsPerPixel < 1) return 0;
  // An empty pixmap has no pixel to reach, so neither its pointer nor its row size matters.
  if (pixmap->width == 0 || pixmap->height == 0) return 1;
  // The least bytes that hold a row, without padding: 10 pixels of 1 bit need (10 + 7) / 8 = 2. A
  // longer row is accepted.
  int64_t needed = (static_cast<int64_t>(pixmap->width) * pixmap->bitsPerPixel + 7) / 8;
  return pixmap->pixels != nullptr && pixmap->rowBytes >= needed;
}

Pixmap* NewPixmapOverData(uint32_t pixelType, int32_t width, int32_t height, uint32_t creationValue1,
                          uint32_t creationValue2, void* pixels) {
  return MakeOfType(pixelType, width, height, creationValue1, creationValue2, pixels, false);
}

Pixmap* NewIndexedPixmapOverData(Palette* palette, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t planes,
                                 uint32_t creationValue1, uint32_t creationValue2, void* pixels) {
  return MakeIndexed(palette, width, height, bitsPerPixel, planes, creationValue1, creationValue2, pixels, false);
}

Pixmap* NewPixmap(uint32_t pixelType, int32_t width, int32_t height, uint32_t creationValue1, uint32_t creationValue2) {
  return MakeOfType(pixelType, width, height, creationValue1, creationValue2, nullptr, true);
}

Pixmap* NewIndexedPixmap(Palette* palette, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t planes,
                         uint32_t creationValue1, uint32_t creationValue2) {
  return MakeIndexed(palette, width, height, bitsPerPixel, planes, creationValue1, creationValue2, nullptr, true);
}

int32_t DisposePixmap(Pixmap* pixmap) {
  if (!pixmap) return 0;
  // Plain types have a null palette and no flag, which DisposePalette accepts.
  if (!(pixmap->flags & kPixmapBorrowedPalette)) DisposePalette(pixmap->palette);
  DisposeMaskPlane(pixmap->maskPlane);
  DisposeMaskRuns(pixmap->maskRuns);
  FreeGlobalBlock(pixmap->extraBlock);
  // The header goes last, as the lines above read their pointers from it. Pixels made by NewPixmap
  // or NewIndexedPixmap go with it, while those of a caller are left untouched.
  FreeGlobalBlock(pixmap);
  return 1;
}

// Ownership changes hands both ways: the pixmap will free the new runs, and the caller must
// dispose of the returned ones. Null runs detach the mask.
MaskRuns* SetPixmapMaskRuns(Pixmap* pixmap, MaskRuns* runs) {
  if (!pixmap) return nullptr;
  MaskRuns* previous = pixmap->maskRuns;
  pixmap->maskRuns = runs;
  return previous;
}

MaskRuns* GetPixmapMaskRuns(const Pixmap* pixmap) { return pixmap ? pixmap->maskRuns : nullptr; }

// Needs a pixmap that is not null. colorOut is set before the first test, so it holds a colour
// even when the result is 0.
int32_t ReadPixelColor(ColorValue* colorOut, const Pixmap* pixmap, int32_t x, int32_t y) {
  InitRgbColorValue(colorOut);
  if (x < 0 || x >= pixmap->width || y < 0 || y >= pixmap->height) return 0;
  const uint8_t* row = GetPixelAddress(pixmap, 0, y);
  switch (pixmap->pixelType) {
    case PixelBgr24: {
      const uint8_t* p = row + 3 * x;
      colorOut->rgb = {p[0], p[1], p[2], 0};
      return 1;
    }
    case PixelCmyk32: {
      const uint8_t* p = row + 4 * x;
      *colorOut = MakeColorValue(ColorCmyk);
      // The inks are stored after the line above, which replaces the whole RGB value with a CMYK
      // one.
      colorOut->ink = {p[0], p[1], p[2], p[3]};
      return 1;
    }
    case PixelGrey8: colorOut->rgb = {row[x], row[x], row[x], 0}; return 1;
    case PixelMono1: {
      uint8_t v = GetRowBit(row, x) ? 255 : 0;
      colorOut->rgb = {v, v, v, 0};
      return 1;
    }
    case PixelIndexed: {
      uint32_t index;
      switch (pixmap->bitsPerPixel) {
        case 1: index = GetRowBit(row, x); break;
        // Two pixels share a byte, the left one in the high half: x = 4 reads the high four bits
        // of byte 2, x = 5 the low four.
        case 4: index = (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4; break;
        case 8: index = row[x]; break;
        default: return 0;
      }
      // An index with no entry stays a palette index: the caller can tell it from a pixel
      // outside the pixmap, which reads as RGB black.
      if (!PaletteHasEntry(pixmap->palette, index)) {
        *colorOut = MakeColorValue(ColorPaletteIndex);
        // In a palette of 10 entries, a 4-bit pixel of 12 comes back as palette index 12 with
        // result 0.
        colorOut->paletteIndex = static_cast<uint16_t>(index);
        return 0;
      }
      PaletteColor c = PaletteEntryColor(pixmap->palette, index);
      colorOut->rgb = {c.b, c.g, c.r, 0};
      return 1;
    }
    default: return 0;
  }
}
