// The screen's colour count, which decides whether the controls draw their 3D look.
#pragma once

#include <cstdint>

// Colours the screen shows (0 when it cannot be asked). The native tree has no screen and
// answers as a true-colour display would.
uint32_t GetDisplayColorCount();

// Colours a screen shows: palette size below 15 bits with a palette, else 2^min(bits, 24).
uint32_t DisplayColorCountFrom(int32_t bitsPerPixel, int32_t planes, bool hasPalette, int32_t paletteSize);
