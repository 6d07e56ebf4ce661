#include "display/dib_colors.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/render_params.h"
#include "raster/global_block.h"
#include "tests/raster/raster_test_support.h"

namespace {

using DibColorsTest = RasterTest;

RenderParams Params(int bits, ReductionMode* mode) {
  RenderParams p{};
  p.displayBits = bits;
  p.reductionMode = mode;
  return p;
}

TEST_F(DibColorsTest, HalftoneImagesTakeTheSixteenColourTableOnlyOnPaletteDisplays) {
  // An 8-bit indexed image in halftone mode: a deep display shows the image's own colours.
  Palette* grey16 = NewPalette(PaletteGrey256, 0);
  Pixmap* indexed = NewIndexedPixmap(grey16, 16, 1, 8, 1, 0, 0);
  for (int i = 0; i < 16; ++i) indexed->pixels[i] = static_cast<uint8_t>(i);
  ReductionMode halftone{ReduceHalftone, nullptr};
  const RenderParams deep = Params(24, &halftone);
  DibHeader* dib = NewDibHeader(&deep, indexed);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->colors[8].red, 8);
  FreeGlobalBlock(dib);
  const RenderParams four = Params(4, &halftone);
  dib = NewDibHeader(&four, indexed);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->colors[8].red, 192);
  EXPECT_EQ(dib->colors[8].blue, 192);
  EXPECT_EQ(dib->colors[15].green, 255);
  EXPECT_EQ(dib->colors[1].red, 128);
  EXPECT_EQ(dib->colors[16].red, 0);
  FreeGlobalBlock(dib);
  DisposePixmap(indexed);
  DisposePalette(grey16);
}

TEST_F(DibColorsTest, APaletteLongerThanTheTableGivesOnlyTheTablesEntries) {
  Palette* big = NewPalette(PaletteCustom2, 300);
  std::memset(PaletteEntries(big), 7, 900);
  Pixmap* grey = NewPixmap(PixelGrey8, 4, 1, 0, 0);
  grey->palette = big;
  grey->flags |= kPixmapBorrowedPalette;
  const RenderParams deep = Params(24, nullptr);
  DibHeader* dib = NewDibHeader(&deep, grey);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->header.clrUsed, 256u);
  EXPECT_EQ(dib->colors[255].red, 7);
  FreeGlobalBlock(dib);
  DisposePixmap(grey);
  DisposePalette(big);
}

}  // namespace
