/*
 * Turns display capabilities into a colour count: 4 planes of 1 bit without a palette give 2^4 =
 * 16.
 */
#include "platform/display_info.h"

uint32_t DisplayColorCountFrom(int32_t bitsPerPixel, int32_t planes, bool hasPalette, int32_t paletteSize) {
  int64_t bits = static_cast<int64_t>(bitsPerPixel) * planes;
  if (bits < 15 && hasPalette) return paletteSize > 0 ? static_cast<uint32_t>(paletteSize) : 0;
  if (bits > 24) bits = 24;
  if (bits < 0) bits = 0;
  return 1u << bits;
}
