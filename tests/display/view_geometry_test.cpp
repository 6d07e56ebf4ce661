/*
 * Checks how a zoomed and moved image is cut into window tiles, first with fixed zooms whose
 * answers are known, then with random ones. The data takes one path: View sets scale and origins
 * in a graphics state, BuildViewGeometry combines that state with the image rectangle,
 * BuildTileLayout fits the result to a requested window area, and WalkTileLayout hands each tile
 * to a callback. A layout is walked only after BuildTileLayout has returned nonzero. Rectangles
 * include both their ends, and image y grows upwards while window y grows downwards, so bottom is
 * the smaller y in both.
 */
#include "display/view_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "raster/graphics_state.h"
#include "raster/pixmap.h"
#include "tests/raster/raster_test_support.h"

namespace {

using ViewGeometryTest = RasterTest;

// A state of x num:den and y num:-den, image origin at the top row, device origin given.
struct View {
  GraphicsState* state = NewGraphicsState();
  View(int xn, int xd, int yn, int yd, IntPoint device, int imageHeight) {
    // SetScale takes both numerators before both denominators, unlike this constructor, which
    // takes each axis as a pair.
    SetScale(state, xn, yn, xd, yd);
    // Image rows count up from the bottom, so the top row is imageHeight - 1; it lands on the
    // device point.
    IntPoint old, image{0, imageHeight - 1};
    SetDeviceOrigin(&old, state, &device);
    SetImageOrigin(&old, state, &image);
  }
  ~View() { DisposeGraphicsState(state); }
};

// A tile must be a whole number of pixels on both sides. At 1:3, 26 window pixels show 78 image
// pixels, as 27 would need 81 and pass 80. Ratios are reduced first: 150:300 is 1:2 and gives 40
// to 80, while 150:200 is 3:4 and gives 60 to 80.
TEST_F(ViewGeometryTest, TileSizesReduceTheZoomToWholeTiles) {
  struct Case {
    int xn, xd, yn, yd;
    int viewW, viewH, imageW, imageH;
  } cases[] = {
      {2, 1, 2, -1, 80, 80, 40, 40},         {1, 3, 1, -1, 26, 73, 78, 73}, {3, 1, 3, -1, 78, 78, 26, 26},
      {4, 1, 4, -1, 80, 80, 20, 20},         {6, 1, 6, -1, 78, 78, 13, 13}, {16, 1, 16, -1, 80, 80, 5, 5},
      {1, 2, 1, -2, 40, 40, 80, 80},         {1, 3, 1, -3, 26, 26, 78, 78}, {1, 4, 1, -4, 20, 20, 80, 80},
      {150, 300, 150, -200, 40, 60, 80, 80},
  };
  // The order is left, top, right, bottom, so this is 300 by 200 pixels.
  const IntRect image = {0, 199, 299, 0};
  for (const Case& c : cases) {
    View v(c.xn, c.xd, c.yn, c.yd, {3, 3}, 200);
    ViewGeometry g;
    BuildViewGeometry(v.state, &g, &image, 0, 0);
    EXPECT_EQ(g.viewTileW, c.viewW) << c.xn << ":" << c.xd;
    EXPECT_EQ(g.viewTileH, c.viewH) << c.xn << ":" << c.xd;
    EXPECT_EQ(g.imageTileW, c.imageW) << c.xn << ":" << c.xd;
    EXPECT_EQ(g.imageTileH, c.imageH) << c.xn << ":" << c.xd;
    EXPECT_EQ(g.unscaled, 0);
  }
  // Wide and tall preferences.
  View v(2, 1, 2, -1, {0, 0}, 200);
  ViewGeometry g;
  BuildViewGeometry(v.state, &g, &image, 1, 0);
  EXPECT_EQ(g.viewTileW, 80);
  EXPECT_EQ(g.imageTileW, 40);
  // With one side fixed at 40 image pixels, the other takes as many as keep the area within 16383:
  // 409, since 40 * 409 is 16360 and 410 would make 16400.
  EXPECT_EQ(g.imageTileH, 16383 / 40);
  BuildViewGeometry(v.state, &g, &image, 0, 1);
  EXPECT_EQ(g.viewTileH, 80);
  EXPECT_EQ(g.imageTileW, 16383 / 40);
}

TEST_F(ViewGeometryTest, OneToOneDrawsStripsOfTenRows) {
  View v(1, 1, 1, -1, {3, 3}, 25);
  const IntRect image = {0, 24, 36, 0};
  ViewGeometry g;
  BuildViewGeometry(v.state, &g, &image, 0, 0);
  EXPECT_EQ(g.unscaled, 1);
  EXPECT_EQ(g.viewUnitY, 1);
  EXPECT_EQ(g.imageUnitY, -1);
  EXPECT_EQ(g.imageViewRect.left, 3);
  EXPECT_EQ(g.imageViewRect.bottom, 3);
  EXPECT_EQ(g.imageViewRect.right, 39);
  EXPECT_EQ(g.imageViewRect.top, 27);
  TileLayout layout;
  ASSERT_EQ(BuildTileLayout(&layout, nullptr, &g, 0, 0, 100, 100, nullptr, nullptr), 1);
  EXPECT_EQ(layout.columns, 1);
  // 25 rows make two whole strips of ten; the five left over become the bottom edge, counted apart
  // from rows.
  EXPECT_EQ(layout.rows, 2);
  EXPECT_EQ(layout.viewTileW, 37);
  EXPECT_EQ(layout.viewTileH, 10);
  EXPECT_FALSE(layout.hasLeft || layout.hasRight || layout.hasTop);
  ASSERT_TRUE(layout.hasBottom);
  EXPECT_EQ(layout.bottom.view.top - layout.bottom.view.bottom + 1, 5);
  EXPECT_EQ(layout.bottom.image.top, 4);
  EXPECT_EQ(layout.bottom.image.bottom, 0);
  std::vector<TilePlace> tiles;
  WalkTileLayout(layout, [&](const TilePlace& t) {
    tiles.push_back(t);
    return true;
  });
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[0].viewY, 3);
  // imageY is a tile's lowest row: window rows 3 to 12 show image rows 24 down to 15.
  EXPECT_EQ(tiles[0].imageY, 15);  // the top rows of the image first
  EXPECT_EQ(tiles[2].viewH, 5);
  EXPECT_EQ(tiles[2].imageY, 0);
}

TEST_F(ViewGeometryTest, SnapsOutwardAndRefusesWhatCannotBeShown) {
  View v(1, 3, 1, -1, {3, 0}, 100);
  const IntRect image = {0, 99, 299, 0};
  ViewGeometry g;
  BuildViewGeometry(v.state, &g, &image, 0, 0);
  // Overrides the computed width, so that the snapping below works on a round number; the later
  // rebuild discards it.
  g.viewTileW = 80;
  int32_t x = -10, y = 0, w = 20, h = 1;
  SnapToTiles(&g, &x, &y, &w, &h);
  // Tile edges lie at 3 plus multiples of 80. Pixels -10 to 9 touch the tiles starting at -77 and
  // 3, hence a width of 160.
  EXPECT_EQ(x, -77);
  EXPECT_EQ(w, 160);
  BuildViewGeometry(v.state, &g, &image, 0, 0);
  TileLayout layout;
  // The image covers only window x 3 to 102 and y 0 to 99, so nothing of it is visible at 500,
  // 500.
  EXPECT_EQ(BuildTileLayout(&layout, nullptr, &g, 500, 500, 20, 20, nullptr, nullptr), 0);
  // Zero units show nothing and divide by nothing.
  for (auto scale : {std::array<int, 4>{0, 1, 1, -1}, {1, 0, 1, -1}, {1, 1, 0, -1}, {1, 1, 1, 0}}) {
    View z(scale[0], scale[1], scale[2], scale[3], {0, 0}, 100);
    BuildViewGeometry(z.state, &g, &image, 0, 0);
    EXPECT_EQ(GeometryIsEmpty(&g), 1);
    EXPECT_EQ(BuildTileLayout(&layout, nullptr, &g, 0, 0, 50, 50, nullptr, nullptr), 0);
    int32_t ix, iy;
    // The result isn't checked; the call only has to return without dividing by zero.
    ViewToImagePoint(&g, 10, 10, &ix, &iy);
  }
  // An image whose window rectangle spans exactly two tiles across: two edge columns.
  View two(2, 1, 2, -1, {0, 0}, 40);
  const IntRect small = {0, 39, 79, 0};
  BuildViewGeometry(two.state, &g, &small, 0, 0);
  ASSERT_EQ(BuildTileLayout(&layout, nullptr, &g, 0, 0, 160, 80, nullptr, nullptr), 1);
  // Edge columns aren't counted in columns, even when they are a full tile wide as here.
  EXPECT_EQ(layout.columns, 0);
  EXPECT_TRUE(layout.hasLeft && layout.hasRight);
}

int Width(const IntRect& r) { return r.right - r.left + 1; }
int Height(const IntRect& r) { return r.top - r.bottom + 1; }

// Every layout's tiles cover its visible window and image rectangles exactly once, whole
// tiles are whole, and strips are never larger than a tile.
TEST_F(ViewGeometryTest, TilesPartitionTheVisibleParts) {
  TestRandom random(4);
  for (int trial = 0; trial < 400; ++trial) {
    const int xn = 1 + random.Next() % 20, xd = 1 + random.Next() % 20, yn = 1 + random.Next() % 20,
              yd = 1 + random.Next() % 20;
    const int iw = 1 + random.Next() % 300, ih = 1 + random.Next() % 300;
    View v(xn, xd, yn, -yd, {static_cast<int>(random.Next() % 200) - 100, static_cast<int>(random.Next() % 200) - 100},
           ih);
    const IntRect image = {0, ih - 1, iw - 1, 0};
    ViewGeometry g;
    BuildViewGeometry(v.state, &g, &image, 0, 0);
    const IntPoint origin = {static_cast<int>(random.Next() % 9), static_cast<int>(random.Next() % 9)};
    const int x = static_cast<int>(random.Next() % 300) - 100, y = static_cast<int>(random.Next() % 300) - 100;
    const int w = 1 + random.Next() % 400, h = 1 + random.Next() % 400;
    TileLayout layout;
    // A window area that misses the image has no layout, so the trial is skipped.
    if (!BuildTileLayout(&layout, nullptr, &g, x, y, w, h, nullptr, &origin)) continue;
    SCOPED_TRACE(testing::Message() << "trial " << trial << " " << xn << ":" << xd << " " << yn << ":-" << yd);
    std::vector<TilePlace> tiles;
    int64_t viewArea = 0, imageArea = 0;
    WalkTileLayout(layout, [&](const TilePlace& t) {
      EXPECT_GT(t.viewW, 0);
      EXPECT_GT(t.viewH, 0);
      EXPECT_GT(t.imageW, 0);
      EXPECT_GT(t.imageH, 0);
      // At 1:1 the limit comes from the layout, which holds the strip size, not from the geometry.
      EXPECT_LE(t.viewW, g.unscaled ? layout.viewTileW : g.viewTileW);
      EXPECT_LE(t.viewH, g.unscaled ? layout.viewTileH : g.viewTileH);
      const IntRect& in = layout.innerView;
      // A tile whose first window pixel lies in innerView is an inner one and must have the full
      // size.
      const bool whole = t.viewX >= in.left && t.viewX <= in.right && t.viewY >= in.bottom && t.viewY <= in.top;
      if (!g.unscaled && whole) {
        EXPECT_EQ(t.viewW, g.viewTileW);
        EXPECT_EQ(t.viewH, g.viewTileH);
        int32_t ix, iy;
        ViewToImagePoint(&g, t.viewX, t.viewY, &ix, &iy);
        // Tile image positions are relative to the origin passed to BuildTileLayout, so it is
        // added back before comparing.
        EXPECT_EQ(ix, t.imageX + origin.x);
        // The tile's first window row shows its highest image row, hence imageH - 1.
        EXPECT_EQ(iy, t.imageY + t.imageH - 1 + origin.y);
        EXPECT_EQ(t.imageW, g.imageTileW);
        EXPECT_EQ(t.imageH, g.imageTileH);
      }
      const IntRect& vv = layout.visibleView;
      const IntRect& vi = layout.visibleImage;
      EXPECT_TRUE(t.viewX >= vv.left && t.viewX + t.viewW - 1 <= vv.right && t.viewY >= vv.bottom &&
                  t.viewY + t.viewH - 1 <= vv.top);
      EXPECT_TRUE(t.imageX >= vi.left && t.imageX + t.imageW - 1 <= vi.right && t.imageY >= vi.bottom &&
                  t.imageY + t.imageH - 1 <= vi.top);
      viewArea += int64_t{t.viewW} * t.viewH;
      imageArea += int64_t{t.imageW} * t.imageH;
      tiles.push_back(t);
      return !testing::Test::HasFailure();
    });
    for (size_t i = 0; i < tiles.size(); ++i)
      for (size_t j = i + 1; j < tiles.size(); ++j) {
        const TilePlace &a = tiles[i], &b = tiles[j];
        // Two rectangles are apart if one ends before the other starts on either axis. Tiles that
        // are apart, inside the visible part and equal to it in total area cover it exactly once.
        const bool viewApart = a.viewX + a.viewW <= b.viewX || b.viewX + b.viewW <= a.viewX ||
                               a.viewY + a.viewH <= b.viewY || b.viewY + b.viewH <= a.viewY;
        const bool imageApart = a.imageX + a.imageW <= b.imageX || b.imageX + b.imageW <= a.imageX ||
                                a.imageY + a.imageH <= b.imageY || b.imageY + b.imageH <= a.imageY;
        ASSERT_TRUE(viewApart && imageApart) << i << " " << j;
      }
    // The window part is covered exactly; the image part up to the partial pixels at the
    // image's edges, which show less than one window pixel.
    EXPECT_EQ(viewArea, int64_t{Width(layout.visibleView)} * Height(layout.visibleView));
    const int64_t visibleImage = int64_t{Width(layout.visibleImage)} * Height(layout.visibleImage);
    EXPECT_LE(imageArea, visibleImage);
    // At most about one row and one column may be missing: for 30 by 20 visible pixels the tiles
    // must cover at least 550 of 600.
    EXPECT_GE(imageArea, visibleImage - Width(layout.visibleImage) - Height(layout.visibleImage));
    // Stops at the first failing trial, whose trace names its number and scale.
    if (HasFailure()) return;
  }
}

}  // namespace
