// The drawing code through real GDI: tiles into a memory DC's DIB section at integer zooms,
// compared pixel for pixel with the pixmap.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "display/display_renderer.h"
#include "framework/offscreen_dib.h"
#include "tests/display/draw_fixture.h"
#include "tests/raster/raster_test_support.h"

namespace {

using DisplayRendererWinTest = RasterTest;

// The background bytes are stored blue first, so 10, 20, 30 shows as Rgb(30, 20, 10), the colour
// the zoom test expects around its image.
RenderParams Params(int bits) {
  RenderParams p{};
  p.displayBits = bits;
  p.background[0] = 10, p.background[1] = 20, p.background[2] = 30;
  return p;
}

// Masks off the top byte, which carries no colour in a 32-bit DIB, so that the word compares
// directly with Rgb().
uint32_t At(const OffscreenDib& dib, int x, int y) { return dib.Pixels()[y * dib.Width() + x] & 0xFFFFFF; }

TEST_F(DisplayRendererWinTest, IntegerZoomsDrawThePixelsExactly) {
  TestRandom random(21);
  Pixmap* image = NewPixmap(PixelBgr24, 37, 23, 0, 0);
  for (int i = 0; i < image->imageBytes; ++i) image->pixels[i] = random.Byte();
  for (int n : {1, 2, 4}) {
    for (int engine = 0; engine < 2; ++engine) {
      RenderParams p = Params(32);
      p.scaleUpInEngine = engine;
      // At 4:1 the image covers 148 x 92 pixels from (3, 5) and ends at (151, 97), so even the
      // largest zoom leaves background on all four sides of the 160 x 100 picture.
      ZoomedView view(image, n, 1, {3, 5});
      OffscreenDib dib(160, 100);
      ASSERT_TRUE(dib.Ok());
      ASSERT_EQ(DrawPixmapInWindow(&p, view.state, dib.Dc(), 0, 0, 160, 100, image, &view.geometry, nullptr), 1);
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
          // At 4:1 device pixel (10, 9) gives ix = 7, iy = 4, image pixel (1, 1). The sign test
          // must come before the division: -1 / 4 rounds to 0 and would pass for column 0.
          const int ix = x - 3, iy = y - 5;
          const bool inside = ix >= 0 && iy >= 0 && ix < 37 * n && iy < 23 * n;
          ASSERT_EQ(At(dib, x, y), inside ? PixmapColorFromTop(image, ix / n, iy / n) : Rgb(30, 20, 10))
              << n << ":1 engine " << engine << " at " << x << "," << y;
        }
    }
  }
  DisposePixmap(image);
}

TEST_F(DisplayRendererWinTest, BandsAndEngineScaledTilesMatchTheTileByTileDraw) {
  // A 32-bit display's bands of rows (top-down DIBs) and the engine scaling straight into
  // them, against a 16-bit display's tile-by-tile 24-bit DIBs, through real GDI.
  TestRandom random(44);
  for (const BandCase& c : kBandCases) {
    Pixmap* image = NewPixmap(PixelBgr24, c.w, c.h, 0, 0);
    for (int i = 0; i < image->imageBytes; ++i) image->pixels[i] = random.Byte();
    for (int mode : {1, 4}) {
      std::vector<uint32_t> shown[2];
      // Index 0 is the 16-bit reference and index 1 the 32-bit draw held to it.
      const int displays[2] = {16, 32};
      for (int k = 0; k < 2; ++k) {
        RenderParams p = Params(displays[k]);
        p.scaleUpInEngine = p.scaleDownInEngine = 1;
        // The origin puts the image's first 5 device columns left of the picture and 3 rows of
        // background above it, so both draws must clip and fill alike.
        ZoomedView view(image, c.n, c.d, {-5, 3});
        SetTransferMode(view.state, mode);
        OffscreenDib dib(c.viewW, c.viewH);
        ASSERT_TRUE(dib.Ok());
        // The drawn rectangle starts at x = 1, so a draw that spilled into column 0 at only one
        // depth would show up in the comparison.
        ASSERT_EQ(
            DrawPixmapInWindow(&p, view.state, dib.Dc(), 1, 0, c.viewW - 1, c.viewH, image, &view.geometry, nullptr),
            1);
        // The words are copied out because the DIB goes away at the end of each pass.
        shown[k] = dib.PixelWords();
        for (uint32_t& word : shown[k]) word &= 0xFFFFFF;
      }
      ASSERT_EQ(shown[1], shown[0]) << c.w << " x " << c.h << " at " << c.n << ":" << c.d << ", mode " << mode;
    }
    DisposePixmap(image);
  }
}

TEST_F(DisplayRendererWinTest, ReducedAndIndexedImagesThroughTheirColourTables) {
  // Flat grey into a 1-bit display: every strip's bottom row starts white, black, ...
  Pixmap* grey = NewPixmap(PixelGrey8, 16, 25, 0, 0);
  std::memset(grey->pixels, 128, grey->imageBytes);
  Palette* mono = NewPalette(PaletteMono, 0);
  ReductionMode diffuse{ReduceDiffuse, nullptr};
  RenderParams p = Params(1);
  p.displayPalette = mono;
  p.reductionMode = &diffuse;
  ZoomedView view(grey, 1, 1, {0, 0});
  OffscreenDib dib(16, 25);
  ASSERT_EQ(DrawPixmapInWindow(&p, view.state, dib.Dc(), 0, 0, 16, 25, grey, &view.geometry, nullptr), 1);
  // These are the bottom rows of strips 0-9, 10-19 and 20-24; the last strip is only five rows
  // high.
  for (int y : {9, 19, 24})
    for (int x = 0; x < 16; ++x) ASSERT_EQ(At(dib, x, y), x % 2 ? 0u : 0xFFFFFFu) << x << "," << y;
  // A 1-bit indexed image in its palette's colours, drawn with OR over a filled picture.
  Palette* two = NewPalette(PaletteCustom2, 2);
  // Entries are blue first too: index 0 is Rgb(200, 0, 0) and index 1 is Rgb(0, 0, 100).
  const uint8_t entries[6] = {0, 0, 200, 100, 0, 0};
  std::memcpy(PaletteEntries(two), entries, 6);
  Pixmap* bits = NewIndexedPixmap(two, 12, 2, 1, 1, 0, 0);
  // Twelve 1-bit pixels take 2 bytes, but the next row starts at byte 4. Rows are stored bottom
  // up, so 0x0F, 0x30 is the top row: four 0s, four 1s, two 0s, two 1s.
  bits->pixels[0] = 0xA5, bits->pixels[1] = 0xF0, bits->pixels[4] = 0x0F, bits->pixels[5] = 0x30;
  RenderParams deep = Params(24);
  ZoomedView v(bits, 1, 1, {0, 0});
  // OR onto zeros leaves the source as it is, which is why the picture is blackened before the
  // draw.
  SetTransferMode(v.state, 3);
  OffscreenDib out(12, 2);
  ::PatBlt(out.Dc(), 0, 0, 12, 2, BLACKNESS);
  ASSERT_EQ(DrawPixmapInWindow(&deep, v.state, out.Dc(), 0, 0, 12, 2, bits, &v.geometry, nullptr), 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(At(out, x, y), PixmapColorFromTop(bits, x, y)) << x << "," << y;
  // The pixmap goes before the palette it refers to, which the test disposes of itself.
  DisposePixmap(bits);
  DisposePalette(two);
  DisposePalette(mono);
  DisposePixmap(grey);
}

}  // namespace
