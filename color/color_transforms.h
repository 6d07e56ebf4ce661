// The 25 numbered colour transforms behind the row conversions: loading each once from the
// profile database or a table file, the engine and lookup-table methods, the statuses read
// from the database and the gamut warning.
#pragma once

#include <cstdint>

#include "color/color_settings.h"
#include "color/row_layout.h"
#include "platform/file_io.h"

struct ColorTableSpec;
struct ColorTransform;

// Set A uses the first id of a pair, set B the second.
enum ColorTransformId : int32_t {
  kTransformDisplay = 1,
  kTransformCorrectA = 2,
  kTransformSeparateA = 3,
  kTransformProofA = 4,
  kTransformProofViaCmykA = 5,
  kTransformCorrectPlainCmykA = 6,
  kTransformCmykToRgbA = 7,
  kTransformProofCmykA = 8,
  kTransformCorrectB = 9,
  kTransformSeparateB = 10,
  kTransformProofB = 11,
  kTransformProofViaCmykB = 12,
  kTransformCorrectPlainCmykB = 13,
  kTransformCmykToRgbB = 14,
  kTransformProofCmykB = 15,
  kTransformGamut = 16,
  kTransformProofPlainCmykA = 21,
  kTransformProofPlainCmykB = 22,
  kTransformProfileToRgb = 23,
  kTransformRgbToProfile = 24,
  kColorTransformCount = 25,
};

// A gamut value above this marks a colour that cannot be printed.
constexpr int32_t kGamutLimit = 104;

int32_t LoadColorTransform(int32_t id);
int32_t LoadColorTransformFile(uint32_t typeStringId, int32_t id);
// 0, or -2 when the engine cannot load the table that ColorTableSpec names.
int32_t InstallColorTransform(ColorTableSpec* spec, int32_t id);
// Extracts the database's table of the type string to the path in the table descriptor, then installs it:
// 0, the extraction's code, or -2.
int32_t ExtractAndInstallTable(FileHandle handle, uint32_t typeStringId, ColorTableSpec* spec, int32_t id);
// The loaded transform of the id, or null.
const ColorTransform* GetColorTransform(int32_t id);
// The type string of the id's table (0 for ids without one).
uint32_t ColorTransformType(int32_t id);

int32_t IsDisplayColorOn();
int32_t IsSeparationColorOn();
int32_t IsGamutWarningOn();
int32_t GetForcedColorSet();
int32_t GetActiveColorSet(const ColorSettings* settings);
// Set by the module's callers from the host's display settings.
void SetGamutWarning(int32_t on, uint8_t blue, uint8_t green, uint8_t red);
void SetForcedColorSet(int32_t set);

// Transform 16 over RGB rows into one byte per pixel (rows of width bytes); 0 when the
// transform is not available (nothing written).
int32_t GamutCheckRows(uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows);

// Rows through the id's transform from one layout to another; with gamut (RGB or CMYK
// sources), marked pixels get the gamut-warning colour. 0 when the transform is missing or
// of another shape.
int32_t TransformRowsOfLayout(int32_t id, const RowLayout& from, const RowLayout& to, uint8_t* dst, const uint8_t* src,
                              int32_t width, int32_t rows, int32_t gamut);

// The methods: through the engine, or through the own lookup tables (built on first use).
int32_t TransformRgbRowsByTable(int32_t id, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows,
                                int32_t gamut);
int32_t TransformRgbRowsToCmykByTable(int32_t id, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows);
int32_t TransformCmykRowsToRgbByTable(int32_t id, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows,
                                      int32_t gamut);
int32_t BuildLookupTables(int32_t id);
int32_t TransformRgbRowsByLookup(int32_t id, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows,
                                 int32_t gamut);
int32_t TransformCmykRowsByLookup(int32_t id, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows,
                                  int32_t gamut);
