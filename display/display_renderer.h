// The per-draw record of the drawing code: the images a tile passes through on its way to
// the display, the chosen tile drawer and reduction callback, and the DIB header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/dib_colors.h"
#include "display/reduction.h"
#include "display/render_params.h"

struct Pixmap;
struct TileLayout;
struct TileJob;
struct DisplayRenderer;

typedef int32_t (*TileDrawer)(DisplayRenderer* renderer, const TileLayout* layout, const TileJob* job);

struct DisplayRenderer {
  const RenderParams* renderParams;
  Pixmap* unpackImage;   // 4-bit indexed images widened to a byte a pixel
  Pixmap* convertImage;  // the tile converted from the image
  Pixmap* workImage;     // a second view of the converted pixels, or the second stage's source
  Pixmap* dibImage;      // what goes to the display
  int32_t clearErrorRow;
  int16_t* errorRow;
  int32_t errorRowBytes;
  ReductionCallback reductionCallback;
  TileDrawer tileDrawer;
  DibHeader* dibHeader;
  int32_t convertAtViewSize;  // convertImage is of the view tile size, else of the image tile size
  uint32_t* wideBits;         // on 24 and 32-bit displays, a BGR dibImage's pixels widened to 32 bits
  DibHeader* wideHeader;      // the 32-bit header of wideBits
  // On 24 and 32-bit displays the tiles put unscaled gather, widened to 32 bits, in a band of
  // whole rows of the visible part, top row first, which goes to the display in one call.
  uint32_t* bandBits;
  DibHeader* bandHeader;
  int32_t bandLeft, bandWidth, bandCapacityRows;
  int32_t bandTop, bandRows;  // window y of the first row held, and how many rows are held
  void* bandDc;
  uint32_t bandRop;
  // For BGR tiles that the engine scales straight into the band, kept for the last tile
  // size: per view column the byte offset of its source pixel in the source row, per image
  // row the number of view rows it fills (-1 in columnsFor / rowsFor: not made yet).
  int32_t* columnOffsets;
  int32_t* rowRepeats;
  uint32_t* sourceRow;  // a source row of the tile widened, for whole-number magnification
  int32_t columnCapacity, rowCapacity, sourceCapacity;
  int32_t columnsFor[2], rowsFor[2];  // image and view width, image and view height
};

struct GraphicsState;
struct IntPoint;
struct IntRect;
struct ViewGeometry;

// One tile of a draw: window and image places (the smallest y of each) and sizes.
struct TileJob {
  int32_t viewX, viewY, imageX, imageY;
  int32_t viewW, viewH, imageW, imageH;
  void* dc;
  const RenderParams* renderParams;
  const Pixmap* pixmap;
  uint32_t rop;
};

// Draws the pixmap into the window area (x, y, width, height) through the geometry made for
// this state and pixmap; origin (or (0, 0)) is subtracted from image coordinates. 1 on
// success, 0 when a tile could not be drawn or the renderer could not be made.
int32_t DrawPixmapInWindow(const RenderParams* renderParams, const GraphicsState* state, void* dc, int32_t x, int32_t y,
                           int32_t width, int32_t height, const Pixmap* pixmap, const ViewGeometry* geometry,
                           const IntPoint* origin);
void FillViewBackground(const RenderParams* renderParams, void* dc, const IntRect* area, const IntRect* visible,
                        int32_t hasVisible);
DisplayRenderer* NewDisplayRenderer(const RenderParams* renderParams, const ViewGeometry* geometry,
                                    const TileLayout* layout, const Pixmap* pixmap);
void DisposeDisplayRenderer(DisplayRenderer* renderer);
// On 24 and 32-bit displays, the 32-bit copy of a BGR dibImage and its header. When they
// cannot be made, the renderer keeps none of the wide, band and scale-table blocks.
void SetUpWideDib(DisplayRenderer* renderer, const RenderParams* renderParams, int32_t viewTileW, int32_t viewTileH);
uint32_t TransferModeToRop(const GraphicsState* state);

// Widens the 4-bit pixels of src's rectangle to one byte a pixel at (0, 0) of dst.
void UnpackNibbleRect(Pixmap* dst, const Pixmap* src, const IntRect* rect);

int32_t DrawTileDirect(DisplayRenderer* renderer, const TileLayout* layout, const TileJob* job);
int32_t DrawTileScaled(DisplayRenderer* renderer, const TileLayout* layout, const TileJob* job);
int32_t DrawTileTwoStage(DisplayRenderer* renderer, const TileLayout* layout, const TileJob* job);
int32_t DrawTileToPalette(DisplayRenderer* renderer, const TileLayout* layout, const TileJob* job);
int32_t DrawTileMono(DisplayRenderer* renderer, const TileLayout* layout, const TileJob* job);
