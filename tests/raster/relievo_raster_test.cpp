// The command-line tool over small PNM files (native tree, where the tool is built).
#if RELIEVO_NATIVE

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// The tool is built beside this test binary, wherever the test runs from.
std::string BuildDir() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, n > 0 ? size_t(n) : 0);
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void WriteFile(const std::string& path, const std::string& header, const std::string& bytes) {
  ASSERT_TRUE(WriteWholeFile(path, header + bytes)) << path;
}
std::string ReadFile(const std::string& path) { return ReadWholeFile(path); }

// The tool opens files as the shell names them: the test folder's module separator becomes '/'.
std::string ToolPath(const TempDir& dir, const char* name) {
  std::string path = dir.File(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// A path as one shell word: the checkout and build folders may have spaces in them.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The tool's exit status; its messages go to errPath when one is given. A shell prefix (such
// as a limit) can come before the tool.
int RunTool(const std::string& args, const std::string& errPath = "", const std::string& prefix = "") {
  const std::string command = prefix + Quoted(BuildDir() + "/relievo-raster") + " " + args + " 2>" +
                              (errPath.empty() ? "/dev/null" : Quoted(errPath));
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RelievoRaster, CopiesAndReportsRefusals) {
  TempDir dir("relievo_raster");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  // A 2 x 2 PPM (RGB, top row first) into a 2 x 2 PGM: grey is (B + 6 G + 3 R) / 10.
  const std::string ppm = Scratch("src.ppm"), pgm = Scratch("dst.pgm"), out = Scratch("out.pgm");
  WriteFile(ppm, "P6\n2 2\n255\n", std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\x0a\x14\x1e", 12));
  WriteFile(pgm, "P5\n# a comment\n2 2\n255\n", std::string("\x01\x02\x03\x04", 4));
  ASSERT_EQ(RunTool("copy " + pgm + " " + ppm + " " + out + " --no-state"), 0);
  EXPECT_EQ(ReadFile(out), "P5\n2 2\n255\n" + std::string("\x4c\x99\x19\x12", 4));
  // Inverting the destination in place, through a state with its defaults.
  ASSERT_EQ(RunTool("copy " + pgm + " " + ppm + " " + out + " --op 6"), 0);
  EXPECT_EQ(ReadFile(out), "P5\n2 2\n255\n" + std::string("\xfe\xfd\xfc\xfb", 4));
  // One pixel at the lower left (y up): the bottom row is the file's last.
  ASSERT_EQ(RunTool("copy " + pgm + " " + ppm + " " + out + " --dst-rect 0,0,1,1 --src-rect 1,1,1,1"), 0);
  EXPECT_EQ(ReadFile(out), "P5\n2 2\n255\n" + std::string("\x01\x02\x99\x04", 4));
  // CMYK from grey is refused: status 3, OUT holds DST unchanged.
  const std::string pam = Scratch("dst.pam"), pamOut = Scratch("out.pam");
  WriteFile(pam, "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\n", "\x01\x02\x03\x04");
  EXPECT_EQ(RunTool("copy " + pam + " " + pgm + " " + pamOut), 3);
  EXPECT_EQ(ReadFile(pamOut), ReadFile(pam));
  EXPECT_EQ(RunTool("copy " + pgm + " " + ppm + " " + out + " --op 18"), 3);
  // Usage and unreadable files.
  EXPECT_EQ(RunTool("copy " + pgm + " " + ppm), 2);
  EXPECT_EQ(RunTool("copy " + pgm + " " + Scratch("missing.ppm") + " " + out), 2);
  EXPECT_EQ(RunTool("copy " + pgm + " " + ppm + " " + out + " --opacity 300"), 2);
  WriteFile(Scratch("short.pgm"), "P5\n4 4\n255\n", "ab");
  EXPECT_EQ(RunTool("copy " + Scratch("short.pgm") + " " + ppm + " " + out), 2);
}

TEST(RelievoRaster, IndexedOneBitAndMasks) {
  TempDir dir("relievo_raster");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  // A two-entry palette (black, white) and a PBM whose 1 bits are black.
  const std::string palette = Scratch("palette.ppm"), indexed = Scratch("indexed.pgm"), pbm = Scratch("src.pbm");
  const std::string out = Scratch("out_indexed.pgm");
  WriteFile(palette, "P6\n2 1\n255\n", std::string("\x00\x00\x00\xff\xff\xff", 6));
  WriteFile(indexed, "P5\n4 1\n255\n", std::string("\x00\x00\x00\x00", 4));
  WriteFile(pbm, "P4\n4 1\n", "\xa0");  // black, white, black, white
  ASSERT_EQ(RunTool("copy " + indexed + " " + pbm + " " + out + " --dst-palette " + palette), 0);
  EXPECT_EQ(ReadFile(out), "P5\n4 1\n255\n" + std::string("\x00\x01\x00\x01", 4));
  // Through the destination's runs (128 and above inside): only pixels 1 and 2 change.
  const std::string runs = Scratch("runs.pgm"), grey = Scratch("grey.pgm"), src = Scratch("white.pgm");
  const std::string greyOut = Scratch("out_runs.pgm");
  WriteFile(runs, "P5\n4 1\n255\n", std::string("\x00\x80\xff\x7f", 4));
  WriteFile(grey, "P5\n4 1\n255\n", std::string("\x10\x10\x10\x10", 4));
  WriteFile(src, "P5\n4 1\n255\n", std::string("\xf0\xf0\xf0\xf0", 4));
  ASSERT_EQ(RunTool("copy " + grey + " " + src + " " + greyOut + " --dst-runs " + runs), 0);
  EXPECT_EQ(ReadFile(greyOut), "P5\n4 1\n255\n" + std::string("\x10\xf0\xf0\x10", 4));
  // Operation 7 without a destination plane is refused.
  EXPECT_EQ(RunTool("copy " + grey + " " + src + " " + greyOut + " --op 7"), 3);
  EXPECT_EQ(RunTool("copy " + indexed + " " + pbm + " " + out + " --dst-palette " + pbm), 2);
}

// The reduction the drawing code would choose, tile by tile: each 10-row tile of flat grey
// diffuses into one bit from a cleared error row, white first on its bottom row.
TEST(RelievoRaster, ReducesForADisplayTileByTile) {
  TempDir dir("relievo_raster");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  const std::string pgm = Scratch("grey.pgm"), out = Scratch("mono.pgm");
  WriteFile(pgm, "P5\n8 20\n255\n", std::string(160, '\x80'));
  ASSERT_EQ(RunTool("reduce " + pgm + " " + out + " --bits 1 --reduction 2 --tile 8,10"), 0);
  const std::string indices = ReadFile(out);
  const std::string pixels = indices.substr(indices.size() - 160);
  for (int row : {9, 19})
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixels[size_t(row * 8 + x)], x % 2 ? 0 : 1) << row << "," << x;
  EXPECT_EQ(ReadFile(out + ".pal.ppm"), "P6\n2 1\n255\n" + std::string("\x00\x00\x00\xff\xff\xff", 6));
  // 15-bit displays keep multiples of 8; no reduction and bad depths are refused.
  const std::string ppm = Scratch("colour.ppm"), high = Scratch("high.ppm");
  std::string rgb;
  for (int i = 0; i < 48; ++i) rgb.push_back(static_cast<char>(i * 5 + 3));
  WriteFile(ppm, "P6\n4 4\n255\n", rgb);
  ASSERT_EQ(RunTool("reduce " + ppm + " " + high + " --bits 15 --reduction 2"), 0);
  const std::string reduced = ReadFile(high);
  for (size_t i = reduced.size() - 48; i < reduced.size(); ++i) EXPECT_EQ(static_cast<uint8_t>(reduced[i]) % 8, 0);
  EXPECT_EQ(RunTool("reduce " + ppm + " " + high + " --bits 15"), 3);
  EXPECT_EQ(RunTool("reduce " + ppm + " " + high + " --bits 24"), 2);
  EXPECT_EQ(RunTool("reduce " + ppm + " " + high + " --bits 8 --palette " + Scratch("missing.ppm")), 2);
}

TEST(RelievoRaster, ColourTableCommands) {
  TempDir dir("relievo_raster");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  const std::string data = std::string(RELIEVO_SOURCE_DIR) + "/tests/color/data/";
  const std::string table = Scratch("separation.tbl"), image = Quoted(data + "small.ppm");
  ASSERT_EQ(RunTool("make-table " + Quoted(data + "separation_table.txt") + " " + table), 0);
  ASSERT_FALSE(ReadFile(table).empty());
  // RGB to CMYK at the grid's corners: white takes no ink, black only K, red M and Y.
  const std::string ppm = Scratch("corners.ppm"), pam = Scratch("corners.pam");
  WriteFile(ppm, "P6\n3 1\n255\n", std::string("\xff\xff\xff\x00\x00\x00\xff\x00\x00", 9));
  ASSERT_EQ(RunTool("table " + table + " " + ppm + " " + pam), 0);
  EXPECT_EQ(ReadFile(pam), "P7\nWIDTH 3\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\n" +
                               std::string("\x00\x00\x00\x00\x00\x00\x00\xff\x00\xff\xff\x00", 12));
  // Sharpened, in the third order, over a larger image.
  const std::string sharpened = Scratch("small_separated.pam");
  ASSERT_EQ(RunTool("table " + table + " " + image + " " + sharpened + " --sharpen 6 --order 2"), 0);
  EXPECT_EQ(ReadFile(sharpened).rfind("P7\nWIDTH 9\nHEIGHT 7\nDEPTH 4\n", 0), 0u);
  // The engine refuses a table file that is none: status 3 and no OUT.
  const std::string refused = Scratch("refused.pam");
  EXPECT_EQ(RunTool("table " + image + " " + image + " " + refused), 3);
  EXPECT_TRUE(ReadFile(refused).empty());
  // A description the engine refuses writes nothing either.
  const std::string badDescription = Scratch("refused.txt"), badTable = Scratch("refused.tbl");
  ASSERT_TRUE(WriteWholeFile(badDescription, "type 1\ninputs 3\noutputs 4\ninput-space 3\nnodes 4 4 4\n"));
  EXPECT_EQ(RunTool("make-table " + badDescription + " " + badTable), 3);
  EXPECT_TRUE(ReadFile(badTable).empty());
  // Usage and unreadable files.
  EXPECT_EQ(RunTool("table " + table + " " + image), 2);
  EXPECT_EQ(RunTool("table " + table + " " + image + " " + refused + " --order"), 2);
  EXPECT_EQ(RunTool("table " + Scratch("missing.tbl") + " " + image + " " + refused), 2);
  EXPECT_EQ(RunTool("table " + table + " " + Scratch("missing.ppm") + " " + refused), 2);
  EXPECT_EQ(RunTool("make-table " + Scratch("missing.txt") + " " + badTable), 2);
  EXPECT_EQ(RunTool("make-table " + image + " " + badTable), 2);
}

const std::string kGreyHeader = "P5\n4 2\n255\n";  // 4 x 2 grey

TEST(RelievoRasterFill, FillsThroughTheModesWeightsAndRectangles) {
  TempDir dir("relievo_raster_fill");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  const std::string grey = Scratch("grey.pgm"), out = Scratch("out.pgm");
  WriteFile(grey, "", kGreyHeader + std::string("\x10\x20\x30\x40\x50\x60\x70\x80", 8));
  ASSERT_EQ(RunTool("fill " + grey + " " + out + " --color 200"), 0);
  EXPECT_EQ(ReadFile(out), kGreyHeader + std::string(8, '\xc8'));
  // The lower-left pixel and its right neighbour (y up: the file's last row).
  ASSERT_EQ(RunTool("fill " + grey + " " + out + " --color 200 --rect 0,0,2,1"), 0);
  EXPECT_EQ(ReadFile(out), kGreyHeader + std::string("\x10\x20\x30\x40\xc8\xc8\x70\x80", 8));
  // Invert source at opacity 128: d + ((255 - 200) - d) 128 / 255.
  ASSERT_EQ(RunTool("fill " + grey + " " + out + " --color 200 --mode 9 --opacity 128 --rect 0,1,1,1"), 0);
  EXPECT_EQ(ReadFile(out), kGreyHeader + std::string("\x23\x20\x30\x40\x50\x60\x70\x80", 8));
  // A weight plane: 0 keeps, 255 stores; clipped to the pixmap.
  const std::string plane = Scratch("plane.pgm");
  WriteFile(plane, "", kGreyHeader + std::string("\x00\xff\x00\xff\xff\x00\xff\x00", 8));
  ASSERT_EQ(RunTool("fill " + grey + " " + out + " --color 0 --plane " + plane + " --rect -5,-5,100,100"), 0);
  EXPECT_EQ(ReadFile(out), kGreyHeader + std::string("\x10\x00\x30\x00\x00\x60\x00\x80", 8));
}

TEST(RelievoRasterFill, EveryPixelType) {
  TempDir dir("relievo_raster_fill_types");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  // BGR: the colour's bytes are B, G, R; the file holds R, G, B.
  const std::string ppm = Scratch("dst.ppm"), ppmOut = Scratch("out.ppm");
  WriteFile(ppm, "", std::string("P6\n1 1\n255\n") + std::string("\x00\x00\x00", 3));
  ASSERT_EQ(RunTool("fill " + ppm + " " + ppmOut + " --color 1,2,3"), 0);
  EXPECT_EQ(ReadFile(ppmOut), "P6\n1 1\n255\n" + std::string("\x03\x02\x01", 3));
  // CMYK in the ink reading: add of 200 and 100 leaves 45 of each ink.
  const std::string pam = Scratch("dst.pam"), pamOut = Scratch("out.pam");
  const std::string pamHeader = "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\n";
  WriteFile(pam, "", pamHeader + std::string(4, '\xc8'));
  ASSERT_EQ(RunTool("fill " + pam + " " + pamOut + " --color 100,100,100,100 --mode 1"), 0);
  EXPECT_EQ(ReadFile(pamOut), pamHeader + std::string(4, '\x2d'));
  // 1-bit: a non-zero colour is white (a 0 bit in the file).
  const std::string pbm = Scratch("dst.pbm"), pbmOut = Scratch("out.pbm");
  WriteFile(pbm, "", "P4\n8 1\n\xff");
  ASSERT_EQ(RunTool("fill " + pbm + " " + pbmOut + " --color 1 --rect 2,0,3,1"), 0);
  EXPECT_EQ(ReadFile(pbmOut), "P4\n8 1\n\xc7");
  // Indexed: the colour is an index.
  const std::string palette = Scratch("palette.ppm"), indexed = Scratch("indexed.pgm"),
                    indexedOut = Scratch("out_i.pgm");
  WriteFile(palette, "", std::string("P6\n3 1\n255\n") + std::string("\x00\x00\x00\xff\xff\xff\xff\x00\x00", 9));
  WriteFile(indexed, "", "P5\n2 1\n255\n" + std::string("\x00\x01", 2));
  ASSERT_EQ(RunTool("fill " + indexed + " " + indexedOut + " --color 2 --palette " + palette), 0);
  EXPECT_EQ(ReadFile(indexedOut), "P5\n2 1\n255\n" + std::string("\x02\x02", 2));
  // With opacity an indexed pixmap has no fill: status 3, OUT holds DST unchanged.
  EXPECT_EQ(RunTool("fill " + indexed + " " + indexedOut + " --color 2 --opacity 100 --palette " + palette), 3);
  EXPECT_EQ(ReadFile(indexedOut), ReadFile(indexed));
}

TEST(RelievoRasterFill, UsageAndRefusals) {
  TempDir dir("relievo_raster_fill_usage");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  const std::string grey = Scratch("usage.pgm"), out = Scratch("usage_out.pgm");
  WriteFile(grey, "", kGreyHeader + std::string(8, '\x11'));
  EXPECT_EQ(RunTool("fill " + grey + " " + out), 2);                         // no colour
  EXPECT_EQ(RunTool("fill " + grey + " " + out + " --color 1,2,3,4,5"), 2);  // five components
  EXPECT_EQ(RunTool("fill " + grey + " " + out + " --color 256"), 2);
  EXPECT_EQ(RunTool("fill " + grey + " " + out + " --color 1 --opacity -1"), 2);
  EXPECT_EQ(RunTool("fill " + grey + " " + out + " --color 1 --rect 1,2,3"), 2);
  EXPECT_EQ(RunTool("fill " + grey + " " + out + " --color 1 --bogus 3"), 2);
  EXPECT_EQ(RunTool("fill " + Scratch("missing.pgm") + " " + out + " --color 1"), 2);
  WriteFile(Scratch("small_plane.pgm"), "", "P5\n1 1\n255\n\xff");
  EXPECT_EQ(RunTool("fill " + grey + " " + out + " --color 1 --plane " + Scratch("small_plane.pgm")), 2);
  // A rectangle outside the pixmap fills nothing: refused, OUT holds DST.
  EXPECT_EQ(RunTool("fill " + grey + " " + out + " --color 1 --rect 10,10,2,2"), 3);
  EXPECT_EQ(ReadFile(out), ReadFile(grey));
}

// A 32 x 32 PPM of varied pixels: its outputs are larger than the file limit below.
std::string VariedPpm() {
  std::string rgb;
  for (int i = 0; i < 32 * 32 * 3; ++i) rgb.push_back(static_cast<char>((i * 37 + i / 96 * 11) & 255));
  return "P6\n32 32\n255\n" + rgb;
}

std::string MakeSeparationTable(const TempDir& dir) {
  const std::string table = ToolPath(dir, "separation.tbl");
  const std::string description = std::string(RELIEVO_SOURCE_DIR) + "/tests/color/data/separation_table.txt";
  EXPECT_EQ(RunTool("make-table " + Quoted(description) + " " + table), 0);
  return table;
}

TEST(RelievoRasterFiles, HugeDeclaredSizesAndACommentAfterTheHeader) {
  TempDir dir("relievo_raster_input");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  const std::string table = MakeSeparationTable(dir), out = Scratch("out.pam");
  // Sizes whose byte counts wrap in 32 bits are short files, not short buffers.
  WriteFile(Scratch("wraps.ppm"), "P6\n65536 21846\n255\n", std::string(128 * 1024, '\0'));
  WriteFile(Scratch("zero.ppm"), "P6 65536 65536 255\n", "");
  for (const char* name : {"wraps.ppm", "zero.ppm"})
    EXPECT_EQ(RunTool("table " + table + " " + Scratch(name) + " " + out), 2) << name;
  // A comment right after the maxval: the line end that closes it ends the header.
  const std::string pgm = Scratch("comment.pgm"), pgmOut = Scratch("comment_out.pgm");
  WriteFile(pgm, "P5\n2 1\n255#c\n", "AB");
  EXPECT_EQ(RunTool("fill " + pgm + " " + pgmOut + " --color 1 --rect 5,5,1,1"), 3);
  EXPECT_EQ(ReadFile(pgmOut), "P5\n2 1\n255\nAB");
  WriteFile(Scratch("comment.ppm"), "P6\n1 1\n255#c\n", std::string(3, '\xff'));
  ASSERT_EQ(RunTool("table " + table + " " + Scratch("comment.ppm") + " " + out), 0);
  EXPECT_EQ(ReadFile(out),
            "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\n" + std::string(4, '\0'));
}

// Tiles larger than the image, or whose buffers would not fit 32 bits, are clipped to it.
TEST(RelievoRasterFiles, TilesAreClippedToTheImage) {
  TempDir dir("relievo_raster_tiles");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  const std::string ppm = Scratch("varied.ppm"), clipped = Scratch("clipped.out"), tiled = Scratch("tiled.out");
  WriteFile(ppm, "", VariedPpm());
  const struct {
    const char* reduction;
    const char* tile;
    const char* same;  // the tile it is clipped to
  } cases[] = {
      {"--bits 16 --reduction 3", "21844,65537", "32,32"},
      {"--bits 8", "65532,65536", "32,32"},
      {"--bits 8", "2147483647,1", "32,1"},
      {"--bits 8", "1000000,1000000", "32,32"},
  };
  for (const auto& c : cases) {
    auto Reduce = [&](const std::string& path, const char* tile) {
      return RunTool("reduce " + ppm + " " + path + " " + c.reduction + " --tile " + tile);
    };
    ASSERT_EQ(Reduce(clipped, c.tile), 0) << c.tile;
    ASSERT_EQ(Reduce(tiled, c.same), 0);
    EXPECT_EQ(ReadFile(clipped), ReadFile(tiled)) << c.tile;
  }
}

// A write that fails exits 2 and leaves the old OUT (and OUT.pal.ppm) as they were.
TEST(RelievoRasterFiles, FailedWritesKeepTheOldOutput) {
  TempDir dir("relievo_raster_full");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  const std::string table = MakeSeparationTable(dir), ppm = Scratch("varied.ppm"), out = Scratch("out");
  WriteFile(ppm, "", VariedPpm());
  const std::string description = Quoted(std::string(RELIEVO_SOURCE_DIR) + "/tests/color/data/separation_table.txt");
  const std::vector<std::string> commands = {
      "copy " + ppm + " " + ppm + " OUT",    "fill " + ppm + " OUT --color 1,2,3",
      "reduce " + ppm + " OUT --bits 8",     "reduce " + ppm + " OUT --bits 16 --reduction 2",
      "table " + table + " " + ppm + " OUT", "make-table " + description + " OUT",
  };
  auto With = [](std::string command, const std::string& path) {
    return command.replace(command.find("OUT"), 3, path);
  };
  // Files are limited to one block of 512 or 1024 bytes, by shell (the limit's signal ignored,
  // a longer write fails); the outputs are longer.
  const std::string limited = "trap '' XFSZ; ulimit -f 1; ";
  for (const std::string& command : commands) {
    ASSERT_TRUE(WriteWholeFile(out, "old") && WriteWholeFile(out + ".pal.ppm", "old palette"));
    EXPECT_EQ(RunTool(With(command, "/dev/full")), 2) << command;
    EXPECT_EQ(RunTool(With(command, out), "", limited), 2) << command;
    EXPECT_EQ(ReadFile(out), "old") << command;
    EXPECT_EQ(ReadFile(out + ".pal.ppm"), "old palette") << command;
    ASSERT_EQ(RunTool(With(command, out)), 0) << command;  // and without the limit
    EXPECT_GT(ReadFile(out).size(), 1024u) << command;
  }
  // No temporary file is left beside OUT.
  DIR* listing = opendir(Scratch(".").c_str());
  ASSERT_NE(listing, nullptr);
  while (const dirent* entry = readdir(listing)) EXPECT_EQ(std::strstr(entry->d_name, ".relievo-"), nullptr);
  closedir(listing);
}

TEST(RelievoRasterFiles, PalettesOfTheReduction) {
  TempDir dir("relievo_raster_palettes");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  const std::string ppm = Scratch("varied.ppm"), out = Scratch("indices.pgm"), palette = Scratch("p16.ppm");
  WriteFile(ppm, "", VariedPpm());
  std::string entries;
  for (int i = 0; i < 48; ++i) entries.push_back(static_cast<char>(i * 5));
  WriteFile(palette, "P6\n16 1\n255\n", entries);
  // The indices are P's: P is the palette written.
  ASSERT_EQ(RunTool("reduce " + ppm + " " + out + " --bits 8 --palette " + palette), 0);
  EXPECT_EQ(ReadFile(out + ".pal.ppm"), ReadFile(palette));
  // The halftone's codes are the sixteen colours' whatever the palette.
  const std::string sixteen = Scratch("sixteen.pgm");
  ASSERT_EQ(RunTool("reduce " + ppm + " " + sixteen + " --bits 4"), 0);
  ASSERT_EQ(RunTool("reduce " + ppm + " " + out + " --bits 8 --reduction 6 --palette " + palette), 0);
  EXPECT_EQ(ReadFile(out + ".pal.ppm"), ReadFile(sixteen + ".pal.ppm"));
}

// An indexed fill weighted by a plane re-indexes through the 236 colours: weight 0 keeps the
// index, 255 stores the colour's, 128 finds another.
TEST(RelievoRasterFill, WeightedIntoTheFixedPalette) {
  TempDir dir("relievo_raster_fill_fixed");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  const std::string indexed = Scratch("indexed.pgm"), plane = Scratch("plane.pgm"), out = Scratch("out.pgm");
  WriteFile(indexed, "P5\n3 1\n255\n", std::string(3, '\0'));
  WriteFile(plane, "P5\n3 1\n255\n", std::string("\x00\x80\xff", 3));
  ASSERT_EQ(RunTool("fill " + indexed + " " + out + " --color 215 --palette fixed236 --plane " + plane), 0);
  const std::string pixels = ReadFile(out).substr(11);
  ASSERT_EQ(pixels.size(), 3u);
  EXPECT_EQ(pixels[0], '\0');
  EXPECT_NE(pixels[1], '\0');
  EXPECT_NE(pixels[1], '\xd7');
  EXPECT_EQ(pixels[2], '\xd7');
}

// Bad arguments name the option (or line) at fault and exit 2.
TEST(RelievoRasterFiles, BadArgumentsAreNamed) {
  TempDir dir("relievo_raster_arguments");
  auto Scratch = [&](const char* name) { return ToolPath(dir, name); };
  const std::string table = MakeSeparationTable(dir), ppm = Scratch("varied.ppm"), out = Scratch("out");
  const std::string errors = Scratch("errors.txt"), description = Scratch("description.txt");
  WriteFile(ppm, "", VariedPpm());
  ASSERT_TRUE(WriteWholeFile(description, "type 99999999999999999\ninputs 1\noutputs 1\n"));
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"table " + table + " " + ppm + " " + out + " --sharpen 256", "bad value of --sharpen"},
      {"table " + table + " " + ppm + " " + out + " --order 3", "bad value of --order"},
      {"table " + table + " " + ppm + " " + out + " --out-range 0,0", "bad value of --out-range"},
      {"table " + table + " " + ppm + " " + out + " --in-range -5,300", "bad value of --in-range"},
      {"table " + table + " " + ppm + " " + out + " --sharpen-channel 4", "bad value of --sharpen-channel"},
      {"make-table " + description + " " + out, "line 1: not understood"},
      {"reduce " + ppm + " " + out + " --bits 4 --palette " + ppm, "--palette"},
      {"reduce " + ppm + " " + out + " --bits 8 --origin 2147483647,0", "bad value of --origin"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunTool(c.args, errors), 2) << c.args;
    EXPECT_NE(ReadFile(errors).find(c.message), std::string::npos) << c.args << ": " << ReadFile(errors);
  }
  EXPECT_TRUE(ReadFile(out).empty());
}

}  // namespace

#endif
