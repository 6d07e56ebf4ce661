/*
 * Checks how pixmaps, palettes, mask runs and mask planes are sized, who frees what, and how
 * pixels are read back as colours. The RasterTest fixture compares the number of live movable
 * blocks before and after a test, so the disposal checks rest on that count as much as on return
 * values. A pixmap either owns its palette or borrows it, as a flag records, and that decides
 * whether the test disposes the palette itself. Tests that make allocation fail may leave it
 * failing, because the fixture's teardown turns it back on.
 */
#include "raster/pixmap.h"

#include <gtest/gtest.h>

#include "color/color_value.h"
#include "raster/global_block.h"
#include "raster/int_rect.h"
#include "raster/inverse_color_map.h"
#include "tests/raster/raster_test_support.h"
#include "platform/global_memory_testing.h"

namespace {

using PixmapTest = RasterTest;

TEST_F(PixmapTest, GlobalBlocksComeFromMovableMemory) {
  int32_t live = LiveMovableCount();
  void* block = AllocGlobalBlock(100);
  ASSERT_NE(block, nullptr);
  // The count rises by one and falls back, which shows that the block is a movable one and that
  // the free releases it.
  EXPECT_EQ(LiveMovableCount(), live + 1);
  EXPECT_EQ(FreeGlobalBlock(block), 1);
  EXPECT_EQ(LiveMovableCount(), live);
  EXPECT_EQ(FreeGlobalBlock(nullptr), 1);
  EXPECT_EQ(AllocGlobalBlock(0), nullptr);  // a locked zero-byte block has no address
  EXPECT_EQ(AllocGlobalBlockChecked(kMaxGlobalBlock + 1), nullptr);
  // Allocation fails from here to the end of the test; teardown restores it.
  SetMovableFailAfter(0);
  EXPECT_EQ(AllocGlobalBlock(16), nullptr);
}

// A request and the layout it should give. For the fixed-palette types, bits is the depth of the
// indexed pixmap that results: 8 for 236 entries, 4 for 16.
struct SizeCase {
  uint32_t type;
  int32_t width, height;
  int32_t bits, rowBytes, imageBytes;
};

TEST_F(PixmapTest, RowBytesRoundUpToFourAndImageBytesFollow) {
  // A row is its bits rounded up to whole 32-bit words: 33 one-bit pixels take two words, 8 bytes;
  // 5 pixels of 24 bits are 120 bits, so four words, 16 bytes, and three rows make 48. A zero
  // width or height is accepted and gives an image of 0 bytes.
  const SizeCase cases[] = {
      {PixelMono1, 33, 2, 1, 8, 16},  {PixelBgr24, 1, 1, 24, 4, 4},    {PixelBgr24, 5, 3, 24, 16, 48},
      {PixelGrey8, 7, 2, 8, 8, 16},   {PixelCmyk32, 3, 3, 32, 12, 36}, {PixelMono1, 1, 1, 1, 4, 4},
      {PixelFixed236, 5, 1, 8, 8, 8}, {PixelFixed16, 9, 2, 4, 8, 16},  {PixelGrey8, 0, 5, 8, 0, 0},
      {PixelMono1, 32, 0, 1, 4, 0},
  };
  for (const SizeCase& c : cases) {
    Pixmap* p = NewPixmap(c.type, c.width, c.height, 7, 9);
    ASSERT_NE(p, nullptr) << c.type;
    EXPECT_EQ(p->bitsPerPixel, c.bits);
    EXPECT_EQ(p->rowBytes, c.rowBytes);
    EXPECT_EQ(p->imageBytes, c.imageBytes);
    EXPECT_EQ(p->planes, 1);
    EXPECT_EQ(p->reserved1, 1u);
    EXPECT_EQ(p->reserved2, 0u);
    EXPECT_EQ(p->creationValue1, 7u);
    EXPECT_EQ(p->creationValue2, 9u);
    // The pixels follow the header in the same block, so the two are freed together.
    EXPECT_EQ(p->pixels, reinterpret_cast<uint8_t*>(p + 1));
    EXPECT_EQ(p->maskPlane, nullptr);
    EXPECT_EQ(p->maskRuns, nullptr);
    EXPECT_EQ(p->extraBlock, nullptr);
    EXPECT_EQ(DisposePixmap(p), 1);
  }
}

TEST_F(PixmapTest, RefusesBadTypesAndSizesThatDoNotFit) {
  EXPECT_EQ(NewPixmap(PixelIndexed, 4, 4, 0, 0), nullptr);  // indexed pixmaps take a palette
  for (uint32_t type : {0u, 2u, 4u, 7u, 11u, 0xFFFFFFFFu}) EXPECT_EQ(NewPixmap(type, 4, 4, 0, 0), nullptr) << type;
  EXPECT_EQ(NewPixmap(PixelGrey8, -1, 4, 0, 0), nullptr);
  EXPECT_EQ(NewPixmap(PixelGrey8, 4, -1, 0, 0), nullptr);
  // Row bytes times height past 2^31: refused rather than wrapped into a small block.
  EXPECT_EQ(NewPixmap(PixelBgr24, 30000, 30000, 0, 0), nullptr);
  // The size limit holds even with no pixels to allocate: 90000 row bytes times 30000 rows is
  // 2700000000, above 2147483647.
  EXPECT_EQ(NewPixmapOverData(PixelBgr24, 30000, 30000, 0, 0, nullptr), nullptr);
  EXPECT_EQ(NewPixmap(PixelCmyk32, 0x7FFFFFFF, 1, 0, 0), nullptr);
  // The row alone would fit, at 268435456 bytes; the height takes the product past the limit.
  EXPECT_EQ(NewPixmap(PixelMono1, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0), nullptr);
  // Failure is -1 because 0 is a valid row size, that of a width of zero.
  EXPECT_EQ(PixmapRowBytes(-1, 8), -1);
  EXPECT_EQ(PixmapRowBytes(0x7FFFFFFF, 32), -1);
}

TEST_F(PixmapTest, OverDataKeepsTheCallersPixels) {
  uint8_t pixels[64] = {};
  Pixmap* p = NewPixmapOverData(PixelGrey8, 8, 8, 0, 0, pixels);
  ASSERT_NE(p, nullptr);
  // The array lives on the stack, so the pixmap may point at it but must not free it.
  EXPECT_EQ(p->pixels, pixels);
  // Row 2 starts at 2 * 8 = 16, and at one byte a pixel x = 3 is offset 19.
  EXPECT_EQ(GetPixelAddress(p, 3, 2), pixels + 2 * 8 + 3);
  EXPECT_EQ(DisposePixmap(p), 1);
  Pixmap* q = NewPixmapOverData(PixelGrey8, 8, 8, 0, 0, nullptr);  // a header that describes a row
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->pixels, nullptr);
  EXPECT_EQ(DisposePixmap(q), 1);
  // A null pixmap gives 0, unlike a null palette, mask plane or mask runs, which give 1.
  EXPECT_EQ(DisposePixmap(nullptr), 0);
}

TEST_F(PixmapTest, FixedPaletteRequestsOwnTheirPalette) {
  Pixmap* p = NewPixmap(PixelFixed236, 4, 4, 0, 0);
  ASSERT_NE(p, nullptr);
  // The requested type is not kept: the pixmap reads as indexed, and the kind of its palette tells
  // which request made it.
  EXPECT_EQ(p->pixelType, static_cast<uint32_t>(PixelIndexed));
  EXPECT_EQ(p->bitsPerPixel, 8);
  ASSERT_NE(p->palette, nullptr);
  EXPECT_EQ(p->palette->count, 236);
  EXPECT_EQ(p->palette->kind, PaletteFixed236);
  // With the flag clear, DisposePixmap frees the palette as well, so the caller must not.
  EXPECT_EQ(p->flags & kPixmapBorrowedPalette, 0u);
  EXPECT_EQ(DisposePixmap(p), 1);  // the fixture sees the palette go too

  Pixmap* q = NewPixmap(PixelFixed16, 3, 3, 0, 0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->bitsPerPixel, 4);
  EXPECT_EQ(q->palette->kind, PaletteFixed16);
  EXPECT_EQ(DisposePixmap(q), 1);
}

TEST_F(PixmapTest, IndexedPixmapsBorrowTheCallersPalette) {
  Palette* palette = NewPalette(PaletteGrey256, 0);
  ASSERT_NE(palette, nullptr);
  Pixmap* p = NewIndexedPixmap(palette, 5, 5, 8, 1, 0, 0);
  ASSERT_NE(p, nullptr);
  // With the flag set, the palette outlives the pixmap and the caller has to dispose it, once no
  // pixmap uses it any longer.
  EXPECT_EQ(p->flags & kPixmapBorrowedPalette, kPixmapBorrowedPalette);
  EXPECT_EQ(p->palette, palette);
  EXPECT_EQ(DisposePixmap(p), 1);
  EXPECT_EQ(palette->count, 256);  // still alive
  EXPECT_EQ(DisposePalette(palette), 1);
}

TEST_F(PixmapTest, IndexedCreationNeedsAPaletteThatFitsTheDepth) {
  Palette* three = NewPalette(PaletteCustom2, 3);
  Palette* two = NewPalette(PaletteMono, 0);
  ASSERT_TRUE(three && two);
  // One bit tells two entries apart, so a third could not be reached and creation is refused.
  EXPECT_EQ(NewIndexedPixmap(three, 4, 4, 1, 1, 0, 0), nullptr);
  // Two entries do fit one bit; it is the 2 in the fifth argument that is refused, as the same
  // call with 1 succeeds below.
  EXPECT_EQ(NewIndexedPixmap(two, 4, 4, 1, 2, 0, 0), nullptr);
  EXPECT_EQ(NewIndexedPixmap(nullptr, 4, 4, 8, 1, 0, 0), nullptr);
  EXPECT_EQ(NewIndexedPixmapOverData(three, 4, 4, 1, 1, 0, 0, nullptr), nullptr);
  Pixmap* ok = NewIndexedPixmap(two, 4, 4, 1, 1, 0, 0);
  EXPECT_NE(ok, nullptr);
  DisposePixmap(ok);
  EXPECT_EQ(PaletteFitsDepth(three, 4, 1), 1);
  EXPECT_EQ(PaletteFitsDepth(three, 2, 1), 1);  // other depths pass
  EXPECT_EQ(PaletteFitsDepth(three, 1, 1), 0);
  EXPECT_EQ(PaletteFitsDepth(nullptr, 8, 1), 0);
  DisposePalette(three);
  DisposePalette(two);
}

TEST_F(PixmapTest, FailedAllocationsLeaveNothingHalfMade) {
  // The palette is allocated before the pixmap, so on the second pass a finished palette has to be
  // given back. The fixture would count it as leaked otherwise.
  for (int32_t allowed = 0; allowed < 2; ++allowed) {
    for (uint32_t type : {PixelFixed236, PixelFixed16}) {
      SetMovableFailAfter(allowed);  // the palette, then the pixmap header fails
      EXPECT_EQ(NewPixmap(type, 4, 4, 0, 0), nullptr);
      SetMovableFailAfter(-1);
    }
  }
  SetMovableFailAfter(0);
  EXPECT_EQ(NewPixmap(PixelBgr24, 4, 4, 0, 0), nullptr);
  EXPECT_EQ(NewPalette(PaletteFixed236, 0), nullptr);
}

TEST_F(PixmapTest, DisposalFreesMasksAndTheExtraBlock) {
  Pixmap* p = NewPixmap(PixelGrey8, 4, 4, 0, 0);
  ASSERT_NE(p, nullptr);
  uint8_t weights[16] = {0, 1, 1, 0};
  p->maskPlane = NewMaskPlane(4, 4);
  // The plane, this block and the runs pass to the pixmap. The test frees none of them itself, so
  // the fixture's count shows whether DisposePixmap did.
  p->extraBlock = AllocGlobalBlock(10);
  MaskRuns* runs = NewMaskRunsFromWeights(weights, 4, 4, 4);
  // The pixmap had no runs until now, and null comes back.
  EXPECT_EQ(SetPixmapMaskRuns(p, runs), nullptr);
  EXPECT_EQ(GetPixmapMaskRuns(p), runs);
  EXPECT_EQ(SetPixmapMaskRuns(nullptr, runs), nullptr);
  EXPECT_EQ(GetPixmapMaskRuns(nullptr), nullptr);
  EXPECT_EQ(DisposePixmap(p), 1);
}

TEST_F(PixmapTest, FixedPalettesHoldTheirEntries) {
  struct Entry {
    int32_t kind, index, r, g, b;
  };
  // The 236-entry palette starts with a cube of six levels, 0, 51, 102, 153, 204 and 255, at index
  // 36 * r + 6 * g + b. Index 50 is 36 + 12 + 2, levels 1, 2 and 2, hence 51, 102, 102. The cube
  // ends at 215, and twenty greys fill 216 to 235.
  const Entry entries[] = {
      {PaletteMono, 0, 0, 0, 0},          {PaletteMono, 1, 255, 255, 255},       {PaletteGrey256, 77, 77, 77, 77},
      {PaletteFixed236, 0, 0, 0, 0},      {PaletteFixed236, 215, 255, 255, 255}, {PaletteFixed236, 180, 255, 0, 0},
      {PaletteFixed236, 5, 0, 0, 255},    {PaletteFixed236, 50, 51, 102, 102},   {PaletteFixed236, 216, 0, 0, 0},
      {PaletteFixed236, 219, 40, 40, 40}, {PaletteFixed236, 235, 255, 255, 255}, {PaletteFixed16, 0, 0, 0, 0},
      {PaletteFixed16, 1, 128, 0, 0},     {PaletteFixed16, 4, 0, 0, 128},        {PaletteFixed16, 7, 128, 128, 128},
      {PaletteFixed16, 8, 192, 192, 192}, {PaletteFixed16, 9, 255, 0, 0},        {PaletteFixed16, 15, 255, 255, 255},
  };
  for (const Entry& e : entries) {
    // These kinds bring their own entries, so the count passed here has no effect on the colours.
    Palette* p = NewPalette(e.kind, 99);
    ASSERT_NE(p, nullptr);
    PaletteColor c = PaletteEntryColor(p, e.index);
    EXPECT_EQ(c.r, e.r) << e.kind << " " << e.index;
    EXPECT_EQ(c.g, e.g) << e.kind << " " << e.index;
    EXPECT_EQ(c.b, e.b) << e.kind << " " << e.index;
    EXPECT_EQ(p->mapFlag, 0);
    EXPECT_EQ(p->inverseMap, nullptr);
    DisposePalette(p);
  }
  // Grey k is k * 255 / 19 rounded down: k = 2 gives 510 / 19 = 26.
  const int32_t greys[20] = {0, 13, 26, 40, 53, 67, 80, 93, 107, 120, 134, 147, 161, 174, 187, 201, 214, 228, 241, 255};
  Palette* fixed = NewPalette(PaletteFixed236, 0);
  for (int32_t k = 0; k < 20; ++k) EXPECT_EQ(PaletteEntryColor(fixed, 216 + k).g, greys[k]);
  DisposePalette(fixed);
}

TEST_F(PixmapTest, PaletteKindsAndCounts) {
  EXPECT_EQ(NewPalette(0, 4), nullptr);
  EXPECT_EQ(NewPalette(7, 4), nullptr);
  EXPECT_EQ(NewPalette(PaletteCustom2, 0), nullptr);
  EXPECT_EQ(NewPalette(PaletteCustom4, -3), nullptr);
  EXPECT_EQ(NewPalette(PaletteCustom2, 0x10000), nullptr);  // the count is a 16-bit value
  // The low 16 bits of the count are kept, here 5. For 0x10000 they would be 0, which is refused
  // like a plain 0.
  Palette* p = NewPalette(PaletteCustom4, 0x10005);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 5);
  EXPECT_EQ(GetPaletteKind(p), PaletteCustom4);
  EXPECT_EQ(GetPaletteKind(nullptr), 0);
  EXPECT_EQ(DisposePalette(p), 1);
  EXPECT_EQ(DisposePalette(nullptr), 1);
}

TEST_F(PixmapTest, InverseMapsAttachAndDetach) {
  Palette* p = NewPalette(PaletteFixed16, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(AttachInverseColorMap(p, 2), 0);
  EXPECT_EQ(p->inverseMap, nullptr);
  EXPECT_EQ(AttachInverseColorMap(nullptr, 1), 0);
  ASSERT_EQ(AttachInverseColorMap(p, 1), 1);
  EXPECT_EQ(p->mapFlag, 1);
  // Nothing here frees this first map, so the second attach has to, or the fixture reports a leak.
  InverseColorMap* first = p->inverseMap;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->colours, 16);
  ASSERT_EQ(AttachInverseColorMap(p, 1), 1);  // a new map replaces the old one
  EXPECT_NE(p->inverseMap, nullptr);
  SetMovableFailAfter(0);
  InverseColorMap* kept = p->inverseMap;
  // The old map may go only once the new one exists; released earlier, a failed build would leave
  // the palette without a usable map.
  EXPECT_EQ(AttachInverseColorMap(p, 1), 0);  // a failed build leaves the palette as it was
  EXPECT_EQ(p->inverseMap, kept);
  SetMovableFailAfter(-1);
  EXPECT_EQ(DetachInverseColorMap(p), 1);
  EXPECT_EQ(p->inverseMap, nullptr);
  EXPECT_EQ(p->mapFlag, 0);
  EXPECT_EQ(DetachInverseColorMap(nullptr), 0);
  DisposePalette(p);
}

TEST_F(PixmapTest, NearestPaletteIndexAttachesAMapOnFirstUse) {
  Palette* p = NewPalette(PaletteFixed16, 0);
  EXPECT_EQ(NearestPaletteIndex(p, 250, 250, 250), 15);
  EXPECT_EQ(p->mapFlag, 1);
  // 456 and -312 both have 200 as their low byte, so this is the colour 200, 200, 200.
  EXPECT_EQ(NearestPaletteIndex(p, 200 + 256, 200, 200 - 512), 8);  // the low byte of each component
  EXPECT_EQ(NearestPaletteIndex(p, 128, 0, 0), 1);
  EXPECT_EQ(NearestPaletteIndex(nullptr, 1, 2, 3), 0);
  DisposePalette(p);

  // Map indices are bytes, which 300 entries exceed. The 0 returned below therefore means that no
  // search was made, not that entry 0 is nearest.
  Palette* big = NewPalette(PaletteCustom2, 300);  // no map for more than 256 entries
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(NearestPaletteIndex(big, 1, 2, 3), 0);
  EXPECT_EQ(big->inverseMap, nullptr);
  DisposePalette(big);
}

// The fixed-palette index written out from its definition, for the sweep.
int32_t ReferenceFixedIndex(int32_t r, int32_t g, int32_t b) {
  // Equal components use the grey entries, which lie about 67 / 5 = 13.4 apart; adding 33 before
  // dividing by 67 rounds to the nearest. 128 gives 673 / 67 = 10, index 226. Black and white take
  // the cube's corners, 0 and 215, and so do greys from 249 up, where 5 * 249 + 33 = 1278 reaches
  // 1275.
  if (r == g && g == b) {
    if (r <= 0) return 0;
    if (r >= 255) return 215;
    if (5 * r + 33 >= 1275) return 215;
    return 216 + (5 * r + 33) / 67;
  }
  // Adding 25 rounds to the nearest multiple of 51: 25 gives 50 / 51 = 0 and 26 gives 51 / 51 = 1.
  // The clamp keeps out-of-range components within levels 0 to 5.
  auto level = [](int32_t c) { return (c + 25 < 0 ? 0 : c + 25 > 255 ? 255 : c + 25) / 51; };
  return 36 * level(r) + 6 * level(g) + level(b);
}

TEST_F(PixmapTest, FixedPaletteIndex) {
  struct Case {
    int32_t r, g, b, index;
  };
  // The last case clamps -40 to level 0 and 400 to level 5, so its index is 6 * 5 = 30.
  const Case cases[] = {{0, 0, 0, 0},         {255, 255, 255, 215}, {128, 128, 128, 226}, {248, 248, 248, 235},
                        {250, 250, 250, 215}, {255, 0, 0, 180},     {0, 0, 255, 5},       {25, 26, 0, 6},
                        {249, 249, 249, 215}, {1, 1, 1, 216},       {-5, -5, -5, 0},      {300, 300, 300, 215},
                        {-40, 400, 0, 30}};
  for (const Case& c : cases)
    EXPECT_EQ(GetFixedPaletteIndex(c.r, c.g, c.b), c.index) << c.r << "," << c.g << "," << c.b;
  // Greys get a sweep of their own, since three random bytes are equal about once in 65536 draws
  // and the loop below would hardly meet one.
  for (int32_t v = 0; v < 256; ++v) EXPECT_EQ(GetFixedPaletteIndex(v, v, v), ReferenceFixedIndex(v, v, v)) << v;
  // Greys from 1 to 248 have to stay out of the cube: 1 gives 38 / 67 = 0, index 216, and 248
  // gives 1273 / 67 = 19, index 235.
  for (int32_t v = 1; v < 249; ++v) EXPECT_GE(GetFixedPaletteIndex(v, v, v), 216) << v;
  TestRandom random(11);
  for (int32_t i = 0; i < 20000; ++i) {
    int32_t r = random.Byte(), g = random.Byte(), b = random.Byte();
    ASSERT_EQ(GetFixedPaletteIndex(r, g, b), ReferenceFixedIndex(r, g, b)) << r << "," << g << "," << b;
  }
}

TEST_F(PixmapTest, ReadPixelColorOfEveryType) {
  Pixmap* bgr = NewPixmap(PixelBgr24, 2, 2, 0, 0);
  uint8_t* p = GetPixelAddress(bgr, 1, 1);
  // Pixels of this type are stored blue, green, red, so the first byte must come back as b.
  p[0] = 10, p[1] = 20, p[2] = 30;
  ColorValue c;
  ASSERT_EQ(ReadPixelColor(&c, bgr, 1, 1), 1);
  EXPECT_EQ(c.model, ColorRgb);
  EXPECT_EQ(c.marker, 5);
  EXPECT_EQ(c.reserved, 0u);
  EXPECT_EQ(c.rgb.b, 10);
  EXPECT_EQ(c.rgb.g, 20);
  EXPECT_EQ(c.rgb.r, 30);
  DisposePixmap(bgr);

  Pixmap* cmyk = NewPixmap(PixelCmyk32, 1, 1, 0, 0);
  // Copying 4 bytes leaves out the string's closing zero; the bytes are in the order c, m, y, k.
  std::memcpy(cmyk->pixels, "\x01\x02\x03\x04", 4);
  ASSERT_EQ(ReadPixelColor(&c, cmyk, 0, 0), 1);
  EXPECT_EQ(c.model, ColorCmyk);
  EXPECT_EQ(c.ink.c, 1);
  EXPECT_EQ(c.ink.k, 4);
  DisposePixmap(cmyk);

  Pixmap* grey = NewPixmap(PixelGrey8, 3, 1, 0, 0);
  grey->pixels[2] = 99;
  ASSERT_EQ(ReadPixelColor(&c, grey, 2, 0), 1);
  EXPECT_EQ(c.model, ColorRgb);
  EXPECT_EQ(c.rgb.r, 99);
  EXPECT_EQ(c.rgb.b, 99);
  DisposePixmap(grey);
}

TEST_F(PixmapTest, ReadPixelColorOfOneBitPixelsAtEveryBit) {
  Pixmap* mono = NewPixmap(PixelMono1, 16, 1, 0, 0);
  mono->pixels[0] = 0xA5;  // 1010 0101
  mono->pixels[1] = 0x01;
  ColorValue c;
  // The leftmost pixel is the top bit of its byte, so 0xA5 reads 1, 0, 1, 0, 0, 1, 0, 1, and 0x01
  // sets x = 15 alone.
  const int32_t expected[16] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  for (int32_t x = 0; x < 16; ++x) {
    ASSERT_EQ(ReadPixelColor(&c, mono, x, 0), 1);
    EXPECT_EQ(c.rgb.g, expected[x] ? 255 : 0) << x;
  }
  DisposePixmap(mono);
}

TEST_F(PixmapTest, ReadPixelColorOfIndexedPixelsAtEachDepth) {
  Palette* palette = NewPalette(PaletteFixed16, 0);
  Pixmap* one = NewIndexedPixmap(NewPalette(PaletteMono, 0), 9, 1, 1, 1, 0, 0);
  // The palette was made inline and no variable holds it. Clearing the flag turns the borrowed
  // palette into an owned one, so that disposing the pixmap frees it too.
  one->flags &= ~kPixmapBorrowedPalette;
  one->pixels[0] = 0x00;  // pixel blocks are not cleared at creation
  one->pixels[1] = 0x80;  // x = 8
  ColorValue c;
  ASSERT_EQ(ReadPixelColor(&c, one, 8, 0), 1);
  EXPECT_EQ(c.model, ColorRgb);
  EXPECT_EQ(c.rgb.r, 255);
  ASSERT_EQ(ReadPixelColor(&c, one, 7, 0), 1);
  EXPECT_EQ(c.rgb.r, 0);
  DisposePixmap(one);

  // This pixmap and the two after it borrow the same palette, so it is disposed last.
  Pixmap* four = NewIndexedPixmap(palette, 4, 1, 4, 1, 0, 0);
  four->pixels[0] = 0x19;  // x = 0: 1 (dark red, high nibble), x = 1: 9 (red)
  // The even x takes the high nibble, so these are index 8, the 192 grey, and index 15, white.
  four->pixels[1] = 0x8F;
  ASSERT_EQ(ReadPixelColor(&c, four, 0, 0), 1);
  EXPECT_EQ(c.rgb.r, 128);
  EXPECT_EQ(c.rgb.g, 0);
  ASSERT_EQ(ReadPixelColor(&c, four, 1, 0), 1);
  EXPECT_EQ(c.rgb.r, 255);
  ASSERT_EQ(ReadPixelColor(&c, four, 2, 0), 1);
  EXPECT_EQ(c.rgb.g, 192);
  ASSERT_EQ(ReadPixelColor(&c, four, 3, 0), 1);
  EXPECT_EQ(c.rgb.b, 255);
  DisposePixmap(four);

  Pixmap* eight = NewIndexedPixmap(palette, 2, 1, 8, 1, 0, 0);
  eight->pixels[0] = 4;
  eight->pixels[1] = 16;  // beyond the 16 entries
  ASSERT_EQ(ReadPixelColor(&c, eight, 0, 0), 1);
  EXPECT_EQ(c.rgb.b, 128);
  // A leftover value, so that the zero expected below proves the failed read rewrites the colour.
  c.rgb.r = 77;
  // The read fails, but the result still carries the index found, which lets a caller tell this
  // case from a position outside the pixmap, where the model is ColorRgb.
  EXPECT_EQ(ReadPixelColor(&c, eight, 1, 0), 0);
  EXPECT_EQ(c.model, ColorPaletteIndex) << "an index beyond the palette is not a pixel outside the pixmap";
  EXPECT_EQ(c.marker, 5);
  EXPECT_EQ(c.paletteIndex, 16);
  EXPECT_EQ(c.rgb.r, 0);
  DisposePixmap(eight);

  // Creation lets this depth through, as PaletteFitsDepth does, but reading a pixel fails.
  Pixmap* two = NewIndexedPixmap(palette, 2, 1, 2, 1, 0, 0);  // a depth nothing reads
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(ReadPixelColor(&c, two, 0, 0), 0);
  DisposePixmap(two);
  DisposePalette(palette);
}

TEST_F(PixmapTest, ReadPixelColorOutsideGivesBlack) {
  Pixmap* grey = NewPixmap(PixelGrey8, 3, 2, 0, 0);
  // Filled with 200, so a black result cannot have come from the pixels.
  std::memset(grey->pixels, 200, grey->imageBytes);
  const IntPoint outside[] = {{3, 0}, {-1, 0}, {0, 2}, {0, -1}, {INT32_MIN, INT32_MAX}};
  for (const IntPoint& pt : outside) {
    // The value starts with another model and a colour other than black, so the checks show that a
    // failed read resets both.
    ColorValue c = MakeRgbColorValue(1, 2, 3);
    c.model = ColorHsv;
    EXPECT_EQ(ReadPixelColor(&c, grey, pt.x, pt.y), 0);
    EXPECT_EQ(c.model, ColorRgb);
    EXPECT_EQ(c.marker, 5);
    EXPECT_EQ(c.rgb.r | c.rgb.g | c.rgb.b, 0);
  }
  DisposePixmap(grey);
}

TEST_F(PixmapTest, PixmapBoundsAreYUp) {
  Pixmap* p = NewPixmap(PixelGrey8, 7, 3, 0, 0);
  IntRect r;
  GetPixmapBounds(&r, p);
  // Edges are inclusive and the top is the larger y: 7 by 3 pixels run from x = 0 to 6 and from y
  // = 0 to 2.
  ExpectRect(r, 0, 2, 6, 0);
  DisposePixmap(p);
}

TEST_F(PixmapTest, MaskRunsAreFoundByPosition) {
  // Gaps and runs alternate from x = 0: 3 outside, 4 inside (3 to 6), 2 outside, 5 inside (9 to
  // 13). The row is a view into words, so words has to outlive it.
  const auto words = MakeMaskRow({3, 4, 2, 5});
  const MaskRow* row = AsMaskRow(words);
  int32_t start = -1, length = -1;
  // The result is the index of the run's length entry, which is odd because a gap precedes each
  // run; -1 means that no run ends after the position.
  EXPECT_EQ(FindMaskRun(row, 0, &start, &length), 1);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(FindMaskRun(row, 7, &start, &length), 3);
  EXPECT_EQ(start, 9);
  EXPECT_EQ(length, 5);
  // From inside a run the whole run is reported, so start can lie before the position asked for.
  EXPECT_EQ(FindMaskRun(row, 5, &start, &length), 1);  // inside the first run
  EXPECT_EQ(start, 3);
  EXPECT_EQ(FindMaskRun(row, 14, &start, &length), -1);
  int32_t advance = -1;
  // advance counts from the start of the current run to the start of the next: 4 inside plus 2
  // outside is 6.
  EXPECT_EQ(NextMaskRun(row, &advance, &length, 1), 3);
  EXPECT_EQ(advance, 6);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(NextMaskRun(row, &advance, &length, 3), -1);
  EXPECT_EQ(NextMaskRun(row, &advance, &length, -1), -1);
}

TEST_F(PixmapTest, MaskRowsWithoutRuns) {
  int32_t start, length, advance;
  EXPECT_EQ(FindMaskRun(AsMaskRow(MakeMaskRow({})), 0, &start, &length), -1);
  EXPECT_EQ(FindMaskRun(AsMaskRow(MakeMaskRow({5})), 0, &start, &length), -1);
  // The run covers 5 and 6. The final 1 is a gap with no run after it, so nothing is found from 7
  // on.
  EXPECT_EQ(FindMaskRun(AsMaskRow(MakeMaskRow({5, 2, 1})), 7, &start, &length), -1);
  EXPECT_EQ(FindMaskRun(AsMaskRow(MakeMaskRow({5, 2, 1})), 6, &start, &length), 1);
  EXPECT_EQ(FindMaskRun(AsMaskRow(MakeMaskRow({0, 2})), -1, &start, &length), -1);  // unsigned comparison
  EXPECT_EQ(NextMaskRun(AsMaskRow(MakeMaskRow({5, 2, 1})), &advance, &length, 1), -1);
  // The header itself takes 4 bytes, so a stored length of 2 has to be treated as a row without
  // entries.
  std::vector<uint32_t> broken = {2};  // a length below the header
  EXPECT_EQ(FindMaskRun(AsMaskRow(broken), 0, &start, &length), -1);
}

TEST_F(PixmapTest, MaskRunsFromWeights) {
  // Rows bottom first: row 0 starts inside, row 1 is empty, row 2 ends inside.
  const uint8_t weights[3][8] = {{9, 9, 0, 0, 7, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 1, 1}};
  MaskRuns* runs = NewMaskRunsFromWeights(&weights[0][0], 8, 8, 3);
  ASSERT_NE(runs, nullptr);
  EXPECT_EQ(runs->rowCount, 3);
  // A nonzero weight counts as inside, whatever its value. Row 0 becomes gap 0, run 2, gap 2, run
  // 1; the three zeros at the end are dropped, and a row of zeros has no entries.
  const MaskRow* row0 = GetMaskRow(runs, 0);
  ASSERT_NE(row0, nullptr);
  ASSERT_EQ(MaskRowEntryCount(row0), 4);
  EXPECT_EQ(MaskRowEntry(row0, 0), 0u);
  EXPECT_EQ(MaskRowEntry(row0, 1), 2u);
  EXPECT_EQ(MaskRowEntry(row0, 2), 2u);
  EXPECT_EQ(MaskRowEntry(row0, 3), 1u);
  EXPECT_EQ(MaskRowEntryCount(GetMaskRow(runs, 1)), 0);
  const MaskRow* row2 = GetMaskRow(runs, 2);
  ASSERT_EQ(MaskRowEntryCount(row2), 2);
  EXPECT_EQ(MaskRowEntry(row2, 0), 5u);
  EXPECT_EQ(MaskRowEntry(row2, 1), 3u);
  EXPECT_EQ(GetMaskRow(runs, 3), nullptr);
  EXPECT_EQ(GetMaskRow(runs, -1), nullptr);
  EXPECT_EQ(GetMaskRow(nullptr, 0), nullptr);
  EXPECT_EQ(DisposeMaskRuns(runs), 1);
  EXPECT_EQ(DisposeMaskRuns(nullptr), 1);
  // Both requests have a width above the row stride, 0x10000 against 8 and 8 against 4, so a row
  // would read on into the next.
  EXPECT_EQ(NewMaskRunsFromWeights(&weights[0][0], 8, 0x10000, 1), nullptr);
  EXPECT_EQ(NewMaskRunsFromWeights(&weights[0][0], 4, 8, 1), nullptr);
}

TEST_F(PixmapTest, MaskRunsMatchTheirWeightsOnRandomMasks) {
  TestRandom random(5);
  for (int32_t trial = 0; trial < 50; ++trial) {
    int32_t width = random.Range(0, 40), height = random.Range(1, 6);
    // The extra element keeps the vector from being empty when the width is 0.
    std::vector<uint8_t> weights(static_cast<size_t>(width) * height + 1);
    // About a third of the weights are 0; the | 1 keeps the others from being 0 by chance.
    for (uint8_t& w : weights) w = random.Range(0, 2) == 0 ? 0 : random.Byte() | 1;
    MaskRuns* runs = NewMaskRunsFromWeights(weights.data(), width, width, height);
    ASSERT_NE(runs, nullptr);
    for (int32_t y = 0; y < height; ++y) {
      std::vector<uint8_t> inside(static_cast<size_t>(width), 0);
      const MaskRow* row = GetMaskRow(runs, y);
      int32_t start, length;
      for (int32_t i = FindMaskRun(row, 0, &start, &length); i >= 0;) {
        for (int32_t x = start; x < start + length; ++x) inside[x] = 1;
        int32_t advance;
        i = NextMaskRun(row, &advance, &length, i);
        start += advance;
      }
      // Positions outside the runs are compared as well, so an extra or overlong run fails just as
      // a missing one does.
      for (int32_t x = 0; x < width; ++x) ASSERT_EQ(inside[x], weights[y * width + x] != 0) << trial << " " << x;
    }
    DisposeMaskRuns(runs);
  }
}

TEST_F(PixmapTest, MaskPlanes) {
  MaskPlane* plane = NewMaskPlane(5, 3);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->rowBytes, 8);
  EXPECT_EQ(plane->base, reinterpret_cast<uint8_t*>(plane + 1));
  // 24 bytes are three rows of 8, padding included. A new plane is cleared, whereas a new pixmap's
  // pixels are not.
  for (int32_t i = 0; i < 24; ++i) EXPECT_EQ(plane->base[i], 0);
  EXPECT_EQ(DisposeMaskPlane(plane), 1);
  EXPECT_EQ(DisposeMaskPlane(nullptr), 1);
  EXPECT_EQ(NewMaskPlane(-1, 3), nullptr);
}

TEST_F(PixmapTest, LayoutChecks) {
  Pixmap* p = NewPixmap(PixelBgr24, 5, 2, 0, 0);
  EXPECT_EQ(PixmapLayoutIsSound(p), 1);
  // Five pixels take 15 bytes, rounded up to 16; 14 is too short and no multiple of four.
  p->rowBytes = 14;
  EXPECT_EQ(PixmapLayoutIsSound(p), 0);
  p->rowBytes = 16;
  p->height = -1;
  EXPECT_EQ(PixmapLayoutIsSound(p), 0);
  // The real height goes back in before disposal, so DisposePixmap sees the pixmap as it was made.
  p->height = 2;
  DisposePixmap(p);
  EXPECT_EQ(PixmapLayoutIsSound(nullptr), 0);
}

}  // namespace
