// The zoom of a graphics state reduced to whole tiles: every whole tile covers a whole
// number of image pixels and of window pixels, so tiles convert one by one without drift.
// Window rectangles are IntRects whose top field holds the larger y (lower on the screen).
#pragma once

#include <cstdint>

#include "raster/int_rect.h"

struct GraphicsState;
struct Pixmap;
struct RenderParams;

struct ViewGeometry {
  int32_t viewTileW, viewTileH;
  int32_t imageTileW, imageTileH;
  int32_t viewUnitX, viewUnitY;    // numerators over their common divisor, signed
  int32_t imageUnitX, imageUnitY;  // denominators the same way
  int32_t unscaled;                // 1:1 on both axes, signs aside
  IntPoint deviceOrigin, imageOrigin;
  IntRect imageViewRect;
  IntRect imageBounds;
  IntRect innerViewRect;
  IntRect innerImageRect;
};

// One edge strip: its window and image rectangles.
struct TileStrip {
  IntRect view;
  IntRect image;
};

struct TileLayout {
  int32_t viewTileW, viewTileH, imageTileW, imageTileH;
  IntRect visibleView, visibleImage;
  IntRect innerView, innerImage;
  int32_t columns, rows;
  int32_t hasLeft, hasRight, hasTop, hasBottom;
  TileStrip left, right, top, bottom;  // top: the smallest window y
  IntPoint deviceOrigin;
};

// 1 when a zoom axis has a zero numerator or denominator: such a view shows nothing.
int32_t GeometryIsEmpty(const ViewGeometry* geometry);
// 1 when the layout can be drawn: not empty, and x kept while y is turned over (rows stored
// bottom first shown top down). BuildTileLayout shows nothing of other views.
int32_t GeometryIsDrawable(const ViewGeometry* geometry);

void BuildViewGeometry(const GraphicsState* state, ViewGeometry* geometry, const IntRect* imageRect, int32_t preferWide,
                       int32_t preferTall);
void ViewToImagePoint(const ViewGeometry* geometry, int32_t vx, int32_t vy, int32_t* ix, int32_t* iy);
void ImageToViewPoint(const ViewGeometry* geometry, int32_t ix, int32_t iy, int32_t* vx, int32_t* vy);
void ViewSizeToImageSize(const ViewGeometry* geometry, int32_t w, int32_t h, int32_t* iw, int32_t* ih);
void SnapToTiles(const ViewGeometry* geometry, int32_t* x, int32_t* y, int32_t* w, int32_t* h);
void ClipIntRect(IntRect* out, const IntRect* a, const IntRect* b);
int32_t GetDibRowBytes(uint32_t pixelType, int32_t width);
int32_t BuildTileLayout(TileLayout* layout, const RenderParams* renderParams, const ViewGeometry* geometry, int32_t x,
                        int32_t y, int32_t w, int32_t h, const Pixmap* pixmap, const IntPoint* origin);

// One tile of a walk: window x, y (its smallest window y), image x, y (its smallest image y)
// and the two sizes.
struct TilePlace {
  int32_t viewX, viewY, imageX, imageY;
  int32_t viewW, viewH, imageW, imageH;
};

// Visits the layout's tiles in window order: the top strip, the rows of whole tiles, the
// bottom strip; in each row the left strip, the whole tiles, the right strip. Stops at the
// first visit that returns false and returns false then.
template <class Visit>
bool WalkTileLayout(const TileLayout& layout, Visit&& visit) {
  struct Band {
    int32_t viewY, viewH, imageY, imageH;
  };
  auto row = [&](const Band& band) {
    auto at = [&](int32_t vx, int32_t vw, int32_t ix, int32_t iw) {
      return visit(TilePlace{vx, band.viewY, ix, band.imageY, vw, band.viewH, iw, band.imageH});
    };
    if (layout.hasLeft) {
      const TileStrip& s = layout.left;
      if (!at(s.view.left, s.view.right - s.view.left + 1, s.image.left, s.image.right - s.image.left + 1))
        return false;
    }
    for (int32_t c = 0; c < layout.columns; ++c) {
      if (!at(layout.innerView.left + c * layout.viewTileW, layout.viewTileW,
              layout.innerImage.left + c * layout.imageTileW, layout.imageTileW)) {
        return false;
      }
    }
    if (layout.hasRight) {
      const TileStrip& s = layout.right;
      if (!at(s.view.left, s.view.right - s.view.left + 1, s.image.left, s.image.right - s.image.left + 1))
        return false;
    }
    return true;
  };
  auto strip = [](const TileStrip& s) {
    return Band{s.view.bottom, s.view.top - s.view.bottom + 1, s.image.bottom, s.image.top - s.image.bottom + 1};
  };
  if (layout.hasTop && !row(strip(layout.top))) return false;
  for (int32_t r = 0; r < layout.rows; ++r) {
    const Band band{layout.innerView.bottom + r * layout.viewTileH, layout.viewTileH,
                    layout.innerImage.top - (r + 1) * layout.imageTileH + 1, layout.imageTileH};
    if (!row(band)) return false;
  }
  if (layout.hasBottom && !row(strip(layout.bottom))) return false;
  return true;
}
