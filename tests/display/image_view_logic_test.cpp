#include "display/image_view_logic.h"

#include <gtest/gtest.h>

#include "raster/pixmap.h"
#include "tests/raster/raster_test_support.h"

namespace {

using ImageViewLogicTest = RasterTest;

TEST_F(ImageViewLogicTest, TheZoomLadder) {
  // In from 1:1: 2, 3, 4, 6, 16, then a beep; out from 1:1: 1:2, 1:3, 1:4, then a beep.
  int32_t n = 1, d = 1;
  for (auto [en, ed] : {std::pair{2, 1}, {3, 1}, {4, 1}, {6, 1}, {16, 1}}) {
    const ZoomStep s = NextZoom(n, d, true);
    ASSERT_EQ(s.kind, ZoomStep::Change);
    EXPECT_EQ(s.num, en);
    EXPECT_EQ(s.den, ed);
    n = s.num, d = s.den;
  }
  EXPECT_EQ(NextZoom(16, 1, true).kind, ZoomStep::Beep);
  n = 1, d = 1;
  for (auto [en, ed] : {std::pair{1, 2}, {1, 3}, {1, 4}}) {
    const ZoomStep s = NextZoom(n, d, false);
    ASSERT_EQ(s.kind, ZoomStep::Change);
    EXPECT_EQ(s.num, en);
    EXPECT_EQ(s.den, ed);
    n = s.num, d = s.den;
  }
  EXPECT_EQ(NextZoom(1, 4, false).kind, ZoomStep::Beep);
  // Back down and up the same steps; off-step values of the named forms as the table says.
  EXPECT_EQ(NextZoom(16, 1, false).num, 6);
  EXPECT_EQ(NextZoom(2, 1, false).den, 1);
  EXPECT_EQ(NextZoom(1, 2, true).num, 1);
  EXPECT_EQ(NextZoom(1, 2, true).den, 1);
  EXPECT_EQ(NextZoom(5, 1, true).kind, ZoomStep::Beep);
  EXPECT_EQ(NextZoom(8, 1, false).kind, ZoomStep::Recentre);
  EXPECT_EQ(NextZoom(1, 7, true).kind, ZoomStep::Recentre);
  EXPECT_EQ(NextZoom(1, 7, false).kind, ZoomStep::Beep);
  EXPECT_EQ(NextZoom(3, 3, true).num, 2);
  // A fitted view goes to the next step of the ladder either way.
  ZoomStep s = NextZoom(150, 300, false);
  EXPECT_EQ(s.kind, ZoomStep::Change);
  EXPECT_EQ(s.num, 1);
  EXPECT_EQ(s.den, 3);
  s = NextZoom(150, 300, true);
  EXPECT_EQ(s.num, 1);
  EXPECT_EQ(s.den, 1);
  s = NextZoom(300, 7, true);
  EXPECT_EQ(s.kind, ZoomStep::Beep);
  s = NextZoom(300, 7, false);
  EXPECT_EQ(s.num, 16);
  EXPECT_EQ(NextZoom(0, 1, true).kind, ZoomStep::Beep);
}

TEST_F(ImageViewLogicTest, OriginsKeepTheImageOverTheInnerArea) {
  // An image narrower than the inner span stays centred whatever the origin.
  for (int32_t origin : {-50, 3, 40}) EXPECT_EQ(ClampAxisOrigin(origin, 3, 153, 100), 28);
  // A wider one covers the span.
  EXPECT_EQ(ClampAxisOrigin(10, 3, 153, 300), 3);
  EXPECT_EQ(ClampAxisOrigin(-500, 3, 153, 300), -147);
  EXPECT_EQ(ClampAxisOrigin(-20, 3, 153, 300), -20);
  // The clicked point lands at the exact centre.
  EXPECT_EQ(CentringOrigin(3, 153, 3), 78);
  EXPECT_EQ(CentringOrigin(3, 153, 100) + (100 - 3), 78);
  EXPECT_EQ(ScaleMagnifies(150, 150, 300, -200), 0);
  EXPECT_EQ(ScaleMagnifies(2, 2, 1, -1), 1);
  EXPECT_EQ(ScaleMagnifies(1, 3, 1, -2), 1);
}

TEST_F(ImageViewLogicTest, PixmapsLikeAnother) {
  Palette* palette = NewPalette(PaletteFixed236, 0);
  Pixmap* indexed = NewIndexedPixmap(palette, 10, 10, 8, 1, 5, 6);
  Pixmap* like = NewPixmapLike(indexed, 3, 4);
  ASSERT_NE(like, nullptr);
  EXPECT_EQ(like->palette, palette);
  EXPECT_EQ(like->creationValue1, 5u);
  EXPECT_EQ(like->width, 3);
  DisposePixmap(like);
  Pixmap* grey = NewPixmap(PixelGrey8, 2, 2, 0, 0);
  grey->palette = palette;
  grey->flags |= kPixmapBorrowedPalette;
  like = NewPixmapLike(grey, 7, 1);
  EXPECT_EQ(like->pixelType, static_cast<uint32_t>(PixelGrey8));
  EXPECT_EQ(like->palette, palette);
  DisposePixmap(like);
  EXPECT_EQ(NewPixmapLike(nullptr, 1, 1), nullptr);
  DisposePixmap(grey);
  DisposePixmap(indexed);
  DisposePalette(palette);
}

}  // namespace
