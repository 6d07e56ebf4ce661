// Palettes of indexed pixmaps: a 12-byte header, then count entries of B, G, R bytes and
// one spare byte, in one block. The four fixed palettes are built by NewPalette.
#pragma once

#include <cstdint>

#include "raster/pixmap_record.h"

struct PaletteColor {
  uint8_t b, g, r;
};

inline bool PaletteHasEntry(const Palette* palette, uint32_t index) {
  return palette && palette->count > 0 && index < static_cast<uint32_t>(palette->count);
}

// The entry's colour; black for an index at or beyond the count, or without a palette.
inline PaletteColor PaletteEntryColor(const Palette* palette, uint32_t index) {
  if (!PaletteHasEntry(palette, index)) return {0, 0, 0};
  const uint8_t* e = PaletteEntries(palette) + 3 * index;
  return {e[0], e[1], e[2]};
}

Palette* NewPalette(int32_t kind, int32_t count);
int32_t DisposePalette(Palette* palette);
int16_t GetPaletteKind(const Palette* palette);
int32_t PaletteFitsDepth(const Palette* palette, int32_t bitsPerPixel, int32_t planes);

// Mode 1 builds and attaches an inverse colour map for the palette's entries.
constexpr int32_t kInverseMapAttach = 1;
int32_t AttachInverseColorMap(Palette* palette, int32_t mode);
int32_t DetachInverseColorMap(Palette* palette);

// The index of the entry nearest to (r, g, b) through the palette's inverse map, attaching
// one first when there is none; 0 when no map can be had.
uint16_t NearestPaletteIndex(Palette* palette, int32_t r, int32_t g, int32_t b);
