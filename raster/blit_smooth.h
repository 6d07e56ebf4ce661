// The smoothing path of scaled copies: rows resampled horizontally by area averaging
// (narrower) or linear interpolation (as wide or wider), then combined vertically the same
// way, each finished row written through the span callback of the working format.
#pragma once

#include <cstdint>

#include "raster/blit_driver.h"

// working: grey, BGR or CMYK; callback writes a working-format row into the destination.
int32_t BlitSmooth(const GraphicsState* state, Pixmap* dst, const IntRect* dstRect, const Pixmap* src,
                   const IntRect* srcRect, int32_t flags, PixelKind working, SpanCallback callback);

// multiples[k] = k x outputWidth for k in 0..255.
void BuildMultiples(int32_t* multiples, int32_t n);
void BoxReduceRow8(const int32_t* multiples, uint8_t* output, int32_t outputWidth, const uint8_t* source,
                   int32_t sourceWidth);
void BoxReduceRow24(const int32_t* multiples, uint8_t* output, int32_t outputWidth, const uint8_t* source,
                    int32_t sourceWidth);
void BoxReduceRow32(const int32_t* multiples, uint8_t* output, int32_t outputWidth, const uint8_t* source,
                    int32_t sourceWidth);
void LinearRow8(uint8_t* output, int32_t outputWidth, const uint8_t* source, int32_t sourceWidth);
void LinearRow24(uint8_t* output, int32_t outputWidth, const uint8_t* source, int32_t sourceWidth);
void LinearRow32(uint8_t* output, int32_t outputWidth, const uint8_t* source, int32_t sourceWidth);
