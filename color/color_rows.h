// Row colour conversion: RGB rows (B, G, R per pixel, each row padded to 4 bytes) to CMYK
// rows (C, M, Y, K ink amounts, unpadded) and back, display correction and proofing.
// Each row function takes (settings or null, dst, src, width, rows) and returns 1 when the
// requested conversion was done, 0 when the rows were copied or converted by the plain
// formula instead (a method of 0, no conversion, counts as done). dst may be src for the
// RGB to RGB functions; for CMYK to RGB dst may trail src in the same block.
#pragma once

#include <cstdint>

#include "color/color_settings.h"
#include "color/row_layout.h"

int32_t CorrectDisplayRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                              int32_t rows);
int32_t CorrectRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows);
int32_t ProofRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows);
int32_t ProofRgbRowsViaCmyk(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                            int32_t rows);
int32_t ConvertRgbRowsToCmyk(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                             int32_t rows);
int32_t ConvertCmykRowsToRgb(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                             int32_t rows);
int32_t ProofCmykRowsToRgb(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                           int32_t rows);
// RGB rows made by the plain CMYK formula, corrected or proofed.
int32_t CorrectPlainCmykRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                                int32_t rows);
int32_t ProofPlainCmykRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width,
                              int32_t rows);

// Profile-space rows hold lightness (0..255) and the two axes as signed bytes, 3 bytes a
// pixel, padded like RGB rows. 0 when the transform is not available (nothing written).
int32_t ProfileToRgbRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows);
int32_t RgbToProfileRows(const ColorSettings* settings, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows);

// 1 when the profile database converts between RGB and CMYK directly.
int32_t HasDirectSeparation();

// The plain formulas (source first).
void PlainRgbRowsToCmyk(const uint8_t* src, uint8_t* dst, int32_t width, int32_t rows);
void PlainCmykRowsToRgb(const uint8_t* src, uint8_t* dst, int32_t width, int32_t rows);
