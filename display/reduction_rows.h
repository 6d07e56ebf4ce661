// What the reduction members share: the row loop with its progress tick, the per-call
// colour tables of indexed sources, and the packers of 4-bit and 1-bit rows.
#pragma once

#include <cstdint>

#include "display/reduction.h"
#include "raster/palette.h"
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

// A palette's colours for all 256 index values; black beyond its entries.
struct ColorTable {
  uint8_t b[256], g[256], r[256];
  explicit ColorTable(const Palette* palette) {
    for (uint32_t i = 0; i < 256; ++i) {
      const PaletteColor c = PaletteEntryColor(palette, i);
      b[i] = c.b;
      g[i] = c.g;
      r[i] = c.r;
    }
  }
};

// The low three bits of a screen position, also of a negative one.
inline uint32_t Low3(int32_t v) { return static_cast<uint32_t>(v) & 7u; }

// Writes 4-bit codes: the first pixel of a pair into the high nibble, keeping the other.
inline void PutNibble(uint8_t* row, int32_t x, uint32_t code) {
  uint8_t& byte = row[x >> 1];
  byte =
      (x & 1) ? static_cast<uint8_t>((byte & 0xF0) | (code & 15)) : static_cast<uint8_t>((byte & 0x0F) | (code << 4));
}

// Collects bits from the top bit down and stores whole bytes; a row that ends inside a
// byte keeps that byte's bits beyond the row.
class BitPacker {
 public:
  explicit BitPacker(uint8_t* row) : row_(row) {}
  void Put(bool white) {
    bits_ = static_cast<uint8_t>((bits_ << 1) | (white ? 1 : 0));
    if (++count_ == 8) {
      *row_++ = bits_;
      count_ = 0;
      bits_ = 0;
    }
  }
  void Finish() {
    if (count_ == 0) return;
    const int shift = 8 - count_;
    const uint8_t keep = static_cast<uint8_t>((1u << shift) - 1);
    *row_ = static_cast<uint8_t>((*row_ & keep) | (bits_ << shift));
  }

 private:
  uint8_t* row_;
  uint8_t bits_ = 0;
  int count_ = 0;
};

// The host's cube lookup block when it fits the display palette, else null.
inline const CubeLookup* CubeOf(const ReductionMode* mode, const Palette* dstPalette) {
  return mode && CubeLookupFits(mode->tables, dstPalette) ? static_cast<const CubeLookup*>(mode->tables) : nullptr;
}

}  // namespace reduction

// The parameter list of every member, as ReductionCallback has it.
#define REDUCTION_ARGS                                                                                     \
  const GraphicsState *state, const ReductionMode *mode, int16_t *errorRow, int32_t width, int32_t height, \
      uint8_t *dst, int32_t dstRowBytes, Palette *dstPalette, int32_t dstBitOffset, const uint8_t *src,    \
      int32_t srcRowBytes, const Palette *srcPalette, int32_t xOrigin, int32_t yOrigin
