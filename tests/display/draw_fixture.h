// Drawing a pixmap through a zoom into a 32-bit picture: the software target natively, the
// same calls under Windows through a DIB section (see the wintests).
#pragma once

#include <cstdint>
#include <vector>

#include "display/display_renderer.h"
#include "display/view_geometry.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"

// A view of a pixmap at n:d on both axes (y turned over) with its top-left pixel at the
// device origin.
struct ZoomedView {
  GraphicsState* state = NewGraphicsState();
  ViewGeometry geometry{};
  ZoomedView(const Pixmap* pixmap, int32_t n, int32_t d, IntPoint device) {
    SetScale(state, n, n, d, -d);
    IntPoint old, image{0, pixmap ? pixmap->height - 1 : 0};
    SetDeviceOrigin(&old, state, &device);
    SetImageOrigin(&old, state, &image);
    IntRect bounds = kEmptyIntRect;
    if (pixmap) GetPixmapBounds(&bounds, pixmap);
    BuildViewGeometry(state, &geometry, &bounds, 0, 0);
  }
  ~ZoomedView() { DisposeGraphicsState(state); }
  ZoomedView(const ZoomedView&) = delete;
};

inline uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Pixel (x, y) of a pixmap as 0xRRGGBB, y counted from the top row.
inline uint32_t PixmapColorFromTop(const Pixmap* p, int32_t x, int32_t yFromTop) {
  const uint8_t* row = p->pixels + (p->height - 1 - yFromTop) * p->rowBytes;
  switch (p->pixelType) {
    case PixelBgr24: return Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case PixelGrey8: return Rgb(row[x], row[x], row[x]);
    default: {
      uint32_t i = p->bitsPerPixel == 8   ? row[x]
                   : p->bitsPerPixel == 4 ? ((x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4)
                                          : (row[x / 8] >> (7 - x % 8)) & 1;
      if (p->pixelType == PixelMono1) return i ? 0xFFFFFF : 0;
      const uint8_t* e = PaletteEntries(p->palette) + 3 * i;
      return Rgb(e[2], e[1], e[0]);
    }
  }
}

// Views for holding the bands and the engine's direct scaling to the tile-by-tile draw: an
// image of w x h drawn at n:d into a picture of viewW x viewH (zooms up, down and
// fractional; views wider than a band holds rows for).
struct BandCase {
  int w, h, n, d, viewW, viewH;
};
inline constexpr BandCase kBandCases[] = {
    {13, 27, 1, 1, 20, 32}, {97, 61, 2, 1, 150, 100},     {97, 61, 4, 1, 150, 100},     {97, 61, 5, 1, 150, 100},
    {97, 61, 1, 2, 60, 40}, {97, 61, 1, 3, 40, 30},       {97, 61, 1, 4, 40, 30},       {97, 61, 3, 2, 150, 100},
    {97, 61, 2, 3, 70, 50}, {1003, 150, 1, 1, 1001, 140}, {1003, 150, 2, 1, 1001, 140}, {1003, 150, 1, 4, 300, 40}};
