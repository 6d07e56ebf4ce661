/*
 * Pins down how integers and strings are read from INI files and from the profile. On Windows the
 * integer cases go through a real file in the temporary folder, and the system's own read must
 * give the same expected value. Elsewhere the tests put values into a store in the process, which
 * they clear before and after use because its contents outlast a single case.
 */
#include "platform/ini_file.h"
#include "platform/ini_file_testing.h"

#include <gtest/gtest.h>

#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {
// ReadIniInt reads a value the way the platform's own integer read does; in the Windows tree
// each case is checked against that read too.
TEST(IniFile, IntegersReadAsThePlatformReadsThem) {
  // The default passed to each read is 77; it comes back for a missing key or an empty value,
  // while text without a leading number gives 0. Results keep the low 32 bits: 4294967297 is 2^32
  // + 1 and reads as 1. Base prefixes count only in lower case, so 0X10 stops after its 0.
  struct Case {
    const char* text;  // null: no such key
    int expected;
  } cases[] = {
      {"12", 12},
      {"  7", 7},
      {"+3", 3},
      {"-5", -5},
      {"0x1F", 31},
      {"0x1f", 31},
      {"0o17", 15},
      {"0b101", 5},
      {"0X10", 0},
      {"12abc", 12},
      {"abc", 0},
      {"-0x10", -16},
      {"1f", 1},
      {"4294967297", 1},
      {"2147483648", INT32_MIN},
      {"\"42\"", 42},
      {"", 77},
      {nullptr, 77},
      {"000000000000000000000000000001234", 0},
  };
#if defined(_WIN32)
  char directory[MAX_PATH];
  ASSERT_GT(GetTempPathA(sizeof directory, directory), 0u);
  const std::string file = std::string(directory) + "relievo_ini_file_test.ini";
#else
  const std::string file = "C:\\relievo\\ini_file_test.ini";
#endif
  for (const Case& c : cases) {
#if defined(_WIN32)
    DeleteFileA(file.c_str());
    // Flushes the cached INI data after the delete, so that the previous case's value cannot
    // answer for this one.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    if (c.text) {
      ASSERT_TRUE(WritePrivateProfileStringA("numbers", "value", c.text, file.c_str()));
    }
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("numbers", "value", 77, file.c_str())), c.expected)
        << (c.text ? c.text : "none");
#else
    ClearNativeIniFiles();
    if (c.text) SetNativeIniValue(file.c_str(), "numbers", "value", c.text);
#endif
    EXPECT_EQ(ReadIniInt("numbers", "value", 77, file.c_str()), c.expected) << (c.text ? c.text : "none");
  }
#if defined(_WIN32)
  DeleteFileA(file.c_str());
#else
  ClearNativeIniFiles();
#endif
}

#if !defined(_WIN32)
TEST(IniFile, NativeStoreServesStringsFilesAndTheProfile) {
  ClearNativeIniFiles();
  SetNativeIniValue("C:\\a.ini", "s", "k", "abcd");
  char out[8] = "junk";
  // The capacity includes the terminator: four characters need 5. With 4 the read returns -1 and
  // an empty string, never a shortened value.
  EXPECT_EQ(ReadIniString("s", "k", "", out, 5, "C:\\a.ini"), 4);
  EXPECT_STREQ(out, "abcd");
  EXPECT_EQ(ReadIniString("s", "k", "", out, 4, "C:\\a.ini"), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(ReadIniString("s", "other", "xy", out, 3, "C:\\a.ini"), 2);
  EXPECT_STREQ(out, "xy");
  // Names match without regard to case, and setting one value is enough to make its file exist.
  EXPECT_EQ(FileExists("c:\\A.INI"), 1);
  EXPECT_EQ(FileExists("C:\\b.ini"), 0);
  SetNativeProfileValue("intl", "iCountry", "81");
  EXPECT_EQ(ReadProfileInt("intl", "icountry", -1), 81);
  EXPECT_EQ(ReadProfileString("INTL", "iCountry", "", out, 3), 2);
  EXPECT_STREQ(out, "81");
  ClearNativeIniFiles();
  EXPECT_EQ(FileExists("C:\\a.ini"), 0);
  EXPECT_EQ(ReadProfileInt("intl", "iCountry", -1), -1);
}
#else
// The profile reads go to the same place as the platform's own profile functions.
TEST(IniFile, ProfileReadsMatchThePlatformsProfile) {
  // This writes to the real profile of the user running the test, under a section of its own that
  // is deleted at the end.
  ASSERT_TRUE(WriteProfileStringA("relievo test", "number", "0x20"));
  ASSERT_TRUE(WriteProfileStringA("relievo test", "text", "from the profile"));
  char out[32] = "junk";
  EXPECT_EQ(ReadProfileInt("relievo test", "number", -1),
            static_cast<int>(GetProfileIntA("relievo test", "number", -1)));
  EXPECT_EQ(ReadProfileInt("relievo test", "number", -1), 32);
  EXPECT_EQ(ReadProfileString("relievo test", "text", "", out, sizeof out), 16);
  EXPECT_STREQ(out, "from the profile");
  EXPECT_EQ(ReadProfileString("relievo test", "text", "", out, 16), -1);  // would be cut
  EXPECT_STREQ(out, "");
  // A null key deletes the whole section, after which the read falls back to its default.
  WriteProfileStringA("relievo test", nullptr, nullptr);
  EXPECT_EQ(ReadProfileInt("relievo test", "number", -1), -1);
}
#endif
}  // namespace
