/*
 * Builds a profile database with one valid table chunk and one junk chunk, then sends both, and a
 * chunk number that isn't there, through ExtractAndInstallTable. Each extraction aims at a
 * different transform, so an earlier success can't hide a later failure.
 */
#include "color/color_transforms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "color/color_table.h"
#include "color/profile_database.h"
#include "tests/color/color_bed.h"

namespace {

using colorfiles::Database;

TEST(ColorTransformsTest, ExtractAndInstallLoadsTheTable) {
  ColorBed bed;
  const std::string table = colorfiles::TableFile(colorfiles::GridTable(0, 3, 3, 1, colorfiles::Identity));
  bed.WriteDatabase(
      Database(ColorBed::Form(), {{ColorBed::ChunkOf(14810), table}, {ColorBed::ChunkOf(14811), "junk"}}));
  FileHandle handle = nullptr;
  ASSERT_EQ(OpenProfileDatabase(bed.Database().c_str(), &handle, nullptr), kProfileOk);
  ColorTableSpec spec = {};
  std::snprintf(spec.path, sizeof spec.path, "%s", bed.dir().File("display.tbl").c_str());
  EXPECT_EQ(ExtractAndInstallTable(handle, 14810, &spec, kTransformDisplay), kProfileOk);
  EXPECT_NE(GetColorTransform(kTransformDisplay), nullptr);
  // The chunk exists but holds no table, which gives a different result from a missing chunk.
  EXPECT_EQ(ExtractAndInstallTable(handle, 14811, &spec, kTransformCorrectA), kProfileNotInstalled);
  EXPECT_EQ(ExtractAndInstallTable(handle, 14812, &spec, kTransformSeparateA), kProfileMissing);
  CloseProfileDatabase(handle);
  EXPECT_EQ(LiveFileCount(), 0);
}

}  // namespace
