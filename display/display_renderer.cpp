// Drawing a pixmap into a window tile by tile: each tile is converted into display-ready
// pixels (colour-corrected, reduced to the display's colours, scaled by the engine where
// asked) and handed to the display as one DIB.
#include "display/display_renderer.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

#include "display/display_target.h"
#include "display/view_geometry.h"
#include "raster/blit_driver.h"
#include "raster/global_block.h"
#include "raster/graphics_state.h"
#include "raster/palette.h"
#include "raster/pixmap.h"
#include "raster/transfer_families.h"

namespace {

int32_t Width(const IntRect& r) { return r.right - r.left + 1; }
int32_t Height(const IntRect& r) { return r.top - r.bottom + 1; }

int32_t DisplayBits(const RenderParams* p) { return p->displayBits; }
bool PaletteDisplay(const RenderParams* p) { return p->displayBits == 1 || p->displayBits == 4 || p->displayBits == 8; }

// Frees the blocks and clears the pointers to them.
template <class... T>
void Release(T*&... blocks) {
  ((FreeGlobalBlock(blocks), blocks = nullptr), ...);
}

bool IsMono(const Pixmap* p) {
  return p->pixelType == PixelMono1 || (p->pixelType == PixelIndexed && p->bitsPerPixel == 1);
}

// A header over another pixmap's pixels, with its own row bytes for its own type.
Pixmap* HeaderOver(const Pixmap* owner, uint32_t type, Palette* palette, int32_t bits) {
  Pixmap* p = type == PixelIndexed
                  ? NewIndexedPixmapOverData(palette, owner->width, owner->height, bits, 1, owner->creationValue1,
                                             owner->creationValue2, owner->pixels)
                  : NewPixmapOverData(type, owner->width, owner->height, owner->creationValue1, owner->creationValue2,
                                      owner->pixels);
  if (p && type != PixelIndexed && palette) {
    p->palette = palette;
    p->flags |= kPixmapBorrowedPalette;
  }
  return p;
}

// A work image like the pixmap: indexed with its palette at 1 or 8 bits (4-bit pixmaps are
// widened), otherwise of its type with its palette borrowed.
Pixmap* NewWorkPixmap(const Pixmap* pixmap, uint32_t type, int32_t w, int32_t h) {
  if (type == PixelIndexed) {
    return NewIndexedPixmap(pixmap->palette, w, h, pixmap->bitsPerPixel == 1 ? 1 : 8, 1, pixmap->creationValue1,
                            pixmap->creationValue2);
  }
  Pixmap* p = NewPixmap(type, w, h, pixmap->creationValue1, pixmap->creationValue2);
  if (p && pixmap->palette) {
    p->palette = pixmap->palette;
    p->flags |= kPixmapBorrowedPalette;
  }
  return p;
}

bool AllotErrorRow(DisplayRenderer* r) {
  if (!r->reductionCallback) return true;
  const int64_t bytes = int64_t{ErrorRowEntries(r->dibImage->width)} * sizeof(int16_t);
  r->errorRow = static_cast<int16_t*>(AllocGlobalBlockChecked(bytes));
  r->errorRowBytes = static_cast<int32_t>(bytes);
  return r->errorRow != nullptr;
}

bool SetUpMono(DisplayRenderer* r, const Pixmap* pixmap, int32_t vw, int32_t vh) {
  r->convertAtViewSize = 1;
  r->convertImage = NewWorkPixmap(pixmap, pixmap->pixelType, vw, vh);
  if (!r->convertImage) return false;
  // A 1-bit indexed image keeps its two palette colours.
  r->dibImage = pixmap->pixelType == PixelIndexed ? HeaderOver(r->convertImage, PixelIndexed, pixmap->palette, 1)
                                                  : HeaderOver(r->convertImage, PixelMono1, nullptr, 1);
  r->tileDrawer = DrawTileMono;
  return r->dibImage != nullptr;
}

bool SetUpUnpack(DisplayRenderer* r, const Pixmap* pixmap, int32_t sw, int32_t sh) {
  if (pixmap->pixelType != PixelIndexed || pixmap->bitsPerPixel != 4) return true;
  r->unpackImage = NewIndexedPixmap(pixmap->palette, sw, sh, 8, 1, pixmap->creationValue1, pixmap->creationValue2);
  return r->unpackImage != nullptr;
}

uint32_t WorkType(const Pixmap* pixmap) {
  switch (pixmap->pixelType) {
    case PixelBgr24:
    case PixelCmyk32: return PixelBgr24;
    case PixelGrey8: return PixelGrey8;
    case PixelIndexed: return pixmap->bitsPerPixel == 4 || pixmap->bitsPerPixel == 8 ? uint32_t{PixelIndexed} : 0u;
    default: return 0;
  }
}

// The second view of convertImage's pixels in the work type.
Pixmap* WorkHeader(const Pixmap* convert, const Pixmap* pixmap, uint32_t workType) {
  return HeaderOver(convert, workType, workType == PixelIndexed || workType == PixelGrey8 ? pixmap->palette : nullptr,
                    workType == PixelIndexed ? 8 : 0);
}

bool SetUpPaletteDisplay(DisplayRenderer* r, const RenderParams* params, const Pixmap* pixmap, int32_t sw, int32_t sh,
                         int32_t vw, int32_t vh) {
  const uint32_t workType = WorkType(pixmap);
  if (!workType || !SetUpUnpack(r, pixmap, sw, sh)) return false;
  r->convertAtViewSize = 1;
  r->convertImage = NewWorkPixmap(pixmap, pixmap->pixelType == PixelIndexed ? PixelIndexed : pixmap->pixelType, vw, vh);
  if (!r->convertImage) return false;
  r->workImage = WorkHeader(r->convertImage, pixmap, workType);
  if (!r->workImage) return false;
  SelectReductionCallback(r, workType, pixmap->palette);
  if (r->reductionCallback) {
    r->dibImage = NewIndexedPixmap(params->displayPalette, vw, vh, DisplayBits(params), 1, 0, 0);
    if (!r->dibImage) return false;
  } else {
    r->dibImage = WorkHeader(r->workImage, pixmap, workType);
    if (!r->dibImage) return false;
  }
  r->tileDrawer = DrawTileToPalette;
  return AllotErrorRow(r);
}

bool SetUpTrueColor(DisplayRenderer* r, const RenderParams* params, const Pixmap* pixmap, int32_t sw, int32_t sh,
                    int32_t vw, int32_t vh) {
  const uint32_t workType = WorkType(pixmap);
  if (!workType || !SetUpUnpack(r, pixmap, sw, sh)) return false;
  SelectReductionCallback(r, workType, pixmap->palette);
  const uint32_t convertType = pixmap->pixelType == PixelIndexed ? PixelIndexed : pixmap->pixelType;
  if ((vw > sw && params->scaleUpInEngine) || r->reductionCallback) {
    r->tileDrawer = DrawTileTwoStage;
    r->convertImage = NewWorkPixmap(pixmap, convertType, sw, sh);
    if (!r->convertImage || !(r->workImage = WorkHeader(r->convertImage, pixmap, workType))) return false;
    r->dibImage = NewWorkPixmap(pixmap, workType, vw, vh);
    if (!r->dibImage) return false;
  } else {
    const bool scaled = vh < sh && params->scaleDownInEngine;
    r->tileDrawer = scaled ? DrawTileScaled : DrawTileDirect;
    r->convertAtViewSize = scaled;
    r->convertImage = NewWorkPixmap(pixmap, convertType, scaled ? vw : sw, scaled ? vh : sh);
    if (!r->convertImage || !(r->workImage = WorkHeader(r->convertImage, pixmap, workType))) return false;
    r->dibImage = WorkHeader(r->convertImage, pixmap, workType);
    if (!r->dibImage) return false;
  }
  return AllotErrorRow(r);
}

// On 24 and 32-bit displays a BGR dibImage reaches the display as 32-bit pixels, which it
// takes without converting each one; the tile images keep their types. Without the room,
// for tiles beyond the usual size, or for tiles the display reduces, the 24-bit DIB goes
// as it is.
constexpr int64_t kMostWideBytes = 256 * 1024;

}  // namespace

void SetUpWideDib(DisplayRenderer* r, const RenderParams* params, int32_t viewTileW, int32_t viewTileH) {
  const Pixmap* dib = r->dibImage;
  if ((params->displayBits != 24 && params->displayBits != 32) || dib->pixelType != PixelBgr24) return;
  // A tile that the display reduces would be widened whole for the few pixels it shows.
  if (dib->width > viewTileW || dib->height > viewTileH) return;
  const int64_t bytes = int64_t{4} * dib->width * dib->height;
  if (bytes <= 0 || bytes > kMostWideBytes) return;
  r->wideBits = static_cast<uint32_t*>(AllocGlobalBlock(static_cast<uint32_t>(bytes)));
  r->wideHeader = static_cast<DibHeader*>(AllocGlobalBlock(sizeof(DibHeader)));
  if (!r->wideBits || !r->wideHeader) {
    // The band and its scale tables go with the wide pixels.
    Release(r->wideBits, r->wideHeader, r->bandBits, r->bandHeader, r->columnOffsets, r->rowRepeats, r->sourceRow);
    return;
  }
  *r->wideHeader = *r->dibHeader;
  r->wideHeader->header.bitCount = 32;
  r->wideHeader->header.sizeImage = static_cast<uint32_t>(bytes);
  r->wideHeader->header.clrUsed = r->wideHeader->header.clrImportant = 0;
}

namespace {

// w B, G, R pixels as 32-bit words (B, G, R, 0). Four pixels a step from one 16-byte load
// that stays inside the row's 3w bytes: pixels 0, 1 (bytes 0..5) and 2, 3 (bytes 6..11) go
// to the two 64-bit lanes, where the odd pixel of each moves up by one byte.
void WidenBgrRow(uint32_t* dst, const uint8_t* src, int32_t w) {
  const __m128i even = _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF), odd = _mm_set_epi32(0xFFFFFF, 0, 0xFFFFFF, 0);
  int32_t x = 0;
  for (; x + 6 <= w; x += 4, src += 12) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i pairs = _mm_unpacklo_epi64(a, _mm_srli_si128(a, 6));
    const __m128i p = _mm_or_si128(_mm_and_si128(pairs, even), _mm_and_si128(_mm_slli_epi64(pairs, 8), odd));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), p);
  }
  for (; x < w; ++x, src += 3) dst[x] = uint32_t{src[0]} | uint32_t{src[1]} << 8 | uint32_t{src[2]} << 16;
}

// w x h pixels of rows rowBytes apart, widened into rows dstStride words apart.
void WidenBgrRows(uint32_t* dst, ptrdiff_t dstStride, const uint8_t* src, int32_t rowBytes, int32_t w, int32_t h) {
  for (int32_t y = 0; y < h; ++y) WidenBgrRow(dst + y * dstStride, src + static_cast<ptrdiff_t>(y) * rowBytes, w);
}

// The band: what a draw of unscaled puts keeps until a tile does not join it, the band is
// full, or the draw ends. Up to 256 KB, or one row of tiles where that is more (up to 4 MB).
constexpr int64_t kBandBytes = 256 * 1024;
constexpr int64_t kMostBandBytes = 4 * 1024 * 1024;

void SetUpBand(DisplayRenderer* r, const TileLayout* layout) {
  const int32_t w = Width(layout->visibleView);
  const int64_t rowBytes = int64_t{4} * w;
  if (!r->wideBits || w <= 0 || rowBytes * layout->viewTileH > kMostBandBytes) return;
  // No more rows than the visible part has, and no fewer than a row of tiles.
  const int64_t rows =
      std::min<int64_t>(std::max<int64_t>(layout->viewTileH, kBandBytes / rowBytes), Height(layout->visibleView));
  if (rows <= 0) return;
  const int64_t bytes = rows * rowBytes;
  r->bandBits = static_cast<uint32_t*>(AllocGlobalBlock(static_cast<uint32_t>(bytes)));
  r->bandHeader = static_cast<DibHeader*>(AllocGlobalBlock(sizeof(DibHeader)));
  if (!r->bandBits || !r->bandHeader) {
    Release(r->bandBits, r->bandHeader);
    return;
  }
  *r->bandHeader = *r->wideHeader;
  r->bandLeft = layout->visibleView.left;
  r->bandWidth = w;
  r->bandCapacityRows = static_cast<int32_t>(bytes / rowBytes);
}

// The scale tables of tiles that the engine scales into the band.
void SetUpScaleTables(DisplayRenderer* r, const RenderParams* params, const Pixmap* pixmap, int32_t viewTileW,
                      int32_t imageTileW, int32_t imageTileH) {
  if (!r->bandBits || params->colorSettings || r->reductionCallback || pixmap->pixelType != PixelBgr24) return;
  if (r->tileDrawer != DrawTileScaled && r->tileDrawer != DrawTileTwoStage) return;
  r->columnOffsets = static_cast<int32_t*>(AllocGlobalBlockChecked(int64_t{viewTileW} * sizeof(int32_t)));
  r->rowRepeats = static_cast<int32_t*>(AllocGlobalBlockChecked(int64_t{imageTileH} * sizeof(int32_t)));
  r->sourceRow = static_cast<uint32_t*>(AllocGlobalBlockChecked(int64_t{imageTileW} * sizeof(uint32_t)));
  if (!r->columnOffsets || !r->rowRepeats || !r->sourceRow) {
    Release(r->columnOffsets, r->rowRepeats, r->sourceRow);
    return;
  }
  r->columnCapacity = viewTileW;
  r->rowCapacity = imageTileH;
  r->sourceCapacity = imageTileW;
  r->columnsFor[0] = r->rowsFor[0] = -1;
}

// The scale tables for an sw x sh tile shown at dw x dh; false when the engine would leave
// rows of it unwritten.
bool MakeScaleTables(DisplayRenderer* r, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  if (r->columnsFor[0] != sw || r->columnsFor[1] != dw) {
    for (int32_t j = 0; j < dw; ++j) r->columnOffsets[j] = 3 * static_cast<int32_t>(((int64_t{j} + 1) * sw - 1) / dw);
    r->columnsFor[0] = sw, r->columnsFor[1] = dw;
  }
  if (r->rowsFor[0] != sh || r->rowsFor[1] != dh) {
    int32_t filled = 0;
    for (int32_t i = 0; i < sh; ++i) {
      r->rowRepeats[i] = std::min(RowRepeatCount(sh, dh, i), dh - filled);
      filled += r->rowRepeats[i];
    }
    r->rowsFor[0] = filled == dh ? sh : -1;
    r->rowsFor[1] = dh;
  }
  return r->rowsFor[0] == sh;
}

// Puts the rows held (a top-down 32-bit DIB of the band's width) and empties the band.
int32_t FlushBand(DisplayRenderer* r) {
  if (!r->bandBits || r->bandRows == 0) return 1;
  const int32_t rows = r->bandRows;
  r->bandRows = 0;
  r->bandHeader->header.width = r->bandWidth;
  r->bandHeader->header.height = -rows;
  r->bandHeader->header.sizeImage = static_cast<uint32_t>(4 * r->bandWidth * rows);
  return StretchDibToTarget(r->bandDc, r->bandLeft, r->bandTop, r->bandWidth, rows, r->bandWidth, rows, r->bandBits,
                            r->bandHeader, r->bandRop) != 0;
}

// The band's pixel for the top-left window pixel of the job's view rectangle (rows
// bandWidth apart), after putting what the band held when the tile does not join it; null
// when the tile does not go through the band. *put is 0 when putting the band failed.
uint32_t* BandPlace(DisplayRenderer* r, const TileJob* job, int32_t* put) {
  *put = 1;
  if (!r->bandBits || job->viewH > r->bandCapacityRows || job->viewX < r->bandLeft ||
      job->viewX + job->viewW > r->bandLeft + r->bandWidth) {
    return nullptr;
  }
  const int32_t end = r->bandTop + r->bandRows;
  const bool inside = r->bandRows > 0 && job->viewY >= r->bandTop && job->viewY + job->viewH <= end;
  const bool below = r->bandRows > 0 && job->viewY == end && end + job->viewH - r->bandTop <= r->bandCapacityRows &&
                     job->dc == r->bandDc && job->rop == r->bandRop;
  if (below) {
    r->bandRows += job->viewH;
  } else if (!inside) {
    *put = FlushBand(r);
    if (!*put) return nullptr;
    r->bandTop = job->viewY;
    r->bandRows = job->viewH;
    r->bandDc = job->dc;
    r->bandRop = job->rop;
  }
  return r->bandBits + static_cast<ptrdiff_t>(job->viewY - r->bandTop) * r->bandWidth + (job->viewX - r->bandLeft);
}

// The job's w x h BGR pixels (rows rowBytes apart, bottom row first) into the band; -1 when
// the tile does not go through the band, else whether putting the band went well.
int32_t PutUnscaledInBand(DisplayRenderer* r, const TileJob* job, const uint8_t* src, int32_t rowBytes) {
  int32_t put;
  uint32_t* top = BandPlace(r, job, &put);
  if (!top) return put ? -1 : 0;
  WidenBgrRows(top + static_cast<ptrdiff_t>(job->viewH - 1) * r->bandWidth, -r->bandWidth, src, rowBytes, job->viewW,
               job->viewH);
  return 1;
}

// The w pixels of src, each written k times.
void RepeatPixels(uint32_t* dst, const uint32_t* src, int32_t w, int32_t k) {
  int32_t i = 0;
  if (k == 2) {
    for (; i + 4 <= w; i += 4, dst += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi32(v, v));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_unpackhi_epi32(v, v));
    }
  } else if (k == 4) {
    for (; i + 4 <= w; i += 4, dst += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi32(v, 0x00));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_shuffle_epi32(v, 0x55));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_shuffle_epi32(v, 0xAA));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 12), _mm_shuffle_epi32(v, 0xFF));
    }
  }
  for (; i < w; ++i)
    for (int32_t c = 0; c < k; ++c) *dst++ = src[i];
}

// A BGR tile scaled from the pixmap straight into the band by the engine's nearest-pixel
// rule, the pixels the two-stage and scaled drawers would put: view column j shows image
// column ((j + 1) S - 1) / D, and image row i fills RowRepeatCount rows. -1 when the tile
// does not go this way (the engine would then leave rows unwritten, or it does not fit).
int32_t PutEngineScaledInBand(DisplayRenderer* r, const TileJob* job) {
  const int32_t sw = job->imageW, sh = job->imageH, dw = job->viewW, dh = job->viewH;
  if (!r->columnOffsets || dw > r->columnCapacity || sh > r->rowCapacity || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 ||
      !MakeScaleTables(r, sw, sh, dw, dh)) {
    return -1;
  }
  int32_t put;
  uint32_t* top = BandPlace(r, job, &put);
  if (!top) return put ? -1 : 0;
  const Pixmap* pixmap = job->pixmap;
  // Four-byte reads end inside the pixmap's pixels.
  const uint8_t* end = pixmap->pixels + static_cast<ptrdiff_t>(pixmap->height - 1) * pixmap->rowBytes +
                       3 * static_cast<ptrdiff_t>(pixmap->width);
  const ptrdiff_t stride = r->bandWidth;
  uint32_t* row = top + (dh - 1) * stride;  // the bottom row
  const int32_t* offsets = r->columnOffsets;
  int32_t done = 0;
  for (int32_t i = 0; i < sh && done < dh; ++i) {
    const int32_t n = r->rowRepeats[i];
    if (n <= 0) continue;
    const uint8_t* s = GetPixelAddress(pixmap, job->imageX, job->imageY + i);
    if (sw == dw) {
      WidenBgrRow(row, s, dw);
    } else if (dw % sw == 0 && sw <= r->sourceCapacity) {
      // A whole-number magnification: view column j shows image column j / k.
      WidenBgrRow(r->sourceRow, s, sw);
      RepeatPixels(row, r->sourceRow, sw, dw / sw);
    } else {
      const ptrdiff_t safe = end - s - 4;
      for (int32_t j = 0; j < dw; ++j) {
        const uint8_t* p = s + offsets[j];
        uint32_t v;
        if (p - s <= safe) {
          std::memcpy(&v, p, 4);
          v &= 0xFFFFFF;
        } else {
          v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        }
        row[j] = v;
      }
    }
    for (int32_t k = 1; k < n; ++k) std::memcpy(row - k * stride, row, 4 * static_cast<size_t>(dw));
    row -= n * stride;
    done += n;
  }
  return 1;
}

// The tile's image rectangle, y up.
IntRect TileImageRect(const TileJob* job) {
  return {job->imageX, job->imageY + job->imageH - 1, job->imageX + job->imageW - 1, job->imageY};
}

// The first stage: the tile's pixels into convertImage, at the job's own size.
int32_t ConvertTile(DisplayRenderer* r, const TileJob* job) {
  const int32_t w = r->convertAtViewSize ? job->viewW : job->imageW;
  const int32_t h = r->convertAtViewSize ? job->viewH : job->imageH;
  const IntRect target = {0, h - 1, w - 1, 0};
  const IntRect source = TileImageRect(job);
  if (r->unpackImage) {
    UnpackNibbleRect(r->unpackImage, job->pixmap, &source);
    const IntRect unpacked = {0, job->imageH - 1, job->imageW - 1, 0};
    return BlitTransfer(nullptr, r->convertImage, &target, r->unpackImage, &unpacked, 0);
  }
  // The host's pixmap is never written: a 1-bit indexed image goes through as mono on a
  // header of its own.
  Pixmap source1 = *job->pixmap;
  Pixmap convert1 = *r->convertImage;
  if (IsMono(&source1)) source1.pixelType = convert1.pixelType = PixelMono1;
  return BlitTransfer(nullptr, &convert1, &target, &source1, &source, 0);
}

int32_t ApplyHooks(DisplayRenderer* r, const TileJob* job, int32_t rows) {
  if (job->pixmap->pixelType == PixelBgr24) {
    return ApplyDisplayRgbHook(r->renderParams, r->convertImage->width, rows, r->convertImage->pixels);
  }
  if (job->pixmap->pixelType == PixelCmyk32) {
    return ApplyDisplayCmykHook(r->renderParams, r->convertImage->width, rows, r->workImage->pixels,
                                r->convertImage->pixels, 0);
  }
  return 1;
}

void Reduce(DisplayRenderer* r, const TileLayout* layout, const TileJob* job, const Pixmap* src) {
  if (!r->reductionCallback) return;
  if (r->clearErrorRow) std::memset(r->errorRow, 0, r->errorRowBytes);
  const ReductionMode* mode = r->renderParams->reductionMode;
  r->reductionCallback(nullptr, mode, r->errorRow, job->viewW, job->viewH, r->dibImage->pixels, r->dibImage->rowBytes,
                       r->dibImage->palette, 0, src->pixels, src->rowBytes, src->palette,
                       job->viewX - layout->deviceOrigin.x, job->viewY + job->viewH - layout->deviceOrigin.y - 1);
}

int32_t Show(DisplayRenderer* r, const TileJob* job, int32_t srcW, int32_t srcH) {
  if (r->wideBits && srcW == job->viewW && srcH == job->viewH) {
    const int32_t banded = PutUnscaledInBand(r, job, r->dibImage->pixels, r->dibImage->rowBytes);
    if (banded >= 0) return banded;
  }
  if (!FlushBand(r)) return 0;
  if (r->wideBits) {
    WidenBgrRows(r->wideBits, r->dibImage->width, r->dibImage->pixels, r->dibImage->rowBytes, srcW, srcH);
    return StretchDibToTarget(job->dc, job->viewX, job->viewY, job->viewW, job->viewH, srcW, srcH, r->wideBits,
                              r->wideHeader, job->rop);
  }
  return StretchDibToTarget(job->dc, job->viewX, job->viewY, job->viewW, job->viewH, srcW, srcH, r->dibImage->pixels,
                            r->dibHeader, job->rop);
}

}  // namespace

uint32_t TransferModeToRop(const GraphicsState* state) {
  switch (GetTransferMode(state)) {
    case 2: return kRopSrcAnd;
    case 3: return kRopSrcPaint;
    case 4: return kRopSrcInvert;
    case static_cast<int32_t>(kRopPassedOn): return kRopPassedOn;
    default: return kRopSrcCopy;
  }
}

void UnpackNibbleRect(Pixmap* dst, const Pixmap* src, const IntRect* rect) {
  const int32_t w = Width(*rect), h = Height(*rect);
  for (int32_t j = 0; j < h; ++j) {
    const uint8_t* s = src->pixels + static_cast<ptrdiff_t>(rect->bottom + j) * src->rowBytes;
    uint8_t* d = dst->pixels + static_cast<ptrdiff_t>(j) * dst->rowBytes;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t x = rect->left + i;
      d[i] = (x & 1) ? s[x / 2] & 15 : s[x / 2] >> 4;
    }
  }
}

int32_t DrawTileDirect(DisplayRenderer* r, const TileLayout* layout, const TileJob* job) {
  // A BGR tile that no colour hook changes goes from the pixmap straight into the 32-bit
  // pixels: the first stage would only copy it.
  if (r->wideBits && job->pixmap->pixelType == PixelBgr24 && !r->renderParams->colorSettings) {
    const uint8_t* pixels = GetPixelAddress(job->pixmap, job->imageX, job->imageY);
    if (job->imageW == job->viewW && job->imageH == job->viewH) {
      const int32_t banded = PutUnscaledInBand(r, job, pixels, job->pixmap->rowBytes);
      if (banded >= 0) return banded;
    }
    if (!FlushBand(r)) return 0;
    WidenBgrRows(r->wideBits, r->dibImage->width, pixels, job->pixmap->rowBytes, job->imageW, job->imageH);
    return StretchDibToTarget(job->dc, job->viewX, job->viewY, job->viewW, job->viewH, job->imageW, job->imageH,
                              r->wideBits, r->wideHeader, job->rop);
  }
  if (!ConvertTile(r, job)) return 0;
  ApplyHooks(r, job, job->imageH);
  return Show(r, job, job->imageW, job->imageH);
}

int32_t DrawTileScaled(DisplayRenderer* r, const TileLayout* layout, const TileJob* job) {
  const int32_t banded = PutEngineScaledInBand(r, job);
  if (banded >= 0) return banded;
  if (!ConvertTile(r, job)) return 0;
  ApplyHooks(r, job, job->viewH);
  return Show(r, job, job->viewW, job->viewH);
}

int32_t DrawTileTwoStage(DisplayRenderer* r, const TileLayout* layout, const TileJob* job) {
  const int32_t banded = PutEngineScaledInBand(r, job);
  if (banded >= 0) return banded;
  if (!ConvertTile(r, job)) return 0;
  ApplyHooks(r, job, job->imageH);
  const IntRect from = {0, job->imageH - 1, job->imageW - 1, 0};
  const IntRect to = {0, job->viewH - 1, job->viewW - 1, 0};
  if (!BlitTransfer(nullptr, r->dibImage, &to, r->workImage, &from, 0)) return 0;
  Reduce(r, layout, job, r->dibImage);
  return Show(r, job, job->viewW, job->viewH);
}

int32_t DrawTileToPalette(DisplayRenderer* r, const TileLayout* layout, const TileJob* job) {
  if (!ConvertTile(r, job)) return 0;
  if (job->pixmap->pixelType == PixelCmyk32) {
    ApplyDisplayCmykHook(r->renderParams, r->convertImage->width, job->viewH, r->workImage->pixels,
                         r->convertImage->pixels, 1);
  }
  Reduce(r, layout, job, r->workImage);
  return Show(r, job, job->viewW, job->viewH);
}

int32_t DrawTileMono(DisplayRenderer* r, const TileLayout* layout, const TileJob* job) {
  if (!ConvertTile(r, job)) return 0;
  return Show(r, job, job->viewW, job->viewH);
}

DisplayRenderer* NewDisplayRenderer(const RenderParams* params, const ViewGeometry* geometry, const TileLayout* layout,
                                    const Pixmap* pixmap) {
  auto* r = static_cast<DisplayRenderer*>(AllocGlobalBlock(sizeof(DisplayRenderer)));
  if (!r) return nullptr;
  std::memset(r, 0, sizeof(*r));
  r->renderParams = params;
  const int32_t sw = layout->imageTileW, sh = layout->imageTileH, vw = layout->viewTileW, vh = layout->viewTileH;
  bool ok;
  if (IsMono(pixmap)) {
    ok = SetUpMono(r, pixmap, vw, vh);
  } else if (PaletteDisplay(params)) {
    ok = SetUpPaletteDisplay(r, params, pixmap, sw, sh, vw, vh);
  } else if (params->displayBits == 15 || params->displayBits == 16 || params->displayBits == 24 ||
             params->displayBits == 32) {
    ok = SetUpTrueColor(r, params, pixmap, sw, sh, vw, vh);
  } else {
    ok = false;
  }
  if (ok) ok = (r->dibHeader = NewDibHeader(params, r->dibImage)) != nullptr;
  if (ok) {
    SetUpWideDib(r, params, vw, vh);
    // Only tiles put at their own size gather in the band.
    if (r->tileDrawer != DrawTileDirect || (sw == vw && sh == vh)) SetUpBand(r, layout);
    SetUpScaleTables(r, params, pixmap, vw, sw, sh);
  }
  if (!ok) {
    DisposeDisplayRenderer(r);
    return nullptr;
  }
  return r;
}

void DisposeDisplayRenderer(DisplayRenderer* r) {
  if (!r) return;
  FreeGlobalBlock(r->dibHeader);
  FreeGlobalBlock(r->wideHeader);
  FreeGlobalBlock(r->wideBits);
  FreeGlobalBlock(r->bandHeader);
  FreeGlobalBlock(r->bandBits);
  FreeGlobalBlock(r->columnOffsets);
  FreeGlobalBlock(r->rowRepeats);
  FreeGlobalBlock(r->sourceRow);
  FreeGlobalBlock(r->errorRow);
  DisposePixmap(r->unpackImage);
  DisposePixmap(r->workImage);
  DisposePixmap(r->convertImage);
  DisposePixmap(r->dibImage);
  FreeGlobalBlock(r);
}

void FillViewBackground(const RenderParams* params, void* dc, const IntRect* area, const IntRect* visible,
                        int32_t hasVisible) {
  const uint8_t* bgr = params->background;
  if (!hasVisible) {
    FillTargetRect(dc, bgr, area->left, area->bottom, Width(*area), Height(*area));
    return;
  }
  // The bands of the area outside the visible part, which may reach beyond the area.
  IntRect v;
  ClipIntRect(&v, visible, area);
  if (v.left > v.right || v.bottom > v.top) {
    FillTargetRect(dc, bgr, area->left, area->bottom, Width(*area), Height(*area));
    return;
  }
  if (v.bottom > area->bottom) FillTargetRect(dc, bgr, area->left, area->bottom, Width(*area), v.bottom - area->bottom);
  if (v.left > area->left) FillTargetRect(dc, bgr, area->left, v.bottom, v.left - area->left, Height(v));
  if (v.right < area->right) FillTargetRect(dc, bgr, v.right + 1, v.bottom, area->right - v.right, Height(v));
  if (v.top < area->top) FillTargetRect(dc, bgr, area->left, v.top + 1, Width(*area), area->top - v.top);
}

namespace {

int32_t DrawTiles(const RenderParams* params, const GraphicsState* state, void* dc, const Pixmap* pixmap,
                  const ViewGeometry* geometry, const TileLayout* layout) {
  SavedTargetState saved;
  BeginTileDrawing(dc, params->paletteHandle, &saved);
  DisplayRenderer* renderer = NewDisplayRenderer(params, geometry, layout, pixmap);
  int32_t result = 0;
  if (renderer) {
    TileJob job{};
    job.dc = dc;
    job.renderParams = params;
    job.pixmap = pixmap;
    job.rop = TransferModeToRop(state);
    result = WalkTileLayout(*layout, [&](const TilePlace& t) {
      job.viewX = t.viewX, job.viewY = t.viewY, job.imageX = t.imageX, job.imageY = t.imageY;
      job.viewW = t.viewW, job.viewH = t.viewH, job.imageW = t.imageW, job.imageH = t.imageH;
      return renderer->tileDrawer(renderer, layout, &job) != 0;
    });
    // What the band holds goes out even after a failed tile: the tiles before it stay drawn.
    if (!FlushBand(renderer)) result = 0;
  }
  EndTileDrawing(dc, &saved);
  DisposeDisplayRenderer(renderer);
  return result;
}

// A host's pixmap is drawn only when its header describes pixels it can hold.
bool PixmapDrawable(const Pixmap* p) {
  if (!p || !PixmapLayoutIsSound(p) || p->planes != 1) return false;
  switch (p->pixelType) {
    case PixelBgr24: return p->bitsPerPixel == 24;
    case PixelCmyk32: return p->bitsPerPixel == 32;
    case PixelGrey8: return p->bitsPerPixel == 8;
    case PixelMono1: return p->bitsPerPixel == 1;
    case PixelIndexed: return p->bitsPerPixel == 1 || p->bitsPerPixel == 4 || p->bitsPerPixel == 8;
    default: return false;
  }
}

}  // namespace

int32_t DrawPixmapInWindow(const RenderParams* params, const GraphicsState* state, void* dc, int32_t x, int32_t y,
                           int32_t width, int32_t height, const Pixmap* pixmap, const ViewGeometry* geometry,
                           const IntPoint* origin) {
  if (!params || !geometry || width <= 0 || height <= 0) return 0;
  const IntRect area = {x, y + height - 1, x + width - 1, y};
  TileLayout layout;
  const bool drawable = PixmapDrawable(pixmap);
  const int32_t visible = drawable && BuildTileLayout(&layout, params, geometry, x, y, width, height, pixmap, origin);
  FillViewBackground(params, dc, &area, visible ? &layout.visibleView : nullptr, visible);
  if (pixmap && !drawable) return 0;
  if (!visible) return 1;
  // The tiles read only inside the pixmap.
  const IntRect& vi = layout.visibleImage;
  if (vi.left < 0 || vi.bottom < 0 || vi.right >= pixmap->width || vi.top >= pixmap->height) return 0;
  return DrawTiles(params, state, dc, pixmap, geometry, &layout);
}
