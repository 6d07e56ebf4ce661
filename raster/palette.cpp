/*
 * Creates and frees palettes and manages the inverse colour map that each can own. The first
 * nearest-colour lookup attaches the map, later ones reuse it, and disposing of the palette drops
 * it before the block that points to it.
 */
#include "raster/palette.h"

#include "raster/global_block.h"
#include "raster/inverse_color_map.h"

Palette* NewPalette(int32_t kind, int32_t count) {
  if (kind < PaletteMono || kind > PaletteFixed16) return nullptr;
  int32_t entries = FixedPaletteCount(kind);
  if (entries == 0) {
    // The count is held in 16 bits: 40000 turns into -25536 here and is refused.
    entries = static_cast<int16_t>(count);
    if (entries < 1) return nullptr;
  }
  auto* palette = static_cast<Palette*>(AllocGlobalBlock(PaletteBlockBytes(entries)));
  if (!palette) return nullptr;
  *palette = Palette{static_cast<int16_t>(kind), static_cast<int16_t>(entries), 0, 0, nullptr};
  FillFixedPaletteEntries(palette);
  return palette;
}

int32_t DisposePalette(Palette* palette) {
  if (!palette) return 1;
  DetachInverseColorMap(palette);
  FreeGlobalBlock(palette);
  return 1;
}

int16_t GetPaletteKind(const Palette* palette) { return palette ? palette->kind : 0; }

int32_t PaletteFitsDepth(const Palette* palette, int32_t bitsPerPixel, int32_t planes) {
  if (!palette || planes != 1) return 0;
  int32_t count = palette->count;
  switch (bitsPerPixel) {
    case 1: return count >= 1 && count <= 2;
    case 4: return count >= 1 && count <= 16;
    case 8: return count >= 1 && count <= 256;
    // Other depths put no limit on the count, so a caller must check the depth itself.
    default: return 1;
  }
}

int32_t AttachInverseColorMap(Palette* palette, int32_t mode) {
  if (!palette || mode != kInverseMapAttach) return 0;
  // The new map is built before the old one goes, so a failure leaves the present map attached.
  InverseColorMap* map = NewInverseColorMap5(palette->count);
  if (!map) return 0;
  DetachInverseColorMap(palette);
  palette->inverseMap = map;
  palette->mapFlag = 1;
  return 1;
}

int32_t DetachInverseColorMap(Palette* palette) {
  if (!palette) return 0;
  // Only a map marked by AttachInverseColorMap is disposed of; clearing both fields makes a second
  // detach harmless.
  if (palette->mapFlag == 1) DisposeInverseColorMap(palette->inverseMap);
  palette->inverseMap = nullptr;
  palette->mapFlag = 0;
  return 1;
}

uint16_t NearestPaletteIndex(Palette* palette, int32_t r, int32_t g, int32_t b) {
  if (!palette) return 0;
  if (!palette->inverseMap && !AttachInverseColorMap(palette, kInverseMapAttach)) return 0;
  // Components wrap and are not clamped: 300 is looked up as 44.
  return LookupInverseColorMap(palette->inverseMap, r & 0xFF, g & 0xFF, b & 0xFF, PaletteEntries(palette));
}
