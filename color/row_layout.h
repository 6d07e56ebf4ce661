// How colour rows of a kind lie in memory: channels, bytes of a row, and the byte of each
// channel in the order the table engine takes them (RGB rows hold B, G, R: R is byte 2).
#pragma once

#include <cstdint>

// Bytes of one RGB row of width pixels.
inline int32_t RgbRowBytes(int32_t width) { return (3 * width + 3) & ~3; }
inline int32_t CmykRowBytes(int32_t width) { return 4 * width; }
inline int32_t PlaneRowBytes(int32_t width) { return width; }

struct RowLayout {
  int32_t channels;
  int32_t (*rowBytes)(int32_t width);
  uint8_t order[4];
};
inline constexpr RowLayout kRgbRowLayout = {3, RgbRowBytes, {2, 1, 0, 0}};    // B, G, R bytes, rows padded to 4 bytes
inline constexpr RowLayout kCmykRowLayout = {4, CmykRowBytes, {0, 1, 2, 3}};  // C, M, Y, K bytes, rows unpadded
// Lightness and the two axes, padded like RGB.
inline constexpr RowLayout kProfileRowLayout = {3, RgbRowBytes, {0, 1, 2, 0}};
inline constexpr RowLayout kGamutRowLayout = {1, PlaneRowBytes, {0, 0, 0, 0}};  // one byte a pixel
