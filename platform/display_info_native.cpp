/*
 * Reports a fixed 24-bit display without a palette, giving 2^24 colours.
 */
#include "platform/display_info.h"

uint32_t GetDisplayColorCount() { return DisplayColorCountFrom(24, 1, false, 0); }
