// The DIB header of a tile image and its colour table, and the colour hooks that correct
// or proof what the display shows.
#include "display/dib_colors.h"

#include <algorithm>

#include "color/color_rows.h"
#include "raster/global_block.h"
#include "raster/palette.h"
#include "raster/pixmap.h"

namespace {

// Builds the colour table and header of a tile's DIB and applies colour settings to what is shown.
// NewDibHeader picks the depth from the pixmap's type and has FillDibColorTable choose the table:
// a palette, a grey ramp, black and white, or the fixed sixteen colours. Where a table needs
// correcting, it passes through ApplyDisplayColorTableHook, which packs it as one pixel row for
// ApplyDisplayRgbHook, the hook that BGR tile rows also use. Indexed and grey pixels are only
// table indexes, so their colours are corrected here and not in the rows.
bool DeepDisplay(const RenderParams* p) { return p->displayBits > 8; }

void CopyPaletteEntries(const Palette* palette, DibRgbQuad* table, int32_t colors) {
  // A null palette or a negative count gives 0, so the whole table turns black; a count above
  // colors is cut off.
  const int32_t n = palette ? std::clamp<int32_t>(palette->count, 0, colors) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* e = PaletteEntries(palette) + 3 * i;
    table[i] = {e[0], e[1], e[2], 0};
  }
  for (int32_t i = n; i < colors; ++i) table[i] = {0, 0, 0, 0};
}

bool DisplayShowsCube(const RenderParams* p) {
  return p->displayPalette && GetPaletteKind(p->displayPalette) == PaletteFixed236;
}

}  // namespace

// Bit 2 of the index switches blue, bit 1 green and bit 0 red: entry 1 is dark red {0, 0, 128},
// entry 9 bright red {0, 0, 255}.
void FillFixed16ColorTable(DibRgbQuad* table) {
  for (int32_t i = 0; i < 16; ++i) {
    const uint8_t level = i < 8 ? 128 : 255;
    table[i] = {static_cast<uint8_t>(i & 4 ? level : 0), static_cast<uint8_t>(i & 2 ? level : 0),
                static_cast<uint8_t>(i & 1 ? level : 0), 0};
  }
  // Index 8 has no colour bits and would come out as a second black; it becomes light grey, beside
  // the darker grey 128 of entry 7.
  table[8] = {192, 192, 192, 0};
}

void FillDibColorTable(const RenderParams* params, const Pixmap* pixmap, DibRgbQuad* table, int32_t colors) {
  const int32_t mode = GetReductionModeKind(params->reductionMode);
  const bool deep = DeepDisplay(params);
  // Becomes true only above 8 display bits, so tables for palette displays keep their exact
  // entries.
  bool hook = false;
  if (pixmap->pixelType == PixelGrey8) {
    if (pixmap->palette) {
      const Palette* use = pixmap->palette;
      if (!deep && mode != ReduceImagePalette && DisplayShowsCube(params)) use = params->displayPalette;
      CopyPaletteEntries(use, table, colors);
      hook = deep;
    } else {
      for (int32_t a = 0; a < 256 && a < colors; ++a) {
        const uint8_t v = static_cast<uint8_t>(a);
        // Tints 1 to 3 run from black to one primary, 4 to 6 from a mixed colour to white; these
        // six skip the colour hook.
        switch (params->greyTint) {
          case 1: table[a] = {v, 0, 0, 0}; break;
          case 2: table[a] = {0, v, 0, 0}; break;
          case 3: table[a] = {0, 0, v, 0}; break;
          case 4: table[a] = {255, 255, v, 0}; break;
          case 5: table[a] = {255, v, 255, 0}; break;
          case 6: table[a] = {v, 255, 255, 0}; break;
          default:
            table[a] = {v, v, v, 0};
            hook = deep;
            break;
        }
      }
    }
  } else if (pixmap->pixelType == PixelMono1) {
    table[0] = {0, 0, 0, 0};
    table[1] = {255, 255, 255, 0};
  } else if (pixmap->bitsPerPixel == 1) {
    CopyPaletteEntries(pixmap->palette, table, colors);
    hook = deep;
  } else if (pixmap->bitsPerPixel == 8 && (mode != ReduceHalftone || deep)) {
    // The sixteen-colour table goes with the halftone codes, which only palette displays get.
    const bool own = pixmap->palette && (deep || mode == ReduceImagePalette || !DisplayShowsCube(params));
    // Without a display palette the pixmap's is passed even when null, which gives an all-black
    // table.
    CopyPaletteEntries(own || !params->displayPalette ? pixmap->palette : params->displayPalette, table, colors);
    hook = deep;
  } else {
    FillFixed16ColorTable(table);
    for (int32_t i = 16; i < colors; ++i) table[i] = {0, 0, 0, 0};
  }
  if (hook) ApplyDisplayColorTableHook(params, colors, table);
}

DibHeader* NewDibHeader(const RenderParams* params, const Pixmap* pixmap) {
  int32_t bits, colors;
  if (pixmap->pixelType == PixelBgr24) {
    bits = 24, colors = 0;
  } else if (pixmap->pixelType == PixelMono1 || (pixmap->pixelType == PixelIndexed && pixmap->bitsPerPixel == 1)) {
    bits = 1, colors = 2;
  } else if (pixmap->pixelType == PixelIndexed && pixmap->bitsPerPixel == 4) {
    bits = 4, colors = 16;
  } else if (pixmap->pixelType == PixelGrey8 || (pixmap->pixelType == PixelIndexed && pixmap->bitsPerPixel == 8)) {
    bits = 8, colors = 256;
  } else {
    return nullptr;
  }
  // A 256-colour DIB takes 1064 bytes. Without colours one quad is still allotted, 44 bytes in
  // all, because SetUpWideDib copies a whole DibHeader from this block.
  auto* dib = static_cast<DibHeader*>(AllocGlobalBlock(40 + 4 * colors + (colors ? 0 : 4)));
  if (!dib) return nullptr;
  // The positive height marks the rows as bottom-up.
  dib->header = {40,
                 pixmap->width,
                 pixmap->height,
                 1,
                 static_cast<uint16_t>(bits),
                 0,
                 static_cast<uint32_t>(pixmap->imageBytes),
                 0,
                 0,
                 static_cast<uint32_t>(colors),
                 static_cast<uint32_t>(colors)};
  if (colors) FillDibColorTable(params, pixmap, dib->colors, colors);
  return dib;
}

// Works in place. Without settings the rows stay as they are and the result is 1; an unhandled
// preview kind also leaves them but returns 0.
int32_t ApplyDisplayRgbHook(const RenderParams* params, int32_t width, int32_t rows, uint8_t* bgrRows) {
  const ColorSettings* settings = params->colorSettings;
  if (!settings) return 1;
  switch (settings->entry[kColorSettingsPreviewKind]) {
    case 0: return CorrectDisplayRgbRows(settings, bgrRows, bgrRows, width, rows);
    case kColorPreviewProof:
      return HasDirectSeparation() ? ProofRgbRowsViaCmyk(settings, bgrRows, bgrRows, width, rows)
                                   : ProofRgbRows(settings, bgrRows, bgrRows, width, rows);
    default: return 0;
  }
}

// The tile drawers pass a bgrDst that shares cmykSrc's pixel memory, so 3-byte pixels are written
// over the 4-byte ones being read.
int32_t ApplyDisplayCmykHook(const RenderParams* params, int32_t width, int32_t rows, uint8_t* bgrDst,
                             const uint8_t* cmykSrc, int32_t plainOnly) {
  const ColorSettings* settings = params->colorSettings;
  // Without settings the plain formula still turns the inks into colours.
  if (plainOnly || !settings) return ConvertCmykRowsToRgb(settings, bgrDst, cmykSrc, width, rows);
  const int32_t kind = settings->entry[kColorSettingsPreviewKind];
  if (kind == 0 || kind == kColorPreviewProof) return ProofCmykRowsToRgb(settings, bgrDst, cmykSrc, width, rows);
  return 0;
}

int32_t ApplyDisplayColorTableHook(const RenderParams* params, int32_t count, DibRgbQuad* quads) {
  if (!params->colorSettings || count <= 0) return 1;
  uint8_t row[RgbRowBytes(256)];
  // The row buffer holds 256 pixels, so later quads stay uncorrected.
  count = std::min(count, 256);
  for (int32_t i = 0; i < count; ++i) {
    row[3 * i] = quads[i].blue;
    row[3 * i + 1] = quads[i].green;
    row[3 * i + 2] = quads[i].red;
  }
  const int32_t result = ApplyDisplayRgbHook(params, count, 1, row);
  for (int32_t i = 0; i < count; ++i) quads[i] = {row[3 * i], row[3 * i + 1], row[3 * i + 2], 0};
  return result;
}
