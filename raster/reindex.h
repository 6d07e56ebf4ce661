// The destination palette's index of a colour: computed for the fixed 236-colour palette,
// else the nearest entry through the palette's inverse map (attached on first use). Runs
// of one colour are looked up once.
#pragma once

#include <cstdint>

#include "raster/palette.h"

class ReIndexer {
 public:
  explicit ReIndexer(Palette* palette) : palette_(palette), fixed_(GetPaletteKind(palette) == PaletteFixed236) {}
  uint8_t operator()(int32_t r, int32_t g, int32_t b) {
    uint32_t key = static_cast<uint32_t>(r & 0xFF) << 16 | static_cast<uint32_t>(g & 0xFF) << 8 |
                   static_cast<uint32_t>(b & 0xFF);
    if (key != last_) {
      last_ = key;
      index_ = fixed_ ? GetFixedPaletteIndex(r, g, b) : static_cast<uint8_t>(NearestPaletteIndex(palette_, r, g, b));
    }
    return index_;
  }

 private:
  Palette* palette_;
  bool fixed_;
  uint32_t last_ = 0xFFFFFFFFu;
  uint8_t index_ = 0;
};
