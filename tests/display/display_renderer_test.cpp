// Natively the device is the software target; the Windows tree draws the same way through
// GDI in display_renderer_wintest.cpp.
#include "display/display_renderer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "color/color_rows.h"
#include "display/display_target.h"
#include "display/render_params.h"
#include "platform/global_memory.h"
#include "raster/global_block.h"
#include "tests/display/draw_fixture.h"
#include "display/reduction_tables.h"
#include "tests/raster/raster_test_support.h"

#if RELIEVO_NATIVE
namespace {

using DisplayRendererTest = RasterTest;

struct Picture {
  std::vector<uint32_t> pixels;
  SoftwareTarget target;
  Picture(int w, int h, uint32_t fill = 0x123456) : pixels(w * h, fill), target{w, h, pixels.data(), 0, -1} {}
  uint32_t At(int x, int y) const { return pixels[y * target.width + x]; }
};

RenderParams Params(int bits, uint8_t b = 10, uint8_t g = 20, uint8_t r = 30) {
  RenderParams p{};
  p.displayBits = bits;
  p.background[0] = b, p.background[1] = g, p.background[2] = r;
  return p;
}

Pixmap* RandomBgr(TestRandom& random, int w, int h) {
  Pixmap* p = NewPixmap(PixelBgr24, w, h, 0, 0);
  for (int i = 0; i < p->imageBytes; ++i) p->pixels[i] = random.Byte();
  return p;
}

TEST_F(DisplayRendererTest, OneToOneAndIntegerZoomsShowThePixelsAndTheBackground) {
  TestRandom random(8);
  Pixmap* image = RandomBgr(random, 37, 23);
  const RenderParams params = Params(24);
  for (int n : {1, 2, 3}) {
    for (int engine = 0; engine < 2; ++engine) {
      RenderParams p = params;
      p.scaleUpInEngine = engine;
      ZoomedView view(image, n, 1, {3, 5});
      Picture pic(130, 90);
      ASSERT_EQ(DrawPixmapInWindow(&p, view.state, &pic.target, 0, 0, 130, 90, image, &view.geometry, nullptr), 1);
      for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 130; ++x) {
          const int ix = (x - 3), iy = (y - 5);
          const bool inside = ix >= 0 && iy >= 0 && ix < 37 * n && iy < 23 * n;
          ASSERT_EQ(pic.At(x, y), inside ? PixmapColorFromTop(image, ix / n, iy / n) : Rgb(30, 20, 10))
              << n << ":1 engine " << engine << " at " << x << "," << y;
        }
    }
  }
  // Reduced 1:2: each window pixel shows one of its 2 x 2 image pixels.
  ZoomedView half(image, 1, 2, {0, 0});
  Picture pic(30, 20);
  ASSERT_EQ(DrawPixmapInWindow(&params, half.state, &pic.target, 0, 0, 30, 20, image, &half.geometry, nullptr), 1);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 18; ++x) {
      bool found = false;
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
          found |= pic.At(x, y) == PixmapColorFromTop(image, 2 * x + i, std::min(2 * y + j, 22));
      ASSERT_TRUE(found) << x << "," << y;
    }
  // An area wholly outside the image is background and succeeds.
  Picture outside(20, 20);
  ZoomedView view(image, 1, 1, {0, 0});
  EXPECT_EQ(DrawPixmapInWindow(&params, view.state, &outside.target, 100, 100, 20, 20, image, &view.geometry, nullptr),
            1);
  EXPECT_EQ(outside.pixels, std::vector<uint32_t>(400, 0x123456));
  DisposePixmap(image);
}

TEST_F(DisplayRendererTest, DeepDisplaysShowTheSamePixelsAsTheDibOfTheImageType) {
  // 24 and 32-bit displays get BGR tiles as 32-bit pixels; a 16-bit display without
  // reduction takes the 24-bit DIB as it is. Odd widths (every tail of four pixels), a view
  // scrolled to an odd image column, integer zooms with either scaler, the raster operations.
  TestRandom random(31);
  for (int w = 1; w <= 9; ++w) {
    Pixmap* image = RandomBgr(random, w + 4, 5);
    for (int n : {1, 3}) {
      for (int mode : {1, 4}) {
        for (int engine = 0; engine < 2; ++engine) {
          std::vector<uint32_t> shown[3];
          const int displays[3] = {16, 24, 32};
          for (int d = 0; d < 3; ++d) {
            RenderParams p = Params(displays[d]);
            p.scaleUpInEngine = engine;
            ZoomedView view(image, n, 1, {-3 * n, 1});
            SetTransferMode(view.state, mode);
            Picture pic(3 * n * w + 4, 3 * n * 5 + 2, 0x5A3C96);
            ASSERT_EQ(DrawPixmapInWindow(&p, view.state, &pic.target, 0, 0, pic.target.width, pic.target.height, image,
                                         &view.geometry, nullptr),
                      1);
            shown[d] = pic.pixels;
          }
          ASSERT_EQ(shown[1], shown[0]) << w << " wide, " << n << ":1, mode " << mode << ", engine " << engine;
          ASSERT_EQ(shown[2], shown[0]) << w << " wide, " << n << ":1, mode " << mode << ", engine " << engine;
          // And the picture is the image's (XOR over the fill for mode 4): window pixel
          // (2n, 1 + n) shows image column 5 of row 1 from the top.
          const uint32_t c = PixmapColorFromTop(image, 5, 1);
          if (w >= 2) {
            EXPECT_EQ(shown[0][(1 + n) * (3 * n * w + 4) + 2 * n], mode == 4 ? c ^ 0x5A3C96u : c);
          }
        }
      }
    }
    DisposePixmap(image);
  }
}

TEST_F(DisplayRendererTest, BandsAndEngineScaledTilesShowWhatEachTileShowsAlone) {
  // On 24 and 32-bit displays unscaled puts gather in bands of rows and BGR tiles are scaled
  // by the engine straight into them; a 16-bit display still draws every tile through the
  // tile images and its own DIB. Zooms up, down and fractional, views wider than a band
  // holds rows for, scrolled to odd places, copy and XOR.
  TestRandom random(57);
  for (const BandCase& c : kBandCases) {
    Pixmap* image = RandomBgr(random, c.w, c.h);
    for (int mode : {1, 4}) {
      std::vector<uint32_t> shown[2];
      int32_t calls[2];
      const int displays[2] = {16, 32};
      for (int k = 0; k < 2; ++k) {
        RenderParams p = Params(displays[k]);
        p.scaleUpInEngine = p.scaleDownInEngine = 1;
        ZoomedView view(image, c.n, c.d, {-5, 3});
        SetTransferMode(view.state, mode);
        Picture pic(c.viewW, c.viewH, 0x5A3C96);
        ASSERT_EQ(
            DrawPixmapInWindow(&p, view.state, &pic.target, 1, 0, c.viewW - 1, c.viewH, image, &view.geometry, nullptr),
            1);
        shown[k] = pic.pixels;
        calls[k] = pic.target.stretchCalls;
      }
      ASSERT_EQ(shown[1], shown[0]) << c.w << " x " << c.h << " at " << c.n << ":" << c.d << ", mode " << mode;
      EXPECT_LT(calls[1], calls[0]) << c.w << " x " << c.h << " at " << c.n << ":" << c.d;
    }
    DisposePixmap(image);
  }
}

TEST_F(DisplayRendererTest, GreyTintsAndOneBitPalettesReachTheDisplay) {
  // A grey ramp without palette, tint 6: yellow from (0, 255, 255) to white.
  Pixmap* grey = NewPixmap(PixelGrey8, 256, 1, 0, 0);
  for (int i = 0; i < 256; ++i) grey->pixels[i] = static_cast<uint8_t>(i);
  RenderParams params = Params(32);
  params.greyTint = 6;
  ZoomedView view(grey, 1, 1, {0, 0});
  Picture pic(256, 1);
  ASSERT_EQ(DrawPixmapInWindow(&params, view.state, &pic.target, 0, 0, 256, 1, grey, &view.geometry, nullptr), 1);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(pic.At(i, 0), Rgb(255, 255, i));
  // A 1-bit indexed image keeps its two palette colours on every display.
  Palette* two = NewPalette(PaletteCustom2, 2);
  const uint8_t entries[6] = {0, 0, 255, 255, 0, 0};  // red, blue
  std::memcpy(PaletteEntries(two), entries, 6);
  Pixmap* bits = NewIndexedPixmap(two, 12, 2, 1, 1, 0, 0);
  bits->pixels[0] = 0xA5, bits->pixels[1] = 0xF0;
  bits->pixels[4] = 0x0F, bits->pixels[5] = 0x30;
  for (int display : {1, 4, 8, 16, 24}) {
    RenderParams p = Params(display);
    ZoomedView v(bits, 1, 1, {0, 0});
    Picture out(12, 2);
    ASSERT_EQ(DrawPixmapInWindow(&p, v.state, &out.target, 0, 0, 12, 2, bits, &v.geometry, nullptr), 1) << display;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 12; ++x) ASSERT_EQ(out.At(x, y), PixmapColorFromTop(bits, x, y)) << display;
    EXPECT_EQ(bits->pixelType, static_cast<uint32_t>(PixelIndexed));
  }
  DisposePixmap(bits);
  DisposePalette(two);
  DisposePixmap(grey);
}

TEST_F(DisplayRendererTest, TransferModesChooseTheRasterOperation) {
  GraphicsState* state = NewGraphicsState();
  const struct {
    int mode;
    uint32_t rop;
  } cases[] = {{1, kRopSrcCopy},   {2, kRopSrcAnd},  {3, kRopSrcPaint},
               {4, kRopSrcInvert}, {5, kRopSrcCopy}, {static_cast<int>(kRopPassedOn), kRopPassedOn}};
  for (const auto& c : cases) {
    SetTransferMode(state, c.mode);
    EXPECT_EQ(TransferModeToRop(state), c.rop) << c.mode;
  }
  DisposeGraphicsState(state);
  // Drawn with OR over a filled picture.
  TestRandom random(2);
  Pixmap* image = RandomBgr(random, 9, 4);
  ZoomedView view(image, 1, 1, {0, 0});
  SetTransferMode(view.state, 3);
  const RenderParams params = Params(24);
  Picture pic(9, 4, 0x010203);
  ASSERT_EQ(DrawPixmapInWindow(&params, view.state, &pic.target, 0, 0, 9, 4, image, &view.geometry, nullptr), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(pic.At(x, y), PixmapColorFromTop(image, x, y) | 0x010203);
  DisposePixmap(image);
}

TEST_F(DisplayRendererTest, CmykImagesShowTheirColoursOnEveryDisplay) {
  TestRandom random(12);
  const int w = 23, h = 14;
  Pixmap* cmyk = NewPixmap(PixelCmyk32, w, h, 0, 0);
  for (int i = 0; i < cmyk->imageBytes; ++i) cmyk->pixels[i] = random.Byte();
  Pixmap* bgr = NewPixmap(PixelBgr24, w, h, 0, 0);
  for (int y = 0; y < h; ++y)
    PlainCmykRowsToRgb(cmyk->pixels + y * cmyk->rowBytes, bgr->pixels + y * bgr->rowBytes, w, 1);
  Palette* display = NewPalette(PaletteFixed16, 0);
  display->kind = PaletteCustom2;  // any palette but the cube
  ReductionMode diffuse{ReduceDiffuse, nullptr};
  for (int bits : {8, 16, 24}) {
    RenderParams p = Params(bits);
    p.displayPalette = display;
    p.reductionMode = &diffuse;
    ZoomedView a(cmyk, 1, 1, {0, 0}), b(bgr, 1, 1, {0, 0});
    Picture fromCmyk(w, h), fromBgr(w, h);
    ASSERT_EQ(DrawPixmapInWindow(&p, a.state, &fromCmyk.target, 0, 0, w, h, cmyk, &a.geometry, nullptr), 1) << bits;
    ASSERT_EQ(DrawPixmapInWindow(&p, b.state, &fromBgr.target, 0, 0, w, h, bgr, &b.geometry, nullptr), 1) << bits;
    EXPECT_EQ(fromCmyk.pixels, fromBgr.pixels) << bits;
  }
  DisposePalette(display);
  DisposePixmap(cmyk);
  DisposePixmap(bgr);
}

// Each tile is diffused from a cleared error row: at 1:1 the strips of 10 rows start over.
TEST_F(DisplayRendererTest, ReducedDisplaysDiffuseEachStripFromAClearedRow) {
  Pixmap* grey = NewPixmap(PixelGrey8, 16, 25, 0, 0);
  std::memset(grey->pixels, 128, grey->imageBytes);
  Palette* mono = NewPalette(PaletteMono, 0);
  ReductionMode diffuse{ReduceDiffuse, nullptr};
  RenderParams p = Params(1);
  p.displayPalette = mono;
  p.reductionMode = &diffuse;
  ZoomedView view(grey, 1, 1, {0, 0});
  Picture pic(16, 25);
  ASSERT_EQ(DrawPixmapInWindow(&p, view.state, &pic.target, 0, 0, 16, 25, grey, &view.geometry, nullptr), 1);
  // The first stored row of each strip is its bottom row on the screen: window rows 9, 19, 24.
  for (int y : {9, 19, 24})
    for (int x = 0; x < 16; ++x) ASSERT_EQ(pic.At(x, y), x % 2 ? 0u : 0xFFFFFFu) << x << "," << y;
  DisposePalette(mono);
  DisposePixmap(grey);
}

TEST_F(DisplayRendererTest, FailuresDrawTheBackgroundAndLeakNothing) {
  TestRandom random(3);
  Pixmap* image = RandomBgr(random, 100, 80);
  const std::vector<uint8_t> before(image->pixels, image->pixels + image->imageBytes);
  Palette* display = NewPalette(PaletteFixed236, 0);
  CubeLookup cube = tables::FixedCube();
  ReductionMode diffuse{ReduceDiffuse, &cube};
  RenderParams p = Params(8);
  p.displayPalette = display;
  p.reductionMode = &diffuse;
  ZoomedView view(image, 2, 1, {0, 0});
  for (int allowed = 0; allowed < 8; ++allowed) {
    Picture pic(210, 170);
    SetMovableFailAfter(allowed);
    const int32_t result =
        DrawPixmapInWindow(&p, view.state, &pic.target, 0, 0, 210, 170, image, &view.geometry, nullptr);
    SetMovableFailAfter(-1);
    if (result == 1) break;
    EXPECT_EQ(pic.At(209, 169), Rgb(30, 20, 10)) << allowed;
  }
  // A tile that the display refuses stops the loop.
  Picture pic(210, 170);
  pic.target.failStretchAt = 1;
  EXPECT_EQ(DrawPixmapInWindow(&p, view.state, &pic.target, 0, 0, 210, 170, image, &view.geometry, nullptr), 0);
  EXPECT_EQ(pic.target.stretchCalls, 2);
  // A header that does not describe its pixels is not drawn.
  Pixmap broken = *image;
  broken.rowBytes = 3;
  EXPECT_EQ(DrawPixmapInWindow(&p, view.state, &pic.target, 0, 0, 210, 170, &broken, &view.geometry, nullptr), 0);
  EXPECT_EQ(std::vector<uint8_t>(image->pixels, image->pixels + image->imageBytes), before);
  DisposePalette(display);
  DisposePixmap(image);
}

TEST_F(DisplayRendererTest, AWideDibThatCannotBeMadeTakesTheBandAndItsTablesWithIt) {
  TestRandom random(4);
  Pixmap* image = RandomBgr(random, 40, 30);
  RenderParams p = Params(32);
  p.scaleUpInEngine = 1;
  ZoomedView view(image, 3, 1, {0, 0});
  TileLayout layout;
  ASSERT_EQ(BuildTileLayout(&layout, &p, &view.geometry, 0, 0, 120, 90, image, nullptr), 1);
  DisplayRenderer* r = NewDisplayRenderer(&p, &view.geometry, &layout, image);
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->wideBits && r->bandBits && r->columnOffsets && r->rowRepeats && r->sourceRow);
  // The wide pixels made again where the allocator fails.
  FreeGlobalBlock(r->wideBits);
  FreeGlobalBlock(r->wideHeader);
  r->wideBits = nullptr;
  r->wideHeader = nullptr;
  SetMovableFailAfter(0);
  SetUpWideDib(r, &p, layout.viewTileW, layout.viewTileH);
  SetMovableFailAfter(-1);
  for (const void* block : {static_cast<const void*>(r->wideBits), static_cast<const void*>(r->wideHeader),
                            static_cast<const void*>(r->bandBits), static_cast<const void*>(r->bandHeader),
                            static_cast<const void*>(r->columnOffsets), static_cast<const void*>(r->rowRepeats),
                            static_cast<const void*>(r->sourceRow)})
    EXPECT_EQ(block, nullptr);
  DisposeDisplayRenderer(r);  // each block freed once
  DisposePixmap(image);
}

}  // namespace
#endif
