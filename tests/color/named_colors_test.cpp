/*
 * Writes small colour lists into a ColorBed directory and checks how they are parsed, looked up,
 * searched for the nearest colour and reported when they can't be read. The list is loaded by
 * LoadNamedColors or by the first lookup or conversion that needs it, and the outcome is then
 * kept, failure included. A test that changes the file or the directories must therefore do so
 * before the first use, or reset the shared state first. Numbers without an entry read as black.
 */
#include "color/named_colors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "color/color_value.h"
#include "tests/color/color_bed.h"

namespace {

struct NamedColorsTest : ::testing::Test {
  ColorBed bed;
  // A failed ASSERT_TRUE leaves just this helper; the calling test runs on and then fails on its
  // own checks.
  void WriteList(const std::string& text) { ASSERT_TRUE(WriteWholeFile(bed.dir().File(RELIEVO_COLORS_NAME), text)); }
  ColorValue Get(int number) {
    ColorValue v;
    GetNamedColor(number, &v);
    return v;
  }
};

// Vectors of int let the test framework print both sides of a mismatch as numbers. Rgb and Cmyk
// below build the same six parts, with RGB in its stored order of B, G, R and a zero.
std::vector<int> Parts(const ColorValue& v) {
  return {v.model, v.marker, v.bytes[0], v.bytes[1], v.bytes[2], v.bytes[3]};
}
std::vector<int> Rgb(int r, int g, int b) { return {ColorRgb, 5, b, g, r, 0}; }
std::vector<int> Cmyk(int c, int m, int y, int k) { return {ColorCmykPercent, 5, c, m, y, k}; }

TEST_F(NamedColorsTest, LinesBecomeColoursByTheirNumbers) {
  // The lines mix endings of CR, LF and both, so P 7 and 5 must part at a lone CR. In #12:1/2/3
  // the punctuation merely separates the numbers. 4294967308 is 2^32 + 12 and follows that line,
  // so a number that wrapped would turn colour 12 into 9, 9, 9.
  WriteList(
      "; a comment line\r\n"
      "\r\n"
      "12 255 128 0 \"Orange\"\n"
      "P 7 10 20 30 40\r"
      "5 300 0 0\n"
      "P6 150 0 0 0\n"
      "1000 1 2 3\n"
      "8 1 2\n"
      "#12:1/2/3\n"
      "   ; an indented comment 13 1 2 3\n"
      "20 1 2 3 \"42\"\n"
      "21 4 5 6 \"unterminated\n"
      "4294967308 9 9 9\n"
      "22 99999999999999999999 0 0\n"
      "x" +
      std::string(140, 'y') +
      " 23 1 2 3\n"
      "24\t7\t8\t9");
  ASSERT_EQ(LoadNamedColors(), 1);
  EXPECT_EQ(Parts(Get(12)), Rgb(1, 2, 3)) << "a later line replaces an earlier";
  EXPECT_EQ(Parts(Get(7)), Cmyk(10, 20, 30, 40));
  EXPECT_EQ(Parts(Get(5)), Rgb(255, 0, 0)) << "capped at 255";
  EXPECT_EQ(Parts(Get(6)), Cmyk(100, 0, 0, 0)) << "capped at 100";
  EXPECT_EQ(Parts(Get(8)), Rgb(0, 0, 0)) << "too few values";
  EXPECT_EQ(Parts(Get(13)), Rgb(0, 0, 0)) << "comment";
  EXPECT_EQ(Parts(Get(22)), Rgb(255, 0, 0)) << "a long digit run saturates";
  EXPECT_EQ(Parts(Get(23)), Rgb(0, 0, 0)) << "the rest of an over-long line is dropped";
  EXPECT_EQ(Parts(Get(24)), Rgb(7, 8, 9));
  EXPECT_EQ(Parts(Get(1000)), Rgb(0, 0, 0));
  EXPECT_EQ(Parts(Get(-1)), Rgb(0, 0, 0));
  for (int n = 0; n < 1000; ++n) {
    if (n == 5 || n == 6 || n == 7 || n == 12 || n == 20 || n == 21 || n == 22 || n == 24) continue;
    ASSERT_EQ(Parts(Get(n)), Rgb(0, 0, 0)) << n << ": 4294967308 is not 12, 1000 is no number";
  }

  const uint8_t* block = LockNamedColors();
  ASSERT_NE(block, nullptr);
  const NamedColorBlock* tables = reinterpret_cast<const NamedColorBlock*>(block);
  const uint8_t* orange = block + tables->inReadingOrder[0];
  // The tables hold offsets from the start of the block. The first Orange record keeps its place
  // in reading order even though a later line took over number 12.
  EXPECT_EQ(tables->inReadingOrder[0], kNamedColorRecordsStart);
  EXPECT_EQ(orange[0] | orange[1] << 8, 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(orange + 16)), "Orange");
  EXPECT_EQ(tables->inReadingOrder[1], kNamedColorRecordsStart + 17 + 6) << "17 bytes and the name";
  const uint8_t* digits = block + tables->byNumber[20];
  // A quoted name made of digits is stored as a 255 byte followed by the number 42, not as the
  // characters 4 and 2.
  EXPECT_EQ(std::vector<int>(digits + 16, digits + 20), (std::vector<int>{255, 42, 0, 0}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + tables->byNumber[21] + 16)), "unterminated");
  EXPECT_EQ(block[tables->byNumber[7] + 16], 0) << "no name: one zero byte";
  EXPECT_TRUE(bed.boxes().empty());
}

TEST_F(NamedColorsTest, TheBlockHoldsAtMostAThousandRecordsAndItsSize) {
  std::string many;
  // The numbers run from 0 to 999 and then from 0 to 199 again. Nameless records take 17 bytes
  // each, so the thousandth starts 999 x 17 = 16983 bytes after the first.
  for (int i = 0; i < 1200; ++i) many += std::to_string(i % 1000) + " 1 2 3\n";
  WriteList(many);
  ASSERT_EQ(LoadNamedColors(), 1);
  const uint8_t* block = LockNamedColors();
  const NamedColorBlock* tables = reinterpret_cast<const NamedColorBlock*>(block);
  EXPECT_EQ(tables->inReadingOrder[999], kNamedColorRecordsStart + 999u * 17);
  // Without this reset the list already loaded would stay in use and the next file wouldn't be
  // read.
  ResetNamedColorsForTest();

  std::string names;
  for (int i = 0; i < 1000; ++i) names += std::to_string(i) + " 1 2 3 \"" + std::string(100, 'n') + "\"\n";
  WriteList(names);
  uint8_t parsed[kNamedColorBlockBytes] = {};
  const uint32_t used = ParseNamedColorText(reinterpret_cast<const uint8_t*>(names.data()), names.size(), parsed);
  EXPECT_LE(used, kNamedColorBlockBytes);
  // Each record takes 16 bytes, 100 letters and a closing zero, 117 in all, and 410 of them take
  // 47970 bytes. Numbers start at 0, so 409 is the last one stored and 410 reads as black.
  EXPECT_EQ(used, kNamedColorRecordsStart + 410u * 117) << "the 411th record would not fit";
  ASSERT_EQ(LoadNamedColors(), 1);
  EXPECT_EQ(Parts(Get(409)), Rgb(1, 2, 3));
  EXPECT_EQ(Parts(Get(410)), Rgb(0, 0, 0));
}

TEST_F(NamedColorsTest, NearestColourPrefersTheLowestNumber) {
  // Colour 4 is exactly black, but 1 has no entry and so ties with it at a lower number. 0 has
  // none either, yet the answer is 1, so the search starts at 1. 9 and 10 are the same red and tie
  // in the same way.
  WriteList("3 250 250 250\n4 0 0 0\n9 255 0 0\nP 10 0 100 100 0\n2 10 10 10\n");
  ColorValue nearest;
  const ColorValue black = MakeRgbColorValue(0, 0, 0);
  FindNearestNamedColor(&nearest, &black);
  EXPECT_EQ(nearest.model, ColorNamed);
  EXPECT_EQ(nearest.marker, kColorMarkerNearestNamed);
  EXPECT_EQ(nearest.named.number, 1) << "number 1 has no entry, so it is black";
  EXPECT_EQ(nearest.named.tint, 100);
  const ColorValue white = MakeRgbColorValue(255, 255, 255);
  EXPECT_EQ(FindNearestNamedColor(&nearest, &white)->named.number, 3);
  const ColorValue red = MakeRgbColorValue(250, 5, 5);
  EXPECT_EQ(FindNearestNamedColor(&nearest, &red)->named.number, 9) << "before the CMYK red of 10";
}

TEST_F(NamedColorsTest, AFailedLoadWarnsOnceUntilTheServicesRestart) {
  bed.install().WriteIni(bed.ini(), RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_NAMED_COLORS_KEY, "");
  bed.install().SetValue("", 1, kRegString);  // no install directory either: no named-colour directory
  // The directories are remembered once worked out, so the two changes above take effect only
  // after this reset.
  ResetInstallPathsForTest();
  const size_t before = bed.boxes().size();
  ColorValue nearest;
  const ColorValue grey = MakeRgbColorValue(9, 9, 9);
  FindNearestNamedColor(&nearest, &grey);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Parts(Get(i)), Rgb(0, 0, 0));
  EXPECT_EQ(nearest.named.number, 1);
  EXPECT_EQ(LoadNamedColors(), 0);
  EXPECT_LE(bed.boxes().size() - before, 2u) << "one set-up box and one list warning at most, not thousands";
  // The failure is remembered: a nearest search, fifty lookups and an explicit load together make
  // one attempt.
  EXPECT_EQ(NamedColorLoadAttempts(), 1);
  // A restart of the memory handles (the services) lets the list be tried again.
  ReleaseHandleTable();
  InitHandleTable();
  LoadNamedColors();
  EXPECT_EQ(NamedColorLoadAttempts(), 2) << "tried again after the restart";
}

TEST_F(NamedColorsTest, AMissingFileWarnsAndLeavesTheBuiltInColour) {
  // The load still reports success, because a missing file is replaced by a built-in line, unlike
  // a missing directory, which gives 0.
  EXPECT_EQ(LoadNamedColors(), 1);
  ASSERT_EQ(bed.boxes().size(), 1u);
  EXPECT_NE(bed.boxes()[0].text.find(RELIEVO_COLORS_NAME), std::string::npos) << bed.boxes()[0].text;
  EXPECT_EQ(bed.boxes()[0].style, kBoxTaskModal | kBoxIconExclamation | kBoxOk);
  EXPECT_EQ(Parts(Get(1)), Rgb(0, 0, 0));
  // Number 1 would read as black with or without an entry, so its offset has to show that the
  // built-in line is there.
  EXPECT_NE(reinterpret_cast<const NamedColorBlock*>(LockNamedColors())->byNumber[1], 0u) << "the built-in line";
  EXPECT_EQ(bed.boxes().size(), 1u);
}

TEST_F(NamedColorsTest, ConversionsAloneReadTheListOnce) {
  ColorValue named = MakeColorValue(ColorNamed);
  named.named.number = 12;
  named.named.tint = 100;
  struct Case {
    const char* name;
    const char* list;  // null: no list file
    std::vector<int> rgb;
  } cases[] = {
      {"no list file", nullptr, Rgb(0, 0, 0)},
      {"a list file", "12 255 128 0\n", Rgb(255, 128, 0)},
  };
  for (const Case& c : cases) {
    ResetNamedColorsForTest();
    bed.boxes().clear();
    if (c.list) WriteList(c.list);
    // Counted after the reset, so the previous case's list isn't included and the new list shows
    // as exactly one more handle.
    const uint32_t handles = CountLiveMemHandles();
    for (int i = 0; i < 20; ++i) {
      ColorValue rgb;
      ColorValueConvert(&rgb, ColorRgb, &named);
      EXPECT_EQ(Parts(rgb), c.rgb) << c.name;
      ColorValue nearest;
      ColorValueConvert(&nearest, ColorNamed, &rgb);
    }
    EXPECT_EQ(NamedColorLoadAttempts(), 1) << c.name;
    EXPECT_EQ(CountLiveMemHandles(), handles + 1) << c.name << ": the one list, kept";
    EXPECT_EQ(bed.boxes().size(), c.list ? 0u : 1u) << c.name;
    EXPECT_EQ(LoadNamedColors(), 1) << c.name;
    EXPECT_EQ(NamedColorLoadAttempts(), 1) << c.name;
  }
}

TEST_F(NamedColorsTest, AnOverlongPathIsRefusedNotCut) {
  // The extra 130 letters make the directory too long for a path once the file name is added.
  const std::string deep = bed.dir().path() + std::string(130, 'd') + "\\";
  bed.install().WriteIni(bed.ini(), RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_NAMED_COLORS_KEY, deep.c_str());
  ResetInstallPathsForTest();
  WriteList("1 10 20 30\n");  // what a cut path might have found
  EXPECT_EQ(LoadNamedColors(), 1);
  EXPECT_EQ(bed.boxes().size(), 1u);
  // The file in the bed's own directory gives colour 1 as 10, 20, 30, so black shows that it
  // wasn't read.
  EXPECT_EQ(Parts(Get(1)), Rgb(0, 0, 0)) << "the built-in colour, not the file beside";
}

}  // namespace
