// Flipping a rectangle of a pixmap in place, top to bottom or left to right; the state
// only supplies the progress callback. 1 when done; 0 for an unsupported pixel type or
// depth, a rectangle outside the pixmap, or a stop asked by the progress callback.
#pragma once

#include <cstdint>

#include "raster/int_rect.h"

struct GraphicsState;
struct Pixmap;

int32_t FlipVertical(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
int32_t FlipHorizontal(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);

// The members by depth: 1-bit (mono and 1-bit indexed), 4-bit indexed, 8-bit (grey and
// 8-bit indexed), BGR and CMYK.
int32_t FlipVerticalMono(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
int32_t FlipVerticalNibble(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
int32_t FlipVerticalByte(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
int32_t FlipVerticalBgr(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
int32_t FlipVerticalCmyk(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
int32_t FlipHorizontalMono(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
int32_t FlipHorizontalNibble(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
int32_t FlipHorizontalByte(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
int32_t FlipHorizontalBgr(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
int32_t FlipHorizontalCmyk(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect);
