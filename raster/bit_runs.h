// Copies and fills of runs of 1-bit pixels; mask rows hold one byte per pixel, and only
// whether a mask byte is 0 counts.
#pragma once

#include <cstdint>

// Copies count bits, keeping the destination's other bits. Returns 1.
int32_t CopyBitRun(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t srcBit, int32_t count);
void CopyBitRunMasked(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t srcBit, const uint8_t* mask,
                      int32_t count);
void CopyBitRunTwoMasks(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t srcBit, const uint8_t* mask1,
                        const uint8_t* mask2, int32_t count);

// Sets (set not 0) or clears count bits from startBit.
void FillBitRun(uint8_t* dst, int32_t startBit, int32_t count, int32_t set);
void FillBitRunMasked(uint8_t* dst, int32_t startBit, const uint8_t* mask, int32_t count, int32_t set);
void FillBitRunTwoMasks(uint8_t* dst, int32_t startBit, const uint8_t* mask1, const uint8_t* mask2, int32_t count,
                        int32_t set);
// The same fills, done only when the low byte of opacity is not 0: opacity gates a 1-bit fill.
void FillBitRunOpacity(uint8_t* dst, int32_t startBit, int32_t opacity, int32_t count, int32_t set);
void FillBitRunMaskedOpacity(uint8_t* dst, int32_t startBit, const uint8_t* mask, int32_t opacity, int32_t count,
                             int32_t set);
void FillBitRunTwoMasksOpacity(uint8_t* dst, int32_t startBit, const uint8_t* mask1, const uint8_t* mask2,
                               int32_t opacity, int32_t count, int32_t set);
