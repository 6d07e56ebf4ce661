#include "raster/palette.h"

#include <algorithm>

#include "raster/global_block.h"
#include "raster/inverse_color_map.h"

namespace {

void SetEntry(Palette* palette, int32_t index, int32_t r, int32_t g, int32_t b) {
  uint8_t* e = PaletteEntries(palette) + 3 * index;
  e[0] = static_cast<uint8_t>(b);
  e[1] = static_cast<uint8_t>(g);
  e[2] = static_cast<uint8_t>(r);
}

void FillFixedEntries(Palette* palette) {
  switch (palette->kind) {
    case PaletteMono:
      SetEntry(palette, 0, 0, 0, 0);
      SetEntry(palette, 1, 255, 255, 255);
      break;
    case PaletteGrey256:
      for (int32_t i = 0; i < 256; ++i) SetEntry(palette, i, i, i, i);
      break;
    case PaletteFixed236:
      for (int32_t r = 0; r < 6; ++r)
        for (int32_t g = 0; g < 6; ++g)
          for (int32_t b = 0; b < 6; ++b) SetEntry(palette, 36 * r + 6 * g + b, 51 * r, 51 * g, 51 * b);
      for (int32_t k = 0; k < 20; ++k) SetEntry(palette, 216 + k, 255 * k / 19, 255 * k / 19, 255 * k / 19);
      break;
    case PaletteFixed16:
      for (int32_t i = 0; i < 16; ++i) {
        int32_t level = i < 8 ? 128 : 255;
        SetEntry(palette, i, (i & 1) ? level : 0, (i & 2) ? level : 0, (i & 4) ? level : 0);
      }
      SetEntry(palette, 8, 192, 192, 192);
      break;
    default: break;
  }
}

int32_t FixedCount(int32_t kind) {
  switch (kind) {
    case PaletteMono: return 2;
    case PaletteGrey256: return 256;
    case PaletteFixed236: return 236;
    case PaletteFixed16: return 16;
    default: return 0;
  }
}

}  // namespace

Palette* NewPalette(int32_t kind, int32_t count) {
  if (kind < PaletteMono || kind > PaletteFixed16) return nullptr;
  int32_t entries = FixedCount(kind);
  if (entries == 0) {
    entries = static_cast<int16_t>(count);
    if (entries < 1) return nullptr;
  }
  auto* palette = static_cast<Palette*>(AllocGlobalBlock(sizeof(Palette) + 3 * entries + 1));
  if (!palette) return nullptr;
  *palette = Palette{static_cast<int16_t>(kind), static_cast<int16_t>(entries), 0, 0, nullptr};
  FillFixedEntries(palette);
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
    default: return 1;
  }
}

int32_t AttachInverseColorMap(Palette* palette, int32_t mode) {
  if (!palette || mode != kInverseMapAttach) return 0;
  InverseColorMap* map = NewInverseColorMap5(palette->count);
  if (!map) return 0;
  DetachInverseColorMap(palette);
  palette->inverseMap = map;
  palette->mapFlag = 1;
  return 1;
}

int32_t DetachInverseColorMap(Palette* palette) {
  if (!palette) return 0;
  if (palette->mapFlag == 1) DisposeInverseColorMap(palette->inverseMap);
  palette->inverseMap = nullptr;
  palette->mapFlag = 0;
  return 1;
}

uint16_t NearestPaletteIndex(Palette* palette, int32_t r, int32_t g, int32_t b) {
  if (!palette) return 0;
  if (!palette->inverseMap && !AttachInverseColorMap(palette, kInverseMapAttach)) return 0;
  return LookupInverseColorMap(palette->inverseMap, r & 0xFF, g & 0xFF, b & 0xFF, PaletteEntries(palette));
}

uint8_t GetFixedPaletteIndex(int32_t r, int32_t g, int32_t b) {
  if (r == g && g == b) {
    if (r <= 0) return 0;
    if (r >= 255) return 215;
    int32_t d = 5 * r + 33;
    return static_cast<uint8_t>(d >= 1275 ? 215 : 216 + d / 67);
  }
  auto level = [](int32_t c) { return static_cast<int32_t>(std::clamp<int64_t>(int64_t{c} + 25, 0, 255) / 51); };
  return static_cast<uint8_t>(36 * level(r) + 6 * level(g) + level(b));
}
