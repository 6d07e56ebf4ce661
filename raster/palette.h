// Palettes of indexed pixmaps: a 12-byte header, then count entries of B, G, R bytes and
// one spare byte, in one block. The four fixed palettes are built by NewPalette.
#pragma once

#include <cstdint>

struct InverseColorMap;

enum PaletteKind : int16_t {
  PaletteMono = 1,      // 0 black, 1 white
  PaletteCustom2 = 2,   // the caller's count, entries left to the caller
  PaletteGrey256 = 3,   // entry i = grey i
  PaletteCustom4 = 4,   // as kind 2
  PaletteFixed236 = 5,  // 6 x 6 x 6 cube in steps of 51, then 20 greys; indexed arithmetically
  PaletteFixed16 = 6,   // the 16 colours at levels 128 and 255, entry 8 light grey
};

struct Palette {
  int16_t kind;
  int16_t count;
  int16_t mapFlag;  // 1 when inverseMap is attached and owned
  int16_t unused;
  InverseColorMap* inverseMap;
};
static_assert(sizeof(Palette) == 12, "the entries follow a 12-byte header");

inline uint8_t* PaletteEntries(Palette* palette) { return reinterpret_cast<uint8_t*>(palette + 1); }
inline const uint8_t* PaletteEntries(const Palette* palette) { return reinterpret_cast<const uint8_t*>(palette + 1); }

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
// The index of (r, g, b) in the fixed 236-colour palette.
uint8_t GetFixedPaletteIndex(int32_t r, int32_t g, int32_t b);
