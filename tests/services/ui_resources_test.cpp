/*
 * Checks the table of unit names, read by form and unit, and the language derived from the
 * language and country values in the intl section.
 */
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "platform/ini_file_testing.h"
#include "services/ui_resources.h"
#include "services_bed.h"

namespace {
// The form comes first: 0 abbreviation, 1 singular, 2 plural. Outside the table an empty text
// comes back, not null.
TEST(UnitNameTables, HoldUnitsOneToThirteenInThreeForms) {
  UseServiceTexts();
  LoadUnitNameTables();
  EXPECT_STREQ(GetUnitNameTableEntry(0, 0), "");
  EXPECT_STREQ(GetUnitNameTableEntry(0, 1), "cm");
  EXPECT_STREQ(GetUnitNameTableEntry(1, 2), "inch");
  EXPECT_STREQ(GetUnitNameTableEntry(2, 13), "yards");
  EXPECT_STREQ(GetUnitNameTableEntry(0, 14), "");
  EXPECT_STREQ(GetUnitNameTableEntry(3, 1), "");
  EXPECT_STREQ(GetUnitNameTableEntry(-1, 1), "");
}

#if !defined(_WIN32)
TEST(UserLanguage, RulesOfLanguageAndCountry) {
  struct Case {
    const char* language;
    const char* country;
    int result;
  } cases[] = {
      {nullptr, nullptr, 9}, {"ENU", "1", 9},     {"JPN", "81", 17}, {"jpn", "81", 17},
      {"JPN", "1", 9},       {"JPN", nullptr, 9}, {"CHT", "886", 4}, {"CHT", "86", 9},
      {"KOR", "82", 18},     {"Kor", "82", 18},   {"DEU", "49", 9},  {"JPNX", "81", 9},
  };
  for (const Case& c : cases) {
    // Clearing first makes a null field a value that is truly absent. Language and country must
    // agree: JPN with 81 gives 17, but JPN with 1 falls back to 9.
    ClearNativeIniFiles();
    if (c.language) SetNativeProfileValue("intl", "sLanguage", c.language);
    if (c.country) SetNativeProfileValue("intl", "iCountry", c.country);
    EXPECT_EQ(GetUserLanguage(), c.result) << (c.language ? c.language : "-") << " " << (c.country ? c.country : "-");
  }
  ClearNativeIniFiles();
  SetNativeProfileValue("intl", "sLanguage", std::string(40, 'J').c_str());  // longer than the code buffer
  EXPECT_EQ(GetUserLanguage(), 9);
  ClearNativeIniFiles();
}
#endif
}  // namespace
