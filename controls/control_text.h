// Numbers in the controls' number boxes.
#pragma once

#include <cstddef>
#include <cstdint>

// Leading white space, an optional sign, then decimal digits up to the first other
// character; no digits read as 0. Accumulates in 64 bits and saturates, so a box full of
// digits cannot wrap.
int64_t ParseControlInteger(const char* text);
// Decimal text of value into out (at least 12 bytes for any int32).
void FormatControlInteger(int32_t value, char* out, size_t capacity);

// Width of a number box for the texts of min and max: the wider text plus the whole max
// text when it has one character, else half of one of its characters.
int32_t NumberBoxWidth(int32_t minTextWidth, int32_t maxTextWidth, int32_t maxTextLength);
