/*
 * Checks the map that turns an RGB colour into the index of its nearest palette entry, called
 * directly and through NearestPaletteIndex, which attaches a map on first use. The map splits the
 * colour cube into 32768 cells by the top five bits of each component, and a cell gets its list of
 * candidate entries at the first lookup that falls in it, from a pool of blocks. Where several
 * entries can be equally near, results are compared by distance with a brute-force scan. Entries
 * have to be settled before lookups begin, or the map detached after a change.
 */
#include "raster/inverse_color_map.h"

#include <gtest/gtest.h>

#include "tests/raster/raster_test_support.h"
#include "platform/global_memory_testing.h"

namespace {

using InverseColorMapTest = RasterTest;

// Built cells, for checking that a lookup reuses one.
int32_t BuiltCells(const InverseColorMap* map) {
  int32_t n = 0;
  // 32768 is 32 * 32 * 32 cells; a null pointer marks one that no lookup has built yet.
  for (int32_t i = 0; i < 32768; ++i) n += map->cells[i] != nullptr;
  return n;
}

TEST_F(InverseColorMapTest, RefusesCountsItCannotServe) {
  EXPECT_EQ(NewInverseColorMap5(257), nullptr);
  EXPECT_EQ(NewInverseColorMap5(0), nullptr);  // a map of no colours would list entries that do not exist
  EXPECT_EQ(NewInverseColorMap5(-4), nullptr);
  EXPECT_EQ(NewInverseColorMap(4, 16), nullptr);
  InverseColorMap* map = NewInverseColorMap5(256);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->bits, 5);
  EXPECT_EQ(map->cellWidth, 8);
  // 32768 cells times 4 bytes for a pointer, so the figure holds for 32-bit pointers.
  EXPECT_EQ(map->cellTableBytes, 131072);
  // centre points at the middle of a table of squares, so a signed difference from -255 to 255
  // indexes it directly; 255 * 255 is 65025 at both ends.
  EXPECT_EQ(map->centre[0], 0);
  EXPECT_EQ(map->centre[-255], 65025);
  EXPECT_EQ(map->centre[255], 65025);
  EXPECT_EQ(map->root->count, 256);
  EXPECT_EQ(map->root->box[3], 255);
  DisposeInverseColorMap(map);
  DisposeInverseColorMap(nullptr);
}

TEST_F(InverseColorMapTest, FailedCreationFreesWhatWasMade) {
  // Creation needs more than two allocations, so letting 0, 1 or 2 succeed stops it at a later
  // stage each time. The fixture's block count shows whether the earlier pieces were given back.
  for (int32_t allowed = 0; allowed < 3; ++allowed) {
    SetMovableFailAfter(allowed);
    EXPECT_EQ(NewInverseColorMap5(16), nullptr) << allowed;
    SetMovableFailAfter(-1);
  }
}

TEST_F(InverseColorMapTest, OneEntryGivesZeroEverywhere) {
  Palette* p = NewPalette(PaletteCustom2, 1);
  // One byte is enough here: with a single entry the answer is 0 whatever colour it holds.
  PaletteEntries(p)[0] = 9;
  TestRandom random(3);
  for (int32_t i = 0; i < 2000; ++i) EXPECT_EQ(NearestPaletteIndex(p, random.Byte(), random.Byte(), random.Byte()), 0);
  DisposePalette(p);
}

TEST_F(InverseColorMapTest, FixedSixteenColours) {
  Palette* p = NewPalette(PaletteFixed16, 0);
  EXPECT_EQ(NearestPaletteIndex(p, 250, 250, 250), 15);
  // Entry 8 is 192 grey, at 3 * 8 * 8 = 192; white is at 3 * 55 * 55 = 9075.
  EXPECT_EQ(NearestPaletteIndex(p, 200, 200, 200), 8);
  EXPECT_EQ(NearestPaletteIndex(p, 128, 0, 0), 1);
  EXPECT_EQ(NearestPaletteIndex(p, 0, 0, 0), 0);
  EXPECT_EQ(NearestPaletteIndex(p, 0, 0, 255), 12);
  DisposePalette(p);
}

TEST_F(InverseColorMapTest, EqualDistancesGiveTheLowerIndex) {
  Palette* p = NewPalette(PaletteCustom2, 2);
  uint8_t* e = PaletteEntries(p);
  // Entries are stored blue, green, red, so the third byte is the red one.
  const uint8_t entries[6] = {0, 0, 100, 0, 100, 0};  // 0 = red 100, 1 = green 100
  std::memcpy(e, entries, 6);
  EXPECT_EQ(NearestPaletteIndex(p, 0, 0, 0), 0);
  // Both entries are 50 * 50 + 50 * 50 = 5000 away.
  EXPECT_EQ(NearestPaletteIndex(p, 50, 50, 0), 0);
  std::memcpy(e, entries + 3, 3);  // now both are green
  // The cells built so far belong to the old colours. Without the map, the next call attaches a
  // new one that sees the changed entry.
  DetachInverseColorMap(p);
  EXPECT_EQ(NearestPaletteIndex(p, 10, 10, 10), 0);
  DisposePalette(p);
}

TEST_F(InverseColorMapTest, ACellIsBuiltOnceAndShared) {
  Palette* p = NewPalette(PaletteFixed236, 0);
  ASSERT_EQ(AttachInverseColorMap(p, 1), 1);
  InverseColorMap* map = p->inverseMap;
  EXPECT_EQ(BuiltCells(map), 0);
  uint16_t first = LookupInverseColorMap(map, 17, 130, 250, PaletteEntries(p));
  EXPECT_EQ(BuiltCells(map), 1);
  // The cell number packs the top five bits of r, g and b: 2, 16 and 31 give 2048 + 512 + 31 =
  // 2591.
  uint8_t* list = map->cells[(17 >> 3) << 10 | (130 >> 3) << 5 | (250 >> 3)];
  ASSERT_NE(list, nullptr);
  const ColorPoolBlock* pool = map->pool;
  // These are the 512 colours of that same cell, so no further list and no new pool block may
  // appear.
  for (int32_t r = 16; r < 24; ++r)
    for (int32_t g = 128; g < 136; ++g)
      for (int32_t b = 248; b < 256; ++b) LookupInverseColorMap(map, r, g, b, PaletteEntries(p));
  EXPECT_EQ(BuiltCells(map), 1);
  EXPECT_EQ(map->cells[(17 >> 3) << 10 | (130 >> 3) << 5 | (250 >> 3)], list);
  EXPECT_EQ(map->pool, pool);
  EXPECT_EQ(LookupInverseColorMap(map, 17, 130, 250, PaletteEntries(p)), first);
  DisposePalette(p);
}

TEST_F(InverseColorMapTest, AFailedCellBuildGivesZeroAndIsRetried) {
  Palette* p = NewPalette(PaletteCustom2, 256);
  TestRandom random(8);
  random.Fill(PaletteEntries(p), 768);
  ASSERT_EQ(AttachInverseColorMap(p, 1), 1);
  InverseColorMap* map = p->inverseMap;
  // With no new pool block to be had, cells build until the current block runs out.
  SetMovableFailAfter(0);
  int32_t failed = -1;
  // The stride spreads the tried cells over the cube. A cell number unpacks to the low corner of
  // its cell: 37 gives r 0, g 8, b 40.
  for (int32_t cell = 0; cell < 32768 && failed < 0; cell += 37) {
    uint8_t index;
    if (!FindInverseColorMapIndex(map, (cell >> 10) << 3, ((cell >> 5) & 31) << 3, (cell & 31) << 3, PaletteEntries(p),
                                  &index)) {
      failed = cell;
    }
  }
  ASSERT_GE(failed, 0) << "the pool never needed a second block";
  const int32_t r = (failed >> 10) << 3, g = ((failed >> 5) & 31) << 3, b = (failed & 31) << 3;
  // The failed cell has to stay null, since that is what makes a later lookup try again.
  // LookupInverseColorMap has no way to report the failure and gives 0, where
  // FindInverseColorMapIndex returns false.
  EXPECT_EQ(map->cells[failed], nullptr);
  EXPECT_EQ(LookupInverseColorMap(map, r, g, b, PaletteEntries(p)), 0);
  SetMovableFailAfter(-1);
  uint16_t index = LookupInverseColorMap(map, r, g, b, PaletteEntries(p));
  EXPECT_NE(map->cells[failed], nullptr);
  // Distances are compared because random entries may tie.
  EXPECT_EQ(ColourDistance(PaletteEntries(p) + 3 * index, r, g, b), NearestDistance(p, r, g, b));
  DisposePalette(p);
}

// Every colour gets an entry at the least distance; with one nearest entry, that entry.
void ExpectNearestEverywhere(Palette* p, int32_t step) {
  // A failed ASSERT returns from this helper alone, so the caller still disposes the palette.
  for (int32_t r = 0; r < 256; r += step)
    for (int32_t g = 0; g < 256; g += step)
      for (int32_t b = 0; b < 256; b += step) {
        uint16_t index = NearestPaletteIndex(p, r, g, b);
        ASSERT_LT(index, p->count);
        ASSERT_EQ(ColourDistance(PaletteEntries(p) + 3 * index, r, g, b), NearestDistance(p, r, g, b))
            << r << "," << g << "," << b;
      }
}

TEST_F(InverseColorMapTest, NearestOverTheCubeForTheFixedPalettes) {
  for (int32_t kind : {PaletteFixed16, PaletteFixed236, PaletteGrey256, PaletteMono}) {
    Palette* p = NewPalette(kind, 0);
    // Step 3 tries 86 values per component and step 7 tries 37; neither divides the cell width of
    // 8, so the samples fall at varying places within cells.
    ExpectNearestEverywhere(p, kind == PaletteFixed16 ? 3 : 7);
    DisposePalette(p);
  }
}

TEST_F(InverseColorMapTest, NearestForRandomPalettesAgainstBruteForce) {
  TestRandom random(2024);
  for (int32_t trial = 0; trial < 12; ++trial) {
    int32_t count = trial < 4 ? random.Range(2, 8) : random.Range(1, 256);
    Palette* p = NewRandomPalette(random, count);
    if (trial % 3 == 0 && count > 4) {  // duplicate entries
      std::memcpy(PaletteEntries(p) + 3, PaletteEntries(p), 3);
    }
    for (int32_t i = 0; i < 4000; ++i) {
      int32_t r = random.Byte(), g = random.Byte(), b = random.Byte();
      uint16_t index = NearestPaletteIndex(p, r, g, b);
      ASSERT_LT(index, count);
      int32_t best = NearestDistance(p, r, g, b);
      ASSERT_EQ(ColourDistance(PaletteEntries(p) + 3 * index, r, g, b), best) << trial;
      // The index itself is checked only when a single entry lies at the least distance; with
      // ties, the distance check above is enough.
      int32_t nearest = 0;
      for (int32_t k = 0; k < count; ++k) nearest += ColourDistance(PaletteEntries(p) + 3 * k, r, g, b) == best;
      if (nearest == 1) {
        int32_t only = 0;
        while (ColourDistance(PaletteEntries(p) + 3 * only, r, g, b) != best) ++only;
        ASSERT_EQ(index, only);
      }
    }
    DisposePalette(p);
  }
}

TEST_F(InverseColorMapTest, TheWideSearchGivesTheSameIndexAsTheListWalk) {
  // Random palettes with duplicate and equally near entries (a lattice palette puts many
  // colours at equal distances), every colour of a stride through the cube.
  TestRandom random(77);
  for (int32_t trial = 0; trial < 10; ++trial) {
    const int32_t count = trial == 0 ? 1 : trial < 3 ? random.Range(2, 9) : random.Range(10, 256);
    Palette* p = NewRandomPalette(random, count);
    uint8_t* e = PaletteEntries(p);
    if (trial % 2 == 1) {
      // Rounding down to 0, 64, 128 or 192 leaves 64 possible colours, so ties are common: 200
      // becomes 192.
      for (int32_t i = 0; i < count; ++i)
        for (int32_t c = 0; c < 3; ++c) e[3 * i + c] = static_cast<uint8_t>(e[3 * i + c] / 64 * 64);
    }
    if (trial % 3 == 2 && count > 4) std::memcpy(e + 9, e + 3, 3);
    ASSERT_EQ(AttachInverseColorMap(p, 1), 1);
    InverseMapLanes lanes;
    // The lanes are filled from the entries, so this comes after the last change to them.
    FillInverseMapLanes(&lanes, e, count);
    for (int32_t r = 0; r < 256; r += 5)
      for (int32_t g = 0; g < 256; g += 3)
        for (int32_t b = 1; b < 256; b += 7) {
          // Different start values make the comparison fail if neither search writes its result.
          uint8_t walked = 0xEE, wide = 0xDD;
          ASSERT_TRUE(FindInverseColorMapIndex(p->inverseMap, r, g, b, e, &walked));
          ASSERT_TRUE(FindInverseColorMapIndexWide(p->inverseMap, r, g, b, e, &lanes, &wide));
          ASSERT_EQ(wide, walked) << trial << ": " << r << "," << g << "," << b;
        }
    DisposePalette(p);
  }
}

}  // namespace
