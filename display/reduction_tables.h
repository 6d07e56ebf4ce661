// Reduction tables as a host builds them for its display (the module only reads them): the
// cube lookup block of the fixed 236-colour palette, ordered tables for 5-bit components and
// for cube levels, and an 8 x 8 dither matrix. The test host, the tools and the tests build
// them so; the header is self-contained so that a host can include it.
#pragma once

#include <cstdint>
#include <vector>

#include "display/render_params.h"
#include "raster/pixmap_record.h"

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

// The display palette of a display of that depth: mono, the sixteen colours or the fixed
// 236; 0 (none) above 8 bits.
inline int16_t DisplayPaletteKind(int32_t bits) {
  return bits == 1 ? PaletteMono : bits == 4 ? PaletteFixed16 : bits == 8 ? PaletteFixed236 : 0;
}

// The reduction record of a display of that depth with the user's mode and the table block
// it points to: the dither matrix word on 1-bit displays, the cube lookup block or, for the
// ordered dither, the cube-level ordered table on 8-bit ones, the 5-bit ordered table on 15-
// and 16-bit ones, no block on the others. It points into itself, so it stays where it is made.
struct DisplayReduction {
  CubeLookup cube{};
  std::vector<uint8_t> ordered;
  std::vector<uint8_t> matrixEntries;
  DitherMatrix matrix{};
  DitherMatrix* matrixWord = nullptr;
  ReductionMode record;

  DisplayReduction(int32_t bits, int32_t mode) : record{mode, nullptr} {
    if (bits == 1) {
      matrix = Bayer8Matrix(&matrixEntries);
      matrixWord = &matrix;
      record.tables = &matrixWord;
    } else if (bits == 8 && mode == ReduceOrdered) {
      ordered = OrderedTable(true);
      record.tables = ordered.data();
    } else if (bits == 8) {
      cube = FixedCube();
      record.tables = &cube;
    } else if (bits == 15 || bits == 16) {
      ordered = OrderedTable(false);
      record.tables = ordered.data();
    }
  }
  DisplayReduction(const DisplayReduction&) = delete;
  DisplayReduction& operator=(const DisplayReduction&) = delete;
};

}  // namespace tables
