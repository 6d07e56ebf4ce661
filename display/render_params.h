// The display settings a host hands in with its preview image, and the colour-reduction
// records they point to. Only read by the module; offsets are binding.
#pragma once

#include <cstddef>
#include <cstdint>

struct ColorSettings;
struct Palette;

// Reduction methods; any other value acts as ReduceDefault.
enum ReductionModeKind : int32_t {
  ReduceDefault = 0,
  ReduceImagePalette = 1,  // the device colour table keeps the image's palette
  ReduceDiffuse = 2,
  ReduceOrdered = 3,
  ReduceHalftone = 6,  // the dither matrix on 1-bit displays
};

struct ReductionMode {
  int32_t mode;
  void* tables;  // the chosen method's table block, or null
};
static_assert(sizeof(ReductionMode) == 8 && offsetof(ReductionMode, tables) == 4);

// The cube lookup block of an 8-bit display showing the fixed 236-colour palette: the
// index of (r, g, b) is red[r] + green[g] + blue[b], of grey v grey[v].
struct CubeLookup {
  uint8_t red[256];
  uint8_t green[256];
  uint8_t blue[256];
  uint8_t grey[256];
};
static_assert(sizeof(CubeLookup) == 1024);

// The ordered table: 8 x 8 screen positions of 256 component values each.
constexpr int32_t kOrderedTableBytes = 8 * 8 * 256;

// Reached through the first word of the table block on 1-bit displays.
struct DitherMatrix {
  int32_t size;      // side n, a power of two
  int32_t levels;    // grey levels the entries stand for, not 0
  uint8_t* entries;  // n x n bytes, row by row
};
static_assert(sizeof(DitherMatrix) == 12 && offsetof(DitherMatrix, entries) == 8);

struct RenderParams {
  uint8_t notRead[24];
  int32_t displayBits;  // 1, 4, 8, 15, 16, 24 or 32
  int32_t notRead28;
  int32_t greyTint;  // 1 blue .. 6 yellow, else neutral
  Palette* displayPalette;
  void* paletteHandle;  // HPALETTE selected while drawing
  int32_t scaleUpInEngine;
  int32_t scaleDownInEngine;
  ColorSettings* colorSettings;  // null: no colour correction
  uint8_t background[3];         // blue, green, red
  uint8_t notRead59;
  ReductionMode* reductionMode;  // null counts as mode 0
};
static_assert(offsetof(RenderParams, displayBits) == 24 && offsetof(RenderParams, greyTint) == 32);
static_assert(offsetof(RenderParams, displayPalette) == 36 && offsetof(RenderParams, paletteHandle) == 40);
static_assert(offsetof(RenderParams, scaleUpInEngine) == 44 && offsetof(RenderParams, scaleDownInEngine) == 48);
static_assert(offsetof(RenderParams, colorSettings) == 52 && offsetof(RenderParams, background) == 56);
static_assert(offsetof(RenderParams, reductionMode) == 60 && sizeof(RenderParams) == 64);

// The mode of a reduction record, 0 for none.
inline int32_t GetReductionModeKind(const ReductionMode* mode) { return mode ? mode->mode : ReduceDefault; }
