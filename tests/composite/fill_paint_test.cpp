/*
 * Checks the one-colour fills, the single-pixel painters and the two selectors that choose among
 * them. The kernel tests run a fill over a small row with known or random contents, work out the
 * wanted pixels separately, and compare bytes outside the span as well, so a write past either end
 * shows up. The 1-bit tests treat a weight as an open or closed gate, while the indexed tests mix
 * palette colours and look the result up again. The selector tests compare function addresses only
 * and never run what was selected. Palettes and pixmaps are made and disposed by hand in each test
 * that needs them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "composite/blend_modes.h"
#include "composite/fill_kernels.h"
#include "composite/paint_pixel.h"
#include "raster/graphics_state.h"
#include "raster/inverse_color_map.h"
#include "raster/palette.h"
#include "raster/pixmap.h"
#include "tests/raster/raster_test_support.h"

namespace {

using FillPaintTest = RasterTest;

// Bit 0 is the top bit of the first byte: bit 10 is read from row[1] shifted right by 5.
bool Bit(const std::vector<uint8_t>& row, int32_t bit) { return (row[bit / 8] >> (7 - bit % 8)) & 1; }

// The whole word decides the colour: the tests expect set bits from 7 and from 0x80000000 alike,
// and clear bits only from 0.
ColorValue MonoColour(uint32_t word) {
  ColorValue c = MakeColorValue(ColorBitmap);
  c.bitmap = word;
  return c;
}

ColorValue IndexColour(uint16_t index) {
  ColorValue c = MakeColorValue(ColorPaletteIndex);
  c.paletteIndex = index;
  return c;
}

// 1-bit fills: every weight is a gate, tested on its own; bits outside the span keep their
// values, at every bit offset and length.
TEST_F(FillPaintTest, MonoFillsGateAndKeepTheOtherBits) {
  // The index into this array is the tier number, and the three tables of flags below run in the
  // same order, so a change to one needs the same change in the others.
  const FillFunction fills[6] = {FillMono,         FillMonoMask,           FillMonoOpacity, FillMonoMaskOpacity,
                                 FillMonoTwoMasks, FillMonoTwoMasksOpacity};
  const bool readsA[6] = {false, true, false, true, true, true}, readsB[6] = {false, false, false, false, true, true};
  const bool readsO[6] = {false, false, true, true, false, true};
  std::mt19937 rng(3);
  for (int32_t tier = 0; tier < 6; ++tier) {
    for (int32_t offset = 0; offset < 8; ++offset) {
      // The furthest painted bit is 7 + 70 - 1 = 76, well inside the 96 bits of the row, so whole
      // untouched bytes remain behind the longest span.
      for (int32_t count = 0; count <= 70; ++count) {
        // One spare element keeps data() a real pointer when count is 0.
        std::vector<uint8_t> a(count + 1), b(count + 1);
        for (auto& v : a) v = rng() % 3 == 0 ? 0 : 1;
        for (auto& v : b) v = rng() % 3 == 0 ? 0 : static_cast<uint8_t>(rng());
        // 0x100 is nonzero but its low byte is 0, so the opacity gate must be shut; 0x1 is the
        // smallest opacity that opens it.
        for (uint32_t opacity : {0x100u, 0x1u}) {
          for (uint32_t word : {0u, 0x80000000u}) {
            std::vector<uint8_t> row(12), before;
            for (auto& v : row) v = static_cast<uint8_t>(rng());
            before = row;
            ColorValue colour = MonoColour(word);
            // The return value is 1 even for an empty span. BlendXor is passed although the
            // expected bits are plainly set or cleared, which shows that the mode has no effect
            // here.
            EXPECT_EQ(fills[tier](row.data(), BitArg(offset), &colour, a.data(), b.data(), opacity, count, BlendXor),
                      1);
            for (int32_t bit = 0; bit < 96; ++bit) {
              int32_t i = bit - offset;
              bool inside = i >= 0 && i < count;
              // The weights are tested one by one and not multiplied: with a, b and opacity all 1
              // the combined weight 1 x 1 x 1 / 65025 would be 0, yet the pixel must be painted.
              bool painted =
                  inside && (!readsA[tier] || a[i]) && (!readsB[tier] || b[i]) && (!readsO[tier] || (opacity & 0xFF));
              bool want = painted ? word != 0 : Bit(before, bit);
              ASSERT_EQ(Bit(row, bit), want) << "tier " << tier << " offset " << offset << " count " << count;
            }
          }
        }
      }
    }
  }
}

// The steps share one byte, so each expected value builds on the painters that ran before it.
TEST_F(FillPaintTest, MonoPaintersGate) {
  uint8_t byte = 0;
  ColorValue white = MonoColour(7);
  const uint8_t zero = 0, one = 1;
  // 0x300 has a low byte of 0, so the pixel stays clear; with opacity 1 the same call sets bit 2,
  // which is 0x80 >> 2 = 0x20.
  PaintPixelMonoOpacity(&byte, BitArg(2), &white, nullptr, 0x300, BlendNormal);
  EXPECT_EQ(byte, 0);
  PaintPixelMonoOpacity(&byte, BitArg(2), &white, nullptr, 1, BlendNormal);
  EXPECT_EQ(byte, 0x20);
  // A mask of 0 shuts the gate whatever the opacity argument says.
  PaintPixelMonoMask(&byte, BitArg(0), &white, &zero, 255, BlendNormal);
  EXPECT_EQ(byte, 0x20);
  PaintPixelMonoMaskOpacity(&byte, BitArg(0), &white, &one, 1, BlendNormal);  // 1 x 1 / 255 is 0, yet both gates open
  EXPECT_EQ(byte, 0xA0);
  ColorValue black = MonoColour(0);
  // Bit 7 is clear already and stays so. Clearing bit 2 takes 0x20 out of 0xA0 and leaves 0x80.
  PaintPixelMono(&byte, BitArg(7), &black, nullptr, 0, BlendNormal);
  PaintPixelMono(&byte, BitArg(2), &black, nullptr, 0, BlendNormal);
  EXPECT_EQ(byte, 0x80);
}

TEST_F(FillPaintTest, PlainGreyAndIndexedFillsStoreTheByte) {
  for (FillFunction fill : {FillGrey, FillIndexed}) {
    for (int32_t start = 0; start < 4; ++start) {
      // The starts and lengths fall on both sides of 4- and 8-byte boundaries, where a fill that
      // writes whole words would have to treat its head and tail apart.
      for (int32_t count : {0, 1, 3, 4, 7, 8, 33}) {
        std::vector<uint8_t> row(48, 0x11);
        // The index 0x1C9 does not fit a byte; the fill is expected to store its low byte, 0xC9.
        ColorValue c = fill == FillGrey ? MakeColorValue(ColorGrey) : IndexColour(0x1C9);
        c.bytes[0] = 0xC9;
        EXPECT_EQ(fill(row.data() + start, BitArg(0), &c, nullptr, nullptr, 0, count, BlendNormal), 1);
        for (int32_t i = 0; i < 48; ++i) {
          bool inside = i >= start && i < start + count;
          ASSERT_EQ(row[i], inside ? 0xC9 : 0x11) << "start " << start << " count " << count;
        }
      }
    }
  }
  // The empty fill touches none of its arguments, so null is fine for each pointer even with a
  // count of 5, and it returns 0 where the real fills return 1.
  EXPECT_EQ(FillNone(nullptr, BitArg(0), nullptr, nullptr, nullptr, 0, 5, 0), 0);
}

// The fixed 236-colour palette re-indexes by arithmetic.
TEST_F(FillPaintTest, IndexedMaskBlendsThroughTheFixedPalette) {
  Palette* palette = NewPalette(PaletteFixed236, 236);
  ASSERT_NE(palette, nullptr);
  const uint8_t* e = PaletteEntries(palette);
  // Entries are three bytes each in the order red, green, blue, so entry 17 starts at byte 51.
  auto entry = [&](int32_t i) { return PaletteColor{e[3 * i], e[3 * i + 1], e[3 * i + 2]}; };
  const uint8_t present[5] = {0, 17, 100, 235, 250};  // 250 lies beyond the palette
  const uint8_t weights[5] = {255, 128, 0, 77, 255};
  // 43 and 215 are valid colours; 240 lies past the 236 entries and must leave the whole row
  // alone.
  for (uint16_t colourIndex : {uint16_t{43}, uint16_t{215}, uint16_t{240}}) {
    // The 0x66 bytes on both sides are guards. The row is rebuilt for every colour because the
    // fill changes it in place.
    uint8_t row[7] = {0x66, present[0], present[1], present[2], present[3], present[4], 0x66};
    ColorValue c = IndexColour(colourIndex);
    FillIndexedMask(row + 1, PaletteArg(palette), &c, weights, nullptr, 0, 5, BlendMultiply);
    EXPECT_EQ(row[0], 0x66);
    EXPECT_EQ(row[6], 0x66);
    for (int32_t i = 0; i < 5; ++i) {
      uint8_t want = present[i];
      // A pixel changes only if the colour index, its own index and its weight all allow it;
      // otherwise the old index stays as it is, without a trip through the palette.
      if (colourIndex < 236 && weights[i] != 0 && present[i] < 236) {
        PaletteColor d = entry(present[i]), f = entry(colourIndex);
        int32_t w = weights[i];
        // Both products are added before the one truncating division. From 100 to 200 at weight
        // 128 this gives (12700 + 25600) / 255 = 150.
        auto mix = [w](int32_t x, int32_t y) { return (x * (255 - w) + y * w) / 255; };
        want = GetFixedPaletteIndex(mix(d.r, f.r), mix(d.g, f.g), mix(d.b, f.b));
      }
      EXPECT_EQ(row[1 + i], want) << "colour " << colourIndex << " pixel " << i;
      uint8_t px = present[i];
      // The painter gets a fresh copy of the old index, since the row has been filled by now, and
      // must agree with the fill pixel by pixel.
      PaintPixelIndexedMask(&px, PaletteArg(palette), &c, &weights[i], 0, 0);
      EXPECT_EQ(px, want) << "painter, colour " << colourIndex << " pixel " << i;
    }
  }
  // Full weight stores the fixed index of the colour's own entry.
  uint8_t px = 3;
  ColorValue c = IndexColour(50);
  const uint8_t full = 255;
  PaintPixelIndexedMask(&px, PaletteArg(palette), &c, &full, 0, 0);
  PaletteColor f = entry(50);
  // At weight 255 the old colour drops out of the mix entirely, so the lookup receives entry 50
  // unchanged, and whatever index it returns for that colour is the one stored.
  EXPECT_EQ(px, GetFixedPaletteIndex(f.r, f.g, f.b));
  DisposePalette(palette);
}

// A custom palette has no arithmetic lookup, so blending depends on an inverse colour map. The
// test fills first without one, then attaches it and fills again.
TEST_F(FillPaintTest, IndexedMaskNeedsAWayToReindex) {
  Palette* palette = NewPalette(PaletteCustom2, 4);
  ASSERT_NE(palette, nullptr);
  uint8_t* e = PaletteEntries(palette);
  // Entry 0 is black and entry 1 white; the fill colour below is entry 1.
  const uint8_t colours[12] = {0, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
  std::memcpy(e, colours, 12);
  const uint8_t weights[4] = {255, 255, 128, 255};
  ColorValue c = IndexColour(1);
  // Steps of 51 reach both 0 and 255, so the painter is tried at no weight, at full weight and at
  // four weights between.
  for (int32_t w = 0; w < 256; w += 51) {
    uint8_t row[4] = {0, 2, 3, 0}, weight = static_cast<uint8_t>(w);
    FillIndexedMask(row, PaletteArg(palette), &c, weights, nullptr, 0, 4, 0);
    EXPECT_EQ(row[1], 2) << "no inverse map: unchanged";
    PaintPixelIndexedMask(&row[2], PaletteArg(palette), &c, &weight, 0, 0);
    EXPECT_EQ(row[2], 3);
  }
  // Attaching must succeed before the next fill, which otherwise would leave the row unchanged as
  // above.
  ASSERT_EQ(AttachInverseColorMap(palette, kInverseMapAttach), 1);
  uint8_t row[4] = {0, 2, 3, 9};  // 9 lies beyond the palette
  FillIndexedMask(row, PaletteArg(palette), &c, weights, nullptr, 0, 4, 0);
  EXPECT_EQ(row[0], 1);  // black to white at full weight
  EXPECT_EQ(row[1], 1);
  EXPECT_EQ(row[3], 9);
  // Index 4 is the first one past the four entries 0 to 3. Such a colour changes nothing, even
  // with the inverse map in place.
  ColorValue beyond = IndexColour(4);
  uint8_t kept[2] = {0, 2};
  FillIndexedMask(kept, PaletteArg(palette), &beyond, weights, nullptr, 0, 2, 0);
  EXPECT_EQ(kept[0], 0);
  EXPECT_EQ(kept[1], 2);
  // Without a palette there are no colours to mix, so the indices are kept.
  FillIndexedMask(kept, PaletteArg(nullptr), &c, weights, nullptr, 0, 2, 0);
  EXPECT_EQ(kept[0], 0);
  DisposePalette(palette);
}

TEST_F(FillPaintTest, SelectorsFollowTheWeightsAndTheOpacity) {
  GraphicsState* state = NewGraphicsState();
  ASSERT_NE(state, nullptr);
  // The byte is 0, yet passing this plane selects the masked functions: the choice depends on
  // whether a row is given and not on its weights.
  const uint8_t plane[1] = {0};
  Pixmap* grey = NewPixmap(PixelGrey8, 4, 4, 0, 0);
  Pixmap* bgr = NewPixmap(PixelBgr24, 4, 4, 0, 0);
  Pixmap* cmyk = NewPixmap(PixelCmyk32, 4, 4, 0, 0);
  Pixmap* mono = NewPixmap(PixelMono1, 4, 4, 0, 0);
  Palette* palette = NewPalette(PaletteGrey256, 256);
  Pixmap* indexed = NewIndexedPixmap(palette, 4, 4, 8, 1, 0, 0);
  Palette* palette4 = NewPalette(PaletteFixed16, 16);
  Pixmap* indexed4 = NewIndexedPixmap(palette4, 4, 4, 4, 1, 0, 0);
  ASSERT_TRUE(grey && bgr && cmyk && mono && indexed && indexed4);

  // Without a graphics state the selection is the one for full opacity.
  EXPECT_EQ(SelectFillFunction(nullptr, grey, nullptr, nullptr), &FillGrey);
  EXPECT_EQ(SelectFillFunction(nullptr, bgr, plane, nullptr), &FillBgrMask);
  EXPECT_EQ(SelectFillFunction(nullptr, cmyk, plane, plane), &FillCmykTwoMasks);
  EXPECT_EQ(SelectFillFunction(nullptr, indexed, plane, nullptr), &FillIndexedMask);
  // Indexed pixels of 4 bits get no fill and no painter; only the 8-bit indexed pixmap does.
  EXPECT_EQ(SelectFillFunction(nullptr, indexed4, nullptr, nullptr), &FillNone);
  EXPECT_EQ(SelectFillFunction(nullptr, nullptr, nullptr, nullptr), &FillNone);
  EXPECT_EQ(SelectPaintPixel(nullptr, mono, plane), &PaintPixelMonoMask);
  EXPECT_EQ(SelectPaintPixel(nullptr, indexed4, nullptr), &PaintPixelNone);
  // 254 is the highest opacity that is not full, and it already moves the selection to the opacity
  // variants.
  state->opacity = 254;
  EXPECT_EQ(SelectFillFunction(state, grey, nullptr, nullptr), &FillGreyOpacity);
  EXPECT_EQ(SelectFillFunction(state, mono, plane, nullptr), &FillMonoMaskOpacity);
  EXPECT_EQ(SelectFillFunction(state, bgr, plane, plane), &FillBgrTwoMasksOpacity);
  // Indexed pixels have no opacity variant, so any opacity below 255 leaves them without a fill or
  // painter, with or without a mask.
  EXPECT_EQ(SelectFillFunction(state, indexed, nullptr, nullptr), &FillNone);
  EXPECT_EQ(SelectPaintPixel(state, cmyk, plane), &PaintPixelCmykMaskOpacity);
  EXPECT_EQ(SelectPaintPixel(state, grey, nullptr), &PaintPixelGreyOpacity);
  EXPECT_EQ(SelectPaintPixel(state, indexed, plane), &PaintPixelNone);
  state->opacity = 255;
  EXPECT_EQ(SelectPaintPixel(state, indexed, plane), &PaintPixelIndexedMask);
  EXPECT_EQ(SelectPaintPixel(state, indexed, nullptr), &PaintPixelIndexed);

  // The pixmaps go first so that no indexed pixmap outlives the palette it was made with.
  for (Pixmap* p : {grey, bgr, cmyk, mono, indexed, indexed4}) DisposePixmap(p);
  DisposePalette(palette);
  DisposePalette(palette4);
  DisposeGraphicsState(state);
}

// A one-row fill reads row A: a row B given alone selects no fill, so nothing reads the
// missing row A; with opacity too, and for every pixel type.
TEST_F(FillPaintTest, ARowBAloneSelectsNoFill) {
  GraphicsState* state = NewGraphicsState();
  ASSERT_NE(state, nullptr);
  const uint8_t plane[1] = {255};
  Palette* palette = NewPalette(PaletteGrey256, 256);
  Pixmap* pixmaps[] = {NewPixmap(PixelGrey8, 4, 4, 0, 0), NewPixmap(PixelBgr24, 4, 4, 0, 0),
                       NewPixmap(PixelCmyk32, 4, 4, 0, 0), NewPixmap(PixelMono1, 4, 4, 0, 0),
                       NewIndexedPixmap(palette, 4, 4, 8, 1, 0, 0)};
  for (Pixmap* p : pixmaps) {
    ASSERT_NE(p, nullptr);
    // The same plane is passed in both positions: as row B alone it selects nothing, as row A it
    // selects a real fill. This shows that the refusal comes from the position and not from the
    // pixmap.
    EXPECT_EQ(SelectFillFunction(nullptr, p, nullptr, plane), &FillNone) << p->pixelType;
    EXPECT_NE(SelectFillFunction(nullptr, p, plane, nullptr), &FillNone) << p->pixelType;
    // The state is handed only to the check below, so lowering its opacity does not disturb the
    // checks without a state in later passes.
    state->opacity = 128;
    EXPECT_EQ(SelectFillFunction(state, p, nullptr, plane), &FillNone) << p->pixelType;
  }
  for (Pixmap* p : pixmaps) DisposePixmap(p);
  DisposePalette(palette);
  DisposeGraphicsState(state);
}

}  // namespace
