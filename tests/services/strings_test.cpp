/*
 * Checks the ring that hands out loaded texts, the matching of format strings against argument
 * lists, and the boxes that report diagnostics. The ring tests are built only off Windows and
 * share one ring whose position carries over from test to test, so they either wind it to 0 or
 * read the position first. The later tests compare tables of cases, then load service texts, for
 * which UseServiceTexts has to run beforehand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/string_table.h"
#include "platform/string_table_testing.h"
#include "resources/services_ids.h"
#include "services/diagnostics.h"
#include "services/string_ring.h"
#include "services/text_format.h"
#include "services_bed.h"

namespace {
#if !defined(_WIN32)
TEST(StringRing, PlacesTextsBackToBackAndWrapsAbove2304) {
  // With its terminator a text takes 256 characters, so ten of them start at 0, 256 and so on up
  // to 2304.
  std::string text(255, 'x');
  for (uint32_t i = 0; i < 11; ++i) {
    text[0] = static_cast<char>('a' + i);
    SetNativeResourceString(60000 + i, text.c_str());
  }
  // Drain the ring to position 0: wrap it with full texts first.
  while (GetStringRingPosition() != 0) LoadStr(60000);
  const char* start = GetStringRingStart();
  const char* first = nullptr;
  for (uint32_t i = 0; i < 11; ++i) {
    const char* p = LoadStr(60000 + i);
    // After nine texts the position is 2304, which is not above the limit, so the tenth goes
    // there. It moves the position to 2560, which wraps to 0 for the eleventh.
    EXPECT_EQ(p, start + (i < 10 ? 256 * i : 0)) << i;
    EXPECT_EQ(p[0], 'a' + static_cast<char>(i));
    EXPECT_EQ(std::strlen(p), 255u);
    if (i == 0) first = p;
  }
  EXPECT_EQ(first[0], 'k');  // the eleventh text overwrote the first
}

TEST(StringRing, APositionExactlyOn2304Stays) {
  while (GetStringRingPosition() != 0) LoadStr(60000);
  std::string t = std::string(255, 'y');
  SetNativeResourceString(60100, t.c_str());
  for (int i = 0; i < 8; ++i) LoadStr(60100);  // 2048
  std::string t2(255, 'z');
  SetNativeResourceString(60101, t2.c_str());
  LoadStr(60101);  // 2304 exactly
  EXPECT_EQ(GetStringRingPosition(), 2304u);
  const char* p = LoadStr(60100);
  EXPECT_EQ(p, GetStringRingStart() + 2304);  // still fits: 256 characters follow
  // 2304 + 256 = 2560 is above the limit, so the ring starts again.
  EXPECT_EQ(GetStringRingPosition(), 0u);
}

TEST(StringRing, AMissingTextIsEmptyAndTakesOneCharacter) {
  // The ring is not wound back here, so the expected value covers both outcomes: from 0 the
  // position goes to 1, from 2304 it goes to 0.
  uint32_t before = GetStringRingPosition();
  const char* p = LoadStr(61999);
  EXPECT_STREQ(p, "");
  EXPECT_EQ(GetStringRingPosition(), before + 1 > 2304 ? 0u : before + 1);
}
#endif

TEST(TextFormat, ChecksConversionsInOrder) {
  struct Case {
    const char* format;
    // One letter per argument in order, s for a string and d for an integer. The counts must agree
    // too: for "sss" both two and four conversions are refused. %% takes no argument; %n, %f, a
    // width of * and a lone % at the end are refused.
    const char* kinds;
    int ok;
  } cases[] = {
      {"%s %d %s %d", "sdsd", 1},
      {"%s (error %d in %s, line %d)", "sdsd", 1},
      {"%d %s %s %d", "sdsd", 0},
      {"%s %s", "sss", 0},
      {"%s %s %s", "sss", 1},
      {"100%% %s", "s", 1},
      {"%-10s|%5d", "sd", 1},
      {"%ld %lu %x", "ddd", 1},
      {"%n", "", 0},
      {"%f", "d", 0},
      {"%s %s %s %s", "sss", 0},
      {"plain", "", 1},
      {"trailing %", "", 0},
      {"%.3s", "s", 1},
      {"%*d", "d", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatHasConversions(c.format, c.kinds), c.ok) << c.format;
  char out[16];
  // The first format asks for an integer where the list gives a string, so the second one is used:
  // "abc!" has 4 characters.
  EXPECT_EQ(FormatChecked(out, sizeof out, "%d %s", "%s!", "s", "abc"), 4);
  EXPECT_STREQ(out, "abc!");
  // The result is the length stored, 15 plus a terminator in 16 bytes, not the 100 that snprintf
  // would return.
  EXPECT_EQ(FormatChecked(out, sizeof out, "%s", "", "s", std::string(100, 'q').c_str()), 15);
  EXPECT_EQ(std::strlen(out), 15u);
}

// The formats of the string table are filled by the code with fixed argument lists.
TEST(TextFormat, ServiceFormatsTakeTheArgumentsTheCodeGives) {
  UseServiceTexts();
  char text[256];
  LoadResourceString(g_ModuleInstance, IDS_SETUP_INI_MISSING, text, sizeof text);
  EXPECT_TRUE(FormatHasConversions(text, "sss")) << text;
  LoadResourceString(g_ModuleInstance, IDS_SETUP_REGISTRY_MISSING, text, sizeof text);
  EXPECT_TRUE(FormatHasConversions(text, "ss")) << text;
  LoadResourceString(g_ModuleInstance, IDS_DIAGNOSTIC_CAPTION, text, sizeof text);
  // Text, error number, source name and line, in the order the captions of ReportDiagnostic show
  // them.
  EXPECT_TRUE(FormatHasConversions(text, "sdsd")) << text;
  EXPECT_LT(std::strlen(text), 80u);
  // The caption must load into 30 bytes, and its full length must stay below 30, so it fits there
  // uncut with its terminator.
  EXPECT_GT(LoadResourceString(g_ModuleInstance, IDS_SETUP_CAPTION, text, 30), 0);
  EXPECT_LT(LoadResourceString(g_ModuleInstance, IDS_SETUP_CAPTION, text, sizeof text), 30);
  EXPECT_LT(LoadResourceString(g_ModuleInstance, IDS_DIAGNOSTIC_DEFAULT_TEXT, text, sizeof text), 32);
  for (uint32_t id : {IDS_DIAGNOSTIC_FATAL, IDS_DIAGNOSTIC_NONFATAL})
    EXPECT_LT(LoadResourceString(g_ModuleInstance, id, text, sizeof text), 80) << id;
}

TEST(Diagnostics, SourceNameIsTheFoldedBaseName) {
  struct Case {
    const char* file;
    // The folder part ends at a slash, backslash or colon, the extension is dropped and letters
    // become lower case. 16 bytes leave room for 15 characters, so averyveryverylongname is cut to
    // averyveryverylo.
    const char* name;
  } cases[] = {
      {"KeyedStore.cpp", "keyedstore"},
      {"/work/main/services/keyed_store.cpp", "keyed_store"},
      {"services\\Units.CPP", "units"},
      {"./x.cpp", "x"},
      {"c:name.ext", "name"},
      {"averyveryverylongname.cpp", "averyveryverylo"},
      {"noextension", "noextension"},
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    char out[16];
    DiagnosticSourceName(c.file, out, sizeof out);
    EXPECT_STREQ(out, c.name) << (c.file ? c.file : "(null)");
  }
}

TEST(Diagnostics, ShowsOneSystemModalBoxWithTheParticularsInItsCaption) {
  UseServiceTexts();
  LoadDiagnosticStrings();
  BoxRecorder boxes;
  // Without a text the caption begins with the default one. The last argument picks the text of
  // the box: 0 the nonfatal one, 1 the fatal one.
  EXPECT_EQ(ReportDiagnostic(1001, "KeyedStore.cpp", 77, nullptr, 0), 1);
  EXPECT_EQ(ReportDiagnostic(5002, "units.cpp", 12, "Bad unit", 1), 1);
  std::string longText(300, 'w');
  ReportDiagnostic(1000, "a.cpp", 1, longText.c_str(), 0);
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.boxes[0].caption, "Internal error (error 1001 in keyedstore, line 77)");
  EXPECT_EQ(boxes.boxes[0].style, 0x1010u);
  char text[128];
  LoadResourceString(g_ModuleInstance, IDS_DIAGNOSTIC_NONFATAL, text, sizeof text);
  EXPECT_EQ(boxes.boxes[0].text, text);
  LoadResourceString(g_ModuleInstance, IDS_DIAGNOSTIC_FATAL, text, sizeof text);
  EXPECT_EQ(boxes.boxes[1].text, text);
  EXPECT_EQ(boxes.boxes[1].caption, "Bad unit (error 5002 in units, line 12)");
  EXPECT_EQ(boxes.boxes[2].caption.size(), 79u);  // bounded, not overflowed
}
}  // namespace
