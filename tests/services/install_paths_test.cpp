/*
 * Checks how the install directory is found through a registry value, must contain an INI file,
 * and then supplies the directories and display switches. Successful lookups and settings once
 * read are kept, so a test that changes them afterwards calls ResetInstallPathsForTest first;
 * failed lookups are not kept and are tried again. The fixture redirects the lookup to a test key,
 * InstallBed supplies registry values and files, and BoxRecorder collects the message boxes, so a
 * test can tell a quiet refusal from a reported one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "services/install_layout.h"
#include "services/install_paths.h"
#include "services/install_paths_testing.h"
#include "services/paths.h"
#include "services_bed.h"

namespace {
// The lookup returns paths in lower case, so expected paths are lowered before comparing. The
// unsigned char parameter is needed because std::tolower is undefined for negative values other
// than EOF.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The two counts lie on either side of the limit for the 3D look: 16 colours allow it, 15 do not.
uint32_t SixteenColors() { return 16; }
uint32_t FifteenColors() { return 15; }

class InstallPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseServiceTexts();
    SetInstallRegistryKeyForTest(InstallBed::kKeyPath, InstallBed::kValueName);
  }
  void TearDown() override { SetInstallRegistryKeyForTest(nullptr, nullptr); }

  // An install directory of the given length with its INI file.
  std::string Install(size_t length) {
    // The length includes the trailing backslash, so file names are appended directly.
    std::string directory = bed.Directory(length);
    bed.SetDirectory(directory);
    bed.WriteIni(directory + RELIEVO_INI_NAME, RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_THREED_KEY, "1");
    return directory;
  }
  std::string Ini(const std::string& directory) { return directory + RELIEVO_INI_NAME; }

  InstallBed bed;
  BoxRecorder boxes;
};

TEST_F(InstallPathsTest, FindsTheInstallDirectoryAndItsIniFile) {
  std::string directory = Install(100);
  // The argument decides whether a failure shows its message box: 1 shows it, 0 stays quiet.
  // Success returns 1 and shows none.
  EXPECT_EQ(LocateInstallDirectory(1), 1);
  EXPECT_TRUE(boxes.boxes.empty());
  char ini[kPathCapacity];
  EXPECT_EQ(GetIniPath(ini, sizeof ini), static_cast<int>(Ini(directory).size()));
  EXPECT_EQ(std::string(ini), Lower(Ini(directory)));
  EXPECT_EQ(std::string(GetPresetsFilePath()), Lower(directory + RELIEVO_PRESETS_NAME));
  EXPECT_EQ(std::string(GetNamedColorsFilePath()), Lower(directory + RELIEVO_COLORS_NAME));
  bed.Clear();  // located once, for the module's life
  EXPECT_EQ(LocateInstallDirectory(1), 1);
  char small[8];
  EXPECT_EQ(GetIniPath(small, sizeof small), 0);  // a cut path would name another file
  EXPECT_STREQ(small, "");
}

TEST_F(InstallPathsTest, ADirectoryWithoutItsBackslashGetsExactlyOne) {
  std::string directory = Install(100);
  // The same directory less its last character. The INI path must come out the same as with the
  // backslash.
  bed.SetDirectory(directory.substr(0, directory.size() - 1));
  ASSERT_EQ(LocateInstallDirectory(1), 1);
  char ini[kPathCapacity];
  GetIniPath(ini, sizeof ini);
  EXPECT_EQ(std::string(ini), Lower(Ini(directory)));
}

TEST_F(InstallPathsTest, AMissingOrUnusableValueShowsOneBoxAndIsTriedAgain) {
  // Type 0 means that no value is written at all. The 259-character string would fit a 260-byte
  // path as it stands, but with a backslash and the terminator it needs 261.
  struct Case {
    const char* what;
    std::string data;
    uint32_t type;
  } cases[] = {
      {"no value", "", 0},
      {"empty string", std::string(1, '\0'), kRegString},
      {"zero bytes", "", kRegString},
      {"a number", std::string("\x05\0\0\0", 4), kRegDword},
      {"too long to take a backslash", std::string(259, 'x') + '\0', kRegString},
      {"longer than a path", std::string(300, 'x') + '\0', kRegString},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetInstallPathsForTest();
    bed.Clear();
    // The size is passed explicitly because the data may hold zero bytes, as the number does, or
    // have no terminator.
    if (c.type) bed.SetValue(c.data.data(), static_cast<uint32_t>(c.data.size()), c.type);
    boxes.boxes.clear();
    EXPECT_EQ(LocateInstallDirectory(1), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].style, 0x2030u);
    EXPECT_EQ(boxes.boxes[0].caption, "Relievo set-up");
    EXPECT_NE(boxes.boxes[0].text.find(InstallBed::kKeyPath), std::string::npos) << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find(InstallBed::kValueName), std::string::npos);
    EXPECT_EQ(LocateInstallDirectory(0), 0);  // quietly
    EXPECT_EQ(boxes.boxes.size(), 1u);
    // Filled beforehand, so the empty string checked below must have been written by the failing
    // call.
    char ini[kPathCapacity] = "junk";
    EXPECT_EQ(GetIniPath(ini, sizeof ini), 0);  // asks again, with its box
    EXPECT_STREQ(ini, "");
    EXPECT_EQ(boxes.boxes.size(), 2u);
  }
  Install(100);
  EXPECT_EQ(LocateInstallDirectory(1), 1);  // nothing was cached
}

TEST_F(InstallPathsTest, AValueWithoutTerminatorIsReadWhole) {
  std::string directory = Install(100);
  // size() leaves the terminator out. The registry stores string values as given, so the reader
  // has to end the text itself without losing its last character.
  bed.SetValue(directory.data(), static_cast<uint32_t>(directory.size()), kRegString);
  ASSERT_EQ(LocateInstallDirectory(1), 1);
  char ini[kPathCapacity];
  GetIniPath(ini, sizeof ini);
  EXPECT_EQ(std::string(ini), Lower(Ini(directory)));
}

TEST_F(InstallPathsTest, AMissingIniFileShowsItsPath) {
  std::string directory = bed.Directory(100);
  bed.SetDirectory(directory);
  EXPECT_EQ(LocateInstallDirectory(1), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(Lower(Ini(directory))), std::string::npos) << boxes.boxes[0].text;
  EXPECT_NE(boxes.boxes[0].text.find(InstallBed::kKeyPath), std::string::npos);
  // There is no reset before the next lookup: creating the file must be enough to turn the refusal
  // into a success.
  bed.MakeFile(Ini(directory));
  EXPECT_EQ(LocateInstallDirectory(1), 1);
}

// Deep install directories: the INI test must not trip over a 128-character path limit, and
// no buffer may overflow on the way to a refusal.
TEST_F(InstallPathsTest, LongInstallDirectories) {
  // 127 and 128 straddle the shorter path limit. At 240 the INI path has 240 + 11 = 251 characters
  // and still fits.
  for (size_t length : {100u, 127u, 128u, 200u, 240u}) {
    SCOPED_TRACE(length);
    ResetInstallPathsForTest();
    std::string directory = Install(length);
    ASSERT_EQ(directory.size(), length);
    EXPECT_EQ(LocateInstallDirectory(1), 1);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    char buffer[kPathCapacity];
    // With no presets setting in the INI file, the install directory itself is returned, and the
    // result is its length without the terminator.
    EXPECT_EQ(GetPresetDirectory(buffer, sizeof buffer), static_cast<int>(length));
    EXPECT_EQ(std::string(buffer), Lower(directory));
  }
  // 249 + 11 characters for the INI name make 260, which leaves no room for the terminator in a
  // 260-byte path.
  for (size_t length : {249u, 259u}) {  // the INI path would need 260 characters or more
    SCOPED_TRACE(length);
    ResetInstallPathsForTest();
    boxes.boxes.clear();
    std::string directory = bed.Directory(length);
    bed.SetDirectory(directory);
    EXPECT_EQ(LocateInstallDirectory(1), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u);
  }
}

TEST_F(InstallPathsTest, DirectorySettingsResolveAgainstTheIniDirectory) {
  std::string directory = Install(100);
  std::string parent = directory.substr(0, directory.find_last_of('\\', directory.size() - 2) + 1);
  std::string ini = Ini(directory);
  // Three forms of setting: one starting with dots is resolved against the INI file's directory, a
  // bare name is used as written, and a full path stays as it is. Each gets a closing backslash if
  // it lacks one; D:\Colours has 10 characters and becomes 11.
  bed.WriteIni(ini, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_PRESETS_KEY, "..\\x");
  bed.WriteIni(ini, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_HELP_KEY, "x");
  bed.WriteIni(ini, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_NAMED_COLORS_KEY, "D:\\Colours");
  char buffer[kPathCapacity];
  EXPECT_EQ(GetPresetDirectory(buffer, sizeof buffer), static_cast<int>(parent.size() + 2));
  EXPECT_EQ(std::string(buffer), Lower(parent + "x\\"));
  EXPECT_EQ(GetHelpDirectory(buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, "x\\");
  EXPECT_EQ(GetNamedColorDirectory(buffer, sizeof buffer), 11);
  EXPECT_STREQ(buffer, "d:\\colours\\");
  // Read once: later changes of the file are not seen.
  bed.WriteIni(ini, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_HELP_KEY, "y");
  EXPECT_EQ(GetHelpDirectory(buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, "x\\");
  // The directory is already known here, but three bytes cannot hold it. The result is 0 and an
  // empty string, not a cut path.
  char small[3];
  EXPECT_EQ(GetPresetDirectory(small, sizeof small), 0);
  EXPECT_STREQ(small, "");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(InstallPathsTest, AnInstallDirectoryBelowADottedFolderResolvesItsSettings) {
  // The dot that begins .apps belongs to a folder name and must not be mistaken for a relative
  // step when the setting is joined on. The expected length adds 8 for presets and its backslash.
  std::string directory = bed.Directory(100) + ".apps\\relievo\\";
  bed.SetDirectory(directory);
  const std::string ini = Ini(directory);
  bed.WriteIni(ini, RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_THREED_KEY, "1");
  bed.WriteIni(ini, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_PRESETS_KEY, ".\\presets\\");
  char buffer[kPathCapacity];
  EXPECT_EQ(GetPresetDirectory(buffer, sizeof buffer), static_cast<int>(directory.size() + 8));
  EXPECT_EQ(std::string(buffer), Lower(directory + "presets\\"));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(InstallPathsTest, SettingsThatDoNotResolveAreUsedAsWritten) {
  std::string directory = Install(100);
  std::string ini = Ini(directory);
  // More steps up than the directory has levels, so there is nothing to resolve to. The text comes
  // back unchanged except for the closing backslash.
  bed.WriteIni(ini, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_PRESETS_KEY,
               "..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x");
  bed.WriteIni(ini, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_HELP_KEY, ".hidden\\help");
  char buffer[kPathCapacity];
  GetPresetDirectory(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), "..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x\\");
  GetHelpDirectory(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, ".hidden\\help\\");
  // Without a setting the install directory itself.
  EXPECT_EQ(GetNamedColorDirectory(buffer, sizeof buffer), static_cast<int>(directory.size()));
  EXPECT_EQ(std::string(buffer), Lower(directory));
}

TEST_F(InstallPathsTest, OverLongSettingsGiveNoDirectory) {
  std::string directory = Install(100);
  std::string ini = Ini(directory);
  // Resolved, this would be 100 + 170 characters, too long for a path. The help setting below
  // needs no joining; its 300 characters are too many by themselves.
  bed.WriteIni(ini, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_PRESETS_KEY, (".\\" + std::string(170, 'p')).c_str());
  bed.WriteIni(ini, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_HELP_KEY, std::string(300, 'h').c_str());
  bed.WriteIni(ini, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_NAMED_COLORS_KEY,
               (".\\" + std::string(158, 'c')).c_str());  // 258 characters resolved: room for the backslash
  char buffer[kPathCapacity];
  EXPECT_EQ(GetPresetDirectory(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetHelpDirectory(buffer, sizeof buffer), 0);
  EXPECT_EQ(GetNamedColorDirectory(buffer, sizeof buffer), 259);
  // 100 + 158 characters fill indexes 0 to 257, the added backslash takes 258 and the terminator
  // 259, the last place in 260 bytes.
  EXPECT_EQ(buffer[258], '\\');
}

TEST_F(InstallPathsTest, ColourProfileDirectory) {
  std::string directory = Install(100);
  char buffer[kPathCapacity];
  // Unlike the other directory getters, this one does not fall back to the install directory when
  // its setting is missing, and on success it returns 1 instead of a length.
  EXPECT_EQ(GetColorProfileDirectory(buffer, sizeof buffer), 0);
  // Without a profile directory the file name passes through unchanged, and a null name gives an
  // empty string.
  EXPECT_STREQ(MakeColorProfilePath("display.icc"), "display.icc");
  EXPECT_STREQ(MakeColorProfilePath(nullptr), "");
  // The absence of the setting has been remembered by now, so the value written next would not be
  // seen without the reset.
  ResetInstallPathsForTest();
  bed.WriteIni(Ini(directory), RELIEVO_INI_PROFILE_SECTION, RELIEVO_INI_PROFILE_KEY, ".\\Profiles");
  EXPECT_EQ(GetColorProfileDirectory(buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), Lower(directory + "profiles\\"));
  EXPECT_EQ(std::string(MakeColorProfilePath("display.icc")), Lower(directory + "profiles\\") + "display.icc");
  std::string huge(600, 'n');
  // A joined path that does not fit becomes an empty string, so no wrong file can be named.
  EXPECT_STREQ(MakeColorProfilePath(huge.c_str()), "");
}

TEST_F(InstallPathsTest, ThreeDLookFollowsTheIniFileAndTheColourCount) {
  struct Case {
    // Null means an INI file without this setting, which counts as on. Fewer than 16 colours turn
    // the look off whatever the setting says.
    const char* ini;
    uint32_t (*colors)();
    int answer;
  } cases[] = {
      {"1", SixteenColors, 1}, {"0", SixteenColors, 0}, {nullptr, SixteenColors, 1},
      {"1", FifteenColors, 0}, {"0", FifteenColors, 0}, {nullptr, FifteenColors, 0},
  };
  for (const Case& c : cases) {
    ResetInstallPathsForTest();
    bed.Clear();
    std::string directory = bed.Directory(100);
    bed.SetDirectory(directory);
    // Without a setting the file must still be created, or the case would test a missing
    // installation instead.
    if (c.ini)
      bed.WriteIni(Ini(directory), RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_THREED_KEY, c.ini);
    else
      bed.MakeFile(Ini(directory));
    EXPECT_EQ(UseThreeDLookWith(c.colors), c.answer) << (c.ini ? c.ini : "none");
    // Decided once for the module's life.
    bed.WriteIni(Ini(directory), RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_THREED_KEY, c.answer ? "0" : "1");
    // Both inputs may now favour the opposite answer, the setting reversed and 16 colours
    // available, yet the first answer must stand.
    EXPECT_EQ(UseThreeDLookWith(SixteenColors), c.answer);
  }
  ResetInstallPathsForTest();
  bed.Clear();
  EXPECT_EQ(UseThreeDLookWith(SixteenColors), 1);  // not installed: 3D, and no box
  EXPECT_TRUE(boxes.boxes.empty());
}
}  // namespace

namespace {
TEST_F(InstallPathsTest, AnimatedBusyCursorSwitchIsOffUnlessTheIniFileTurnsItOn) {
  struct Case {
    // Null means that the key is absent, which here counts as off, unlike the 3D setting. A
    // non-zero number such as 7 is reported as 1.
    const char* ini;
    int answer;
  } cases[] = {{"1", 1}, {"0", 0}, {nullptr, 0}, {"7", 1}};
  for (const Case& c : cases) {
    ResetInstallPathsForTest();
    bed.Clear();
    std::string directory = bed.Directory(100);
    bed.SetDirectory(directory);
    if (c.ini)
      bed.WriteIni(Ini(directory), RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_BUSY_CURSOR_KEY, c.ini);
    else
      bed.MakeFile(Ini(directory));
    EXPECT_EQ(UseAnimatedBusyCursor(), c.answer) << (c.ini ? c.ini : "none");
  }
  ResetInstallPathsForTest();
  bed.Clear();
  // Asking for the switch without an installation gives the default quietly; the next check
  // confirms that no box appeared.
  EXPECT_EQ(UseAnimatedBusyCursor(), 0);  // not installed
  EXPECT_TRUE(boxes.boxes.empty());
}
}  // namespace
