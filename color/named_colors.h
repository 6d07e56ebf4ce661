// The named-colour list: colours 0..999 by number.
#pragma once

#include <cstdint>

struct ColorValue;

// out receives the colour of that number, or black RGB when the number has no entry.
void GetNamedColor(int32_t number, ColorValue* out);
// dst becomes the named colour nearest to the RGB source (tint 100, marker 3).
ColorValue* FindNearestNamedColor(ColorValue* dst, const ColorValue* rgbSrc);
