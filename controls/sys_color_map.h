// One entry of the recolouring map handed to LoadSysColorBitmap.
#pragma once

#include <cstdint>

struct SysColorMapEntry {
  uint32_t from;         // colour-table entry to replace (blue in the low byte, then green, red, 0)
  uint32_t to;           // filled by the loader from the system colour, same byte order
  uint32_t systemColor;  // GetSysColor index
};
static_assert(sizeof(SysColorMapEntry) == 12);
