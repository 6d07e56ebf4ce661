// Reduction tables as a host builds them for its display (the module only reads them): the
// cube lookup block of the fixed 236-colour palette, ordered tables for 5-bit components and
// for cube levels, and an 8 x 8 dither matrix. The tools and the tests build them so.
#pragma once

#include <cstdint>
#include <vector>

#include "display/render_params.h"
#include "raster/palette.h"

namespace tables {

constexpr int kBayer8[64] = {0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
                             6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
                             49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};

inline CubeLookup FixedCube() {
  CubeLookup cube{};
  for (int v = 0; v < 256; ++v) {
    const int level = (v + 25) / 51;
    cube.red[v] = static_cast<uint8_t>(36 * level);
    cube.green[v] = static_cast<uint8_t>(6 * level);
    cube.blue[v] = static_cast<uint8_t>(level);
    cube.grey[v] = GetFixedPaletteIndex(v, v, v);
  }
  return cube;
}

// cube: levels 0..5; else components with the low three bits cleared.
inline std::vector<uint8_t> OrderedTable(bool cube) {
  std::vector<uint8_t> t(kOrderedTableBytes);
  for (int py = 0; py < 8; ++py)
    for (int px = 0; px < 8; ++px)
      for (int c = 0; c < 256; ++c) {
        const int d = kBayer8[py * 8 + px];
        int out;
        if (cube) {
          out = (c * 5 + d * 255 / 64) / 255;
          if (out > 5) out = 5;
        } else {
          out = c + d / 8;
          if (out > 255) out = 255;
          out &= 0xF8;
        }
        t[py * 2048 + px * 256 + c] = static_cast<uint8_t>(out);
      }
  return t;
}

// The 8 x 8 screen as a dither matrix of 64 levels.
inline DitherMatrix Bayer8Matrix(std::vector<uint8_t>* entries) {
  entries->assign(kBayer8, kBayer8 + 64);
  return DitherMatrix{8, 64, entries->data()};
}

}  // namespace tables
