// The pieces of the selection-to-height-field stage that tests reach directly.
#pragma once

#include <cstdint>

#include "filter/effects/fixed_point.h"

// Profile tables: entry i is the height at distance i pixels, entry 0 is 0xFFFC.
// Each returns the number of entries used (the profile length L).
int32_t GaussianProfile(Fixed* table, Fixed w, int32_t n);  // w in 16.16; L at most n
int32_t LinearProfile(Fixed* table, int32_t w);             // fills w entries
int32_t FourthPowerProfile(Fixed* table, int32_t w);        // fills w entries

// Normalised gaussian blur taps for softness s (16.16); returns K, the taps used
// (the centre and K - 1 to each side), at most n.
int32_t BlurKernel(Fixed* kernel, Fixed s, int32_t n);
