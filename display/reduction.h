// Colour reduction of display tiles: the callback interface, its selection from the display
// and the source, and the members (error diffusion in four families, ordered dither,
// halftone screen, dither matrix, nearest colour).
#pragma once

#include <cstdint>

#include "display/render_params.h"

struct DisplayRenderer;
struct GraphicsState;
struct Palette;

// The parameter list of every member: the member type, the callback and the definitions
// are made of it.
#define RELIEVO_REDUCTION_PARAMS                                                                           \
  const GraphicsState *state, const ReductionMode *mode, int16_t *errorRow, int32_t width, int32_t height, \
      uint8_t *dst, int32_t dstRowBytes, Palette *dstPalette, int32_t dstBitOffset, const uint8_t *src,    \
      int32_t srcRowBytes, const Palette *srcPalette, int32_t xOrigin, int32_t yOrigin
// Reduces height stored rows of width pixels from src into dst. Stored row k lies at window
// y = yOrigin - k; every row's first pixel at window x = xOrigin. Returns 1 when all rows
// were done, 0 on a progress stop or when the callback gave up before its first row.
typedef int32_t ReductionMember(RELIEVO_REDUCTION_PARAMS);
typedef ReductionMember* ReductionCallback;

// Error-row entries a renderer allots for tile images of width w; a callback uses 3w + 4.
inline int32_t ErrorRowEntries(int32_t width) { return 3 * width + 12; }

// Chooses the renderer's reduction callback (or none) for rows of sourceType (PixelBgr24,
// PixelGrey8 or PixelIndexed) and sets its clear-error-row flag for the diffusion members.
void SelectReductionCallback(DisplayRenderer* renderer, uint32_t sourceType, const Palette* sourcePalette);
// The same choice without a renderer: the callback, and whether the error row is cleared
// before each call.
ReductionCallback ChooseReductionCallback(const RenderParams* params, uint32_t sourceType, const Palette* sourcePalette,
                                          bool* clearErrorRow);

// The sixteen-colour code of (r, g, b): bit 0 red, 1 green, 2 blue, 3 bright, repeated in
// the high nibble.
uint8_t GetSixteenColorCode(int32_t r, int32_t g, int32_t b);

// clang-format off
#define RELIEVO_REDUCTION_MEMBERS(X)                                                                     \
  X(DiffuseBgrToHighColor) X(DiffuseGreyToHighColor)                                                     \
  X(DiffuseBgrToCube) X(DiffuseIndexedToCube) X(DiffuseGreyToCube)                                       \
  X(DiffuseBgrTo4) X(DiffuseGreyTo4) X(DiffuseIndexedTo4)                                                \
  X(DiffuseBgrToMono) X(DiffuseIndexedToMono) X(DiffuseGreyToMono)                                       \
  X(DiffuseBgrToPalette) X(DiffuseGreyToPalette) X(DiffuseIndexedToPalette)                              \
  X(OrderBgrToHighColor) X(OrderGreyToHighColor)                                                         \
  X(OrderBgrToCube) X(OrderGreyToCube) X(OrderIndexedToCube)                                             \
  X(HalftoneBgrTo4) X(HalftoneGreyTo4) X(HalftoneIndexedTo4)                                             \
  X(HalftoneBgrTo8) X(HalftoneGreyTo8) X(HalftoneIndexedTo8)                                             \
  X(NearestBgrToCube) X(NearestGreyToCube) X(NearestIndexedToCube)                                       \
  X(NearestBgrTo4) X(NearestIndexedTo4) X(NearestGreyTo4)                                                \
  X(MatrixBgrToMono) X(MatrixIndexedToMono) X(MatrixGreyToMono)
// clang-format on

#define RELIEVO_DECLARE_REDUCTION(name) ReductionMember name;
RELIEVO_REDUCTION_MEMBERS(RELIEVO_DECLARE_REDUCTION)
#undef RELIEVO_DECLARE_REDUCTION

// The serpentine routines behind the family D members, with the display palette's map.
struct InverseColorMap;
int32_t SerpentineBgrToPalette(const GraphicsState* state, int16_t* errorRow, int32_t width, int32_t height,
                               uint8_t* dst, int32_t dstRowBytes, const Palette* dstPalette, InverseColorMap* map,
                               const uint8_t* src, int32_t srcRowBytes);
int32_t SerpentineGreyToPalette(const GraphicsState* state, int16_t* errorRow, int32_t width, int32_t height,
                                uint8_t* dst, int32_t dstRowBytes, const Palette* dstPalette, InverseColorMap* map,
                                const uint8_t* src, int32_t srcRowBytes);
int32_t SerpentineIndexedToPalette(const GraphicsState* state, int16_t* errorRow, int32_t width, int32_t height,
                                   uint8_t* dst, int32_t dstRowBytes, const Palette* dstPalette, InverseColorMap* map,
                                   const uint8_t* src, int32_t srcRowBytes, const Palette* srcPalette);

// What the members ask of the host's tables before they read them. A member whose tables
// fail these gives up (0, nothing written) and the selection takes the default instead.
bool CubeLookupFits(const void* tables, const Palette* displayPalette);
bool DitherMatrixUsable(const void* tables);
// A display palette that a table of the display may index: 1 to 256 entries.
bool DisplayPaletteUsable(const Palette* palette);
