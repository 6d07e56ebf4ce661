/*
 * Turns a zoom into a grid of tiles and cuts a window area into whole tiles plus edge strips.
 * BuildViewGeometry must run first: it reduces each axis to a ratio, picks tile sizes and places
 * the image and its inner whole tiles in the window. BuildTileLayout then snaps a requested area
 * to that grid, clips it and records the strips left around the whole tiles, for WalkTileLayout to
 * visit. Window y grows downwards while image y grows upwards, so the top of a window rectangle
 * pairs with the bottom of its image rectangle. Intermediate products are 64-bit and are saturated
 * when stored.
 */
#include "display/view_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "raster/graphics_state.h"
#include "raster/pixmap.h"

namespace {

// Euclid's algorithm. ReduceAxis passes two positive values, so the result is at least 1 and can
// be divided by.
int64_t Gcd(int64_t a, int64_t b) {
  while (b != 0) {
    const int64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// One axis's units: the signed numerator and denominator over their common divisor.
struct AxisUnits {
  int32_t view, image;
};

AxisUnits ReduceAxis(int32_t num, int32_t den) {
  // A zero stays zero, so that GeometryIsEmpty can find it, and the other number shrinks to its
  // sign. Otherwise 150/100 becomes 3/2 and -100/100 becomes -1/1.
  if (num == 0 || den == 0) return {num == 0 ? 0 : (num < 0 ? -1 : 1), den == 0 ? 0 : (den < 0 ? -1 : 1)};
  const int64_t g = Gcd(std::llabs(num), std::llabs(den));
  return {Saturate(num / g), Saturate(den / g)};
}

int32_t IntegerSqrt(int32_t k) {
  // The floating-point root is only an estimate; the two loops move it to the exact floor, so 10
  // gives 3.
  int32_t r = static_cast<int32_t>(std::sqrt(static_cast<double>(k)));
  while (int64_t{r} * r > k) --r;
  while (int64_t{r + 1} * (r + 1) <= k) ++r;
  return r;
}

// Multiplies both units of an axis by the same factor, so a tile keeps the exact zoom ratio. Works
// on magnitudes; the signs stay in the unit fields.
void ComputeTileSizes(ViewGeometry* g, int32_t preferWide, int32_t preferTall) {
  int64_t ex = std::llabs(g->viewUnitX), dx = std::llabs(g->imageUnitX);
  int64_t ey = std::llabs(g->viewUnitY), dy = std::llabs(g->imageUnitY);
  // These sizes stand for unscaled and empty views, which return early. At 1:1 every pixel is then
  // a grid position, and BuildTileLayout chooses its own strips.
  g->viewTileW = g->viewTileH = g->imageTileW = g->imageTileH = 1;
  if (ex == 1 && dx == 1 && ey == 1 && dy == 1) {
    g->unscaled = 1;
    return;
  }
  // Must come before the divisions by dx, dy and e below.
  if (ex == 0 || dx == 0 || ey == 0 || dy == 0) return;
  // How many dx by dy blocks of 4-byte pixels fit into 64 KB.
  const int64_t k = std::max<int64_t>(65535 / (int64_t{GetDibRowBytes(PixelCmyk32, Saturate(dx))} * dy), 1);
  auto prefer = [k](int64_t& e, int64_t& d, int64_t& eo, int64_t& dOther) {
    // The smallest factor that brings the window side to 80 pixels, limited by k; what remains of
    // k goes to the other axis. At 3/2 on both axes k is 4095: the preferred side takes 27 and
    // becomes 81 by 54, the other takes 151 and becomes 453 by 302. The image block is then 4 * 54
    // * 302 = 65232 bytes, still within the limit.
    const int64_t factor = std::min((e + 79) / e, k);
    e *= factor;
    d *= factor;
    if (k / factor > 1) {
      eo *= k / factor;
      dOther *= k / factor;
    }
  };
  if (preferWide) {
    prefer(ex, dx, ey, dy);
  } else if (preferTall) {
    prefer(ey, dy, ex, dx);
  } else {
    // Giving each axis at most the root of k keeps the product of both factors within k.
    const int64_t r = IntegerSqrt(static_cast<int32_t>(std::min<int64_t>(k, INT32_MAX)));
    auto scale = [r](int64_t& e, int64_t& d) {
      const int64_t m = std::max(e, d);
      // Holds the longer side to 80 pixels unless the unit itself is longer. At 3/2, r is 63 and 3
      // * 63 exceeds 80, so the factor is 80 / 3 = 26 and the tile is 78 window by 52 image
      // pixels.
      const int64_t factor = m * r > 80 ? std::max<int64_t>(80 / m, 1) : r;
      e *= factor;
      d *= factor;
    };
    scale(ex, dx);
    scale(ey, dy);
  }
  g->viewTileW = Saturate(ex);
  g->viewTileH = Saturate(ey);
  g->imageTileW = Saturate(dx);
  g->imageTileH = Saturate(dy);
}

// The grid position of tile edges along one axis: floor of (v - origin) / tile in doubles.
int32_t SnapDown(int32_t v, int32_t origin, int32_t tile) {
  // The result is an offset from origin, which the caller adds back. Floor matters left of the
  // origin: with tile 8, an offset of -1 gives -8, where integer division would give 0.
  return Saturate(static_cast<int64_t>(std::floor((static_cast<double>(v) - origin) / tile)) * tile);
}

// Drops the tiles that hold the two edges, even when an edge already lies on the grid, so those go
// to the edge strips. With tile 8 and origin 0, 3..29 gives 8..23.
void InnerViewRect(const ViewGeometry* g, const IntRect& r, IntRect* out) {
  int32_t x0 = r.left, y0 = r.bottom, w0 = 1, h0 = 1;
  SnapToTiles(g, &x0, &y0, &w0, &h0);
  int32_t x1 = r.right, y1 = r.top, w1 = 1, h1 = 1;
  SnapToTiles(g, &x1, &y1, &w1, &h1);
  out->left = x0 + w0;
  out->bottom = y0 + h0;
  // When r ends before the first inner tile, the width becomes exactly 0: 3..5 gives 8..7, not
  // 8..-1.
  out->right = r.right >= out->left ? x1 - 1 : out->left - 1;
  out->top = r.top >= out->bottom ? y1 - 1 : out->bottom - 1;
}

int32_t Width(const IntRect& r) { return r.right - r.left + 1; }
int32_t Height(const IntRect& r) { return r.top - r.bottom + 1; }

}  // namespace

int32_t GeometryIsEmpty(const ViewGeometry* g) {
  return g->viewUnitX == 0 || g->viewUnitY == 0 || g->imageUnitX == 0 || g->imageUnitY == 0;
}

// Tiles are laid out for the image view's orientation: x as it is, y turned over.
int32_t GeometryIsDrawable(const ViewGeometry* g) {
  return !GeometryIsEmpty(g) && (g->viewUnitX > 0) == (g->imageUnitX > 0) && (g->viewUnitY > 0) != (g->imageUnitY > 0);
}

// Rows are padded to 4 bytes: width 5 takes 16 bytes in PixelBgr24 and 8 in PixelGrey8.
// PixelFixed16 packs two pixels into a byte, so 5 pixels need 3 bytes, padded to 4.
int32_t GetDibRowBytes(uint32_t pixelType, int32_t width) {
  const int64_t w = width;
  switch (pixelType) {
    case PixelBgr24: return Saturate((3 * w + 3) & ~int64_t{3});
    case PixelCmyk32: return Saturate(4 * w);
    case PixelGrey8:
    case PixelFixed236:
    case PixelIndexed: return Saturate((w + 3) & ~int64_t{3});
    case PixelFixed16: return Saturate(((w + 1) / 2 + 3) & ~int64_t{3});
    default: return Saturate((w + 3) & ~int64_t{3});
  }
}

// Multiplies before dividing, so tile corners convert exactly: at 3/2 with both origins 0, 78
// gives 52. Points between them are truncated towards zero. An empty view yields the image origin
// instead of dividing by zero.
void ViewToImagePoint(const ViewGeometry* g, int32_t vx, int32_t vy, int32_t* ix, int32_t* iy) {
  *ix = g->imageOrigin.x;
  *iy = g->imageOrigin.y;
  if (GeometryIsEmpty(g)) return;
  *ix = Saturate(g->imageOrigin.x + (int64_t{vx} - g->deviceOrigin.x) * g->imageUnitX / g->viewUnitX);
  *iy = Saturate(g->imageOrigin.y + (int64_t{vy} - g->deviceOrigin.y) * g->imageUnitY / g->viewUnitY);
}

void ImageToViewPoint(const ViewGeometry* g, int32_t ix, int32_t iy, int32_t* vx, int32_t* vy) {
  *vx = g->deviceOrigin.x;
  *vy = g->deviceOrigin.y;
  if (GeometryIsEmpty(g)) return;
  *vx = Saturate(g->deviceOrigin.x + (int64_t{ix} - g->imageOrigin.x) * g->viewUnitX / g->imageUnitX);
  *vy = Saturate(g->deviceOrigin.y + (int64_t{iy} - g->imageOrigin.y) * g->viewUnitY / g->imageUnitY);
}

// Uses the unsigned tile sizes, so the result keeps the sign of the input. It is exact for whole
// tiles; callers snap first.
void ViewSizeToImageSize(const ViewGeometry* g, int32_t w, int32_t h, int32_t* iw, int32_t* ih) {
  *iw = Saturate(int64_t{w} * g->imageTileW / std::max(g->viewTileW, 1));
  *ih = Saturate(int64_t{h} * g->imageTileH / std::max(g->viewTileH, 1));
}

// Grows the area outwards until it starts and ends on tile edges. With tile 8 and origin 0, x 10
// and w 10 (10..19) become x 8 and w 16 (8..23).
void SnapToTiles(const ViewGeometry* g, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
  const int32_t tw = std::max(g->viewTileW, 1), th = std::max(g->viewTileH, 1);
  const int32_t x0 = SnapDown(*x, g->deviceOrigin.x, tw);
  const int32_t y0 = SnapDown(*y, g->deviceOrigin.y, th);
  const double rx = static_cast<double>(*x) - g->deviceOrigin.x, ry = static_cast<double>(*y) - g->deviceOrigin.y;
  *w = Saturate(static_cast<int64_t>(std::ceil((*w + rx - x0) / tw)) * tw);
  *h = Saturate(static_cast<int64_t>(std::ceil((*h + ry - y0) / th)) * th);
  *x = Saturate(int64_t{g->deviceOrigin.x} + x0);
  *y = Saturate(int64_t{g->deviceOrigin.y} + y0);
}

// Disjoint inputs are not reported: they leave right below left or top below bottom, which
// BuildTileLayout counts as no columns or rows.
void ClipIntRect(IntRect* out, const IntRect* a, const IntRect* b) {
  out->left = std::max(a->left, b->left);
  out->top = std::min(a->top, b->top);
  out->right = std::min(a->right, b->right);
  out->bottom = std::max(a->bottom, b->bottom);
}

void BuildViewGeometry(const GraphicsState* state, ViewGeometry* g, const IntRect* imageRect, int32_t preferWide,
                       int32_t preferTall) {
  std::memset(g, 0, sizeof(*g));
  int32_t xNum = 1, yNum = 1, xDen = 1, yDen = 1;
  GetScale(state, &xNum, &yNum, &xDen, &yDen);
  const AxisUnits x = ReduceAxis(xNum, xDen), y = ReduceAxis(yNum, yDen);
  g->viewUnitX = x.view;
  g->imageUnitX = x.image;
  g->viewUnitY = y.view;
  g->imageUnitY = y.image;
  // Needs the four units set above; the point conversions further down also need both origins.
  ComputeTileSizes(g, preferWide, preferTall);
  GetDeviceOrigin(&g->deviceOrigin, state);
  GetImageOrigin(&g->imageOrigin, state);
  g->imageBounds = *imageRect;
  if (GeometryIsEmpty(g)) {
    g->imageViewRect = g->innerViewRect = g->innerImageRect = kEmptyIntRect;
    return;
  }
  // The image's window size, by magnitude: the view's y axis runs down the screen.
  const int32_t w = Saturate(std::llabs(int64_t{Width(*imageRect)} * g->viewUnitX / g->imageUnitX));
  const int32_t h = Saturate(std::llabs(int64_t{Height(*imageRect)} * g->viewUnitY / g->imageUnitY));
  int32_t vx, vy;
  // The image's highest row is shown first, so its top left corner gives the smallest window x and
  // y.
  ImageToViewPoint(g, imageRect->left, imageRect->top, &vx, &vy);
  g->imageViewRect = {vx, Saturate(int64_t{vy} + h - 1), Saturate(int64_t{vx} + w - 1), vy};
  InnerViewRect(g, g->imageViewRect, &g->innerViewRect);
  const IntRect& inner = g->innerViewRect;
  int32_t ix, iy, iw, ih;
  ViewToImagePoint(g, inner.left, inner.bottom, &ix, &iy);
  ViewSizeToImageSize(g, Width(inner), Height(inner), &iw, &ih);
  // The inner rectangle's smallest window y maps to its highest image row, so the height is
  // counted downwards from iy. An inner rectangle without whole tiles stays empty here too.
  g->innerImageRect = {ix, iy, Saturate(int64_t{ix} + iw - 1), Saturate(int64_t{iy} - ih + 1)};
}

int32_t BuildTileLayout(TileLayout* layout, const RenderParams* renderParams, const ViewGeometry* g, int32_t x,
                        int32_t y, int32_t w, int32_t h, const Pixmap* pixmap, const IntPoint* origin) {
  // After a return of 0 the counts and strip flags are still zero, so a walk over the layout
  // visits nothing.
  std::memset(layout, 0, sizeof(*layout));
  if (!GeometryIsDrawable(g) || w <= 0 || h <= 0) return 0;
  // Snapping comes before the conversion, so that the area covers whole image pixels.
  SnapToTiles(g, &x, &y, &w, &h);
  int32_t ix, iy, iw, ih;
  ViewToImagePoint(g, x, y, &ix, &iy);
  ViewSizeToImageSize(g, w, h, &iw, &ih);
  const IntRect imageArea = {ix, iy, Saturate(int64_t{ix} + iw - 1), Saturate(int64_t{iy} - ih + 1)};
  const IntRect viewArea = {x, Saturate(int64_t{y} + h - 1), Saturate(int64_t{x} + w - 1), y};
  if (!IntersectIntRects(&layout->visibleView, &viewArea, &g->imageViewRect)) return 0;
  if (!IntersectIntRects(&layout->visibleImage, &imageArea, &g->imageBounds)) return 0;
  IntRect& vv = layout->visibleView;
  IntRect& vi = layout->visibleImage;
  IntRect& inV = layout->innerView;
  IntRect& inI = layout->innerImage;
  if (g->unscaled) {
    // Full-width strips of up to 10 rows from the top of the screen.
    const int32_t t = std::min(Height(vv), 10);
    const int32_t width = Width(vv);
    // Only whole strips count: 25 visible rows give t 10 and rows 20, and the last 5 go to the
    // bottom strip. With 7 visible rows, t is 7 and nothing is left over.
    const int32_t rows = Height(vv) / t * t;
    layout->viewTileW = width;
    layout->imageTileW = Width(vi);
    layout->viewTileH = layout->imageTileH = t;
    if (width >= 1 && rows >= 1) {
      inV = {vv.left, vv.bottom + rows - 1, vv.left + width - 1, vv.bottom};
      inI = {vi.left, vi.top, vi.left + width - 1, vi.top - rows + 1};
    }
  } else {
    layout->viewTileW = g->viewTileW;
    layout->viewTileH = g->viewTileH;
    layout->imageTileW = g->imageTileW;
    layout->imageTileH = g->imageTileH;
    // The requested area was snapped to the same grid as the inner rectangle, so their overlap
    // still consists of whole tiles.
    ClipIntRect(&inV, &vv, &g->innerViewRect);
    ClipIntRect(&inI, &vi, &g->innerImageRect);
  }
  const IntPoint at = origin ? *origin : IntPoint{0, 0};
  // Makes the image rectangles relative to origin; window rectangles stay put. This must precede
  // the strips, which are copied from vi and trimmed against inI.
  OffsetIntRect(&inI, -at.x, -at.y);
  OffsetIntRect(&vi, -at.x, -at.y);
  layout->columns = Width(inI) > 0 ? Width(inI) / layout->imageTileW : 0;
  layout->rows = Height(inI) > 0 ? Height(inI) / layout->imageTileH : 0;
  // Each strip starts as the whole visible area and is trimmed on one side. A walk takes x from
  // the side strips and y from the current row, so corners need no entry of their own. The clamps
  // keep a strip inside the visible area when there are no whole tiles.
  if (inV.left - 1 >= vv.left) {
    layout->hasLeft = 1;
    layout->left = {vv, vi};
    layout->left.view.right = std::max(std::min(vv.right, inV.left - 1), vv.left);
    layout->left.image.right = std::max(std::min(vi.right, inI.left - 1), vi.left);
  }
  if (vv.right >= inV.right + 1) {
    layout->hasRight = 1;
    layout->right = {vv, vi};
    layout->right.view.left = std::max(vv.left, inV.right + 1);
    layout->right.image.left = std::max(inI.right + 1, vi.left);
  }
  if (inV.bottom - 1 >= vv.bottom) {
    layout->hasTop = 1;
    layout->top = {vv, vi};
    layout->top.view.top = std::min(vv.top, inV.bottom - 1);
    // The top strip holds the highest image rows, so its image side is cut from below: if inI.top
    // is 99, the strip starts at row 100.
    layout->top.image.bottom = std::max(vi.bottom, inI.top + 1);
  }
  if (vv.top >= inV.top + 1) {
    layout->hasBottom = 1;
    layout->bottom = {vv, vi};
    layout->bottom.view.bottom = std::max(vv.bottom, inV.top + 1);
    layout->bottom.image.top = std::min(vi.top, inI.bottom - 1);
  }
  layout->deviceOrigin = g->deviceOrigin;
  return 1;
}
