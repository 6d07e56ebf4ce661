// What the reduction members share: the row loop with its progress tick, the sources'
// pixel readers, and the packer of 4-bit rows.
#pragma once

#include <cstdint>

#include "display/reduction.h"
#include "raster/palette.h"
#include "raster/pixel_traits.h"
#include "raster/progress.h"

namespace reduction {

// Runs row(k) for k = 0 .. height - 1, ticking the progress counter before each row.
template <class Row>
int32_t ForEachRow(const GraphicsState* state, int32_t height, Row&& row) {
  if (height <= 0) return 1;
  ProgressCounter counter;
  InitProgressCounter(&counter, state, height);
  for (int32_t k = 0; k < height; ++k) {
    if (!TickProgressCounter(&counter)) return 0;
    row(k);
  }
  return 1;
}

// The members' sources are raster's pixel readers, pointed at each row in turn.
template <class Pixels>
inline Pixels OnRow(Pixels pixels, const uint8_t* row) {
  pixels.row = row;
  return pixels;
}
inline PixelSource<PixelKind::Bgr> BgrPixels() { return {nullptr, PixelArg{}}; }
inline PixelSource<PixelKind::Grey> GreyPixels() { return {nullptr, PixelArg{}}; }
inline IndexedTableSource IndexedPixels(const PaletteColors& colors) { return {nullptr, &colors}; }

// The low three bits of a screen position, also of a negative one.
inline uint32_t Low3(int32_t v) { return static_cast<uint32_t>(v) & 7u; }

// Writes 4-bit codes: the first pixel of a pair into the high nibble, keeping the other.
inline void PutNibble(uint8_t* row, int32_t x, uint32_t code) {
  uint8_t& byte = row[x >> 1];
  byte =
      (x & 1) ? static_cast<uint8_t>((byte & 0xF0) | (code & 15)) : static_cast<uint8_t>((byte & 0x0F) | (code << 4));
}

// The host's cube lookup block when it fits the display palette, else null.
inline const CubeLookup* CubeOf(const ReductionMode* mode, const Palette* dstPalette) {
  return mode && CubeLookupFits(mode->tables, dstPalette) ? static_cast<const CubeLookup*>(mode->tables) : nullptr;
}

}  // namespace reduction
