// The presets file: value texts, names typed by the user, built-ins installed, listed,
// hidden and deleted, and files that are missing, read-only, cut short or full of garbage.
// Natively the file lives in memory; under Wine the platform's own profile functions read
// and write a real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "filter/dialogs/presets_testing.h"
#include "filter/settings/dialog_bindings.h"
#include "filter/settings/filter_params.h"
#include "platform/string_table_testing.h"
#include "resources/dialogs_ids.h"
#include "tests/filter/dialogs/preset_bed.h"

namespace {

using preset_bed::PresetFile;

// Tests the presets code from the bottom up: numbers and value texts first, then typed names, then
// whole files. The text tests walk a kind's presetOrder table, so they follow whatever settings
// that kind stores. The file tests use the Presets fixture, which sets up the dialogs' strings and
// points the module at a fresh PresetFile. They fill the file or install the built-ins, make one
// change, and compare the outcome through Listed, file.Value or the whole file text.
const SettingsDialogKind& Kind(int32_t kind) { return *SettingsDialogKindOf(kind); }

// Gathers the names in the order they are reported. The lambda captures nothing, so it can be
// passed as a plain function pointer, and the vector travels through the user argument. A result
// of 0 becomes the entry "<no names>", so a test can check the return value and the list in one
// comparison.
std::vector<std::string> Listed(uint32_t section) {
  std::vector<std::string> names;
  const int r = ForEachListedPreset(
      section, [](const char* name, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name); },
      &names);
  if (!r) names.push_back("<no names>");
  return names;
}

// Clears the padding as well as the fields, because some tests compare whole records with memcmp
// and stray padding bytes would make equal settings differ.
FilterParams Zeroed() {
  FilterParams p;
  std::memset(&p, 0, sizeof p);
  return p;
}

class Presets : public ::testing::Test {
 protected:
  // Sections and built-ins are named by string ids, so the texts must be in place before a test
  // calls the presets code.
  void SetUp() override { preset_bed::UseDialogTexts(); }
  // Built anew for each test, before SetUp runs; its destructor takes the test path back and
  // removes the file.
  PresetFile file;
};

TEST(PresetNumbers, EachTokenGivesItsLeadingInteger) {
  // Eight tokens are followed by two reads past the end. "  7x" gives 7, the empty token and "abc"
  // give 0, the eleven nines come back as nine so that they fit an int32_t, and "-0012" gives -12.
  // Reading on after the end keeps giving 0.
  PresetCursor c{"12,-3,  7x,,abc,+5,99999999999,-0012"};
  const int32_t expected[] = {12, -3, 7, 0, 0, 5, 999999999, -12, 0, 0};
  for (int32_t e : expected) EXPECT_EQ(NextPresetNumber(&c), e);
  PresetCursor none{nullptr};
  EXPECT_EQ(NextPresetNumber(&none), 0);
  PresetCursor empty{""};
  EXPECT_EQ(NextPresetNumber(&empty), 0);
  EXPECT_EQ(NextPresetNumber(&empty), 0);
}

TEST(PresetText, EveryKindRoundTripsItsSettingsInRange) {
  // The fixed seed draws the same settings on every run of the same build, so a failing round can
  // be repeated.
  std::mt19937 random(2024);
  for (int32_t k = 0; k < 3; ++k) {
    for (int round = 0; round < 200; ++round) {
      FilterParams p = Zeroed();
      for (int32_t i = 0; i < Kind(k).presetCount; ++i) {
        const SettingRef& s = Kind(k).presetOrder[i];
        // A setting without an entry in kSettingRanges, or without a field, is drawn as a flag, 0
        // or 1. The two settings with three choices are widened to 0..2 below.
        int32_t low = 0, high = 1;
        for (int r = 0; r < kSettingRangeCount; ++r)
          if (s.field && kSettingRanges[r].field == s.field) low = kSettingRanges[r].low, high = kSettingRanges[r].high;
        if (s.field == &FilterParams::profileShape || s.field == &FilterParams::tintSource) high = 2;
        WriteSetting(&p, s, std::uniform_int_distribution<int32_t>(low, high)(random));
      }
      char text[kPresetTextCapacity];
      ASSERT_GT(FormatPresetValues(Kind(k), p, text, sizeof text), 0);
      FilterParams back = Zeroed();
      ParsePresetValues(Kind(k), text, &back);
      // Only the values in presetOrder are compared, since the text carries no others.
      for (int32_t i = 0; i < Kind(k).presetCount; ++i)
        ASSERT_EQ(ReadSetting(back, Kind(k).presetOrder[i]), ReadSetting(p, Kind(k).presetOrder[i]))
            << "kind " << k << " value " << i << " of " << text;
    }
  }
}

TEST(PresetText, OutOfRangeMissingAndGarbageValuesAreClamped) {
  struct Case {
    int32_t kind;
    const char* text;
    FilterParams expected;
  };
  // Builds the expected record for a relief text. The zeroed record is clamped first because
  // parsing clamps the whole record: settings of the other kinds also end at their nearest allowed
  // value, and the memcmp below sees them.
  auto relief = [](int16_t w, int16_t d, int16_t s, int16_t shape, int16_t hs, int16_t sharp, int16_t az, int16_t el) {
    FilterParams p = Zeroed();
    ClampFilterParams(&p);
    p.reliefWidth = w, p.reliefDepth = d, p.softness = s, p.profileShape = shape;
    p.highlightStrength = hs, p.highlightSharpness = sharp, p.lightAzimuth = az, p.lightElevation = el;
    return p;
  };
  // In the second row width 0 and depth -5 rise to 3, softness 99 drops to 10, and the angles 400
  // and 91 drop to 360 and 90. Shape 7 becomes 0, not the nearest choice 2. Missing values read as
  // 0 and are then clamped, so "50" alone gives width 50 and depth 3.
  const Case cases[] = {
      {0, "10,10,2,0,50,50,135,45", relief(10, 10, 2, 0, 50, 50, 135, 45)},
      {0, "0,-5,99,7,101,-1,400,91", relief(3, 3, 10, 0, 100, 0, 360, 90)},
      {0, "99999999999,-99999999999", relief(100, 3, 0, 0, 0, 0, 0, 0)},
      {0, "", relief(3, 3, 0, 0, 0, 0, 0, 0)},
      {0, "garbage \x01\xff=;[", relief(3, 3, 0, 0, 0, 0, 0, 0)},
      {0, "50", relief(50, 3, 0, 0, 0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    FilterParams p = Zeroed();
    ParsePresetValues(Kind(c.kind), c.text, &p);
    EXPECT_EQ(std::memcmp(&p, &c.expected, sizeof p), 0) << c.text;
  }
  // The flag is 0 or 1; a tint outside the list is kept (the filter runs it as grey) and
  // shown as grey.
  FilterParams p = Zeroed();
  // 1000 drops to 200, -4 rises to 3, 360 drops to 90 and the flag 7 becomes 1.
  ParsePresetValues(Kind(2), "1000,-4,360,100,7", &p);
  EXPECT_EQ(p.smearScale, 200);
  EXPECT_EQ(p.smearLength, 3);
  EXPECT_EQ(p.smearAngle, 90);
  EXPECT_EQ(p.oneSided, 1);
  ParsePresetValues(Kind(1), "10,50,9,20,2,0,50,50,135,45", &p);
  EXPECT_EQ(p.tintSource, 9);
  // The third value, 9, stays in the record while the control shows 2; showing a preset must not
  // be taken as proof of what it stores.
  EXPECT_EQ(ControlValueOf(*FindBoundControl(Kind(1), IDC_REFRACTION_TINT), p), 2);
}

TEST(PresetText, ATextThatDoesNotFitIsNotWrittenCut) {
  FilterParams p = Zeroed();
  // The width is far out of range on purpose: "-32768" and seven more values need 20 characters,
  // more than the 12 bytes given. The result must be an empty text, since a cut one would parse as
  // a different preset.
  p.reliefWidth = -32768;
  char text[12];
  EXPECT_EQ(FormatPresetValues(Kind(0), p, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
}

TEST(PresetNames, TypedNamesBecomeOneKeyOrAreRefused) {
  const struct {
    const char* typed;
    const char* name;  // null: refused
  } cases[] = {
      {"Soft", "Soft"},
      {"  Soft Bevel \t", "Soft Bevel"},
      {"a/b\\c:d", "a/b\\c:d"},
      {"..\\..\\windows\\win", "..\\..\\windows\\win"},
      {"caf\xe9 \"quoted\"", "caf\xe9 \"quoted\""},
      {"x;y", "x;y"},
      {"", nullptr},
      {"   ", nullptr},
      {"a=b", nullptr},
      {"[Relief]", nullptr},
      {"x]y", nullptr},
      {";comment", nullptr},
      {"two\nlines", nullptr},
      {"two\r\n[Relief]\r\nx", nullptr},
      {"tab\tinside", nullptr},
      {"bell\x07", nullptr},
      {"del\x7f", nullptr},
  };
  for (const auto& c : cases) {
    char name[kPresetNameCapacity];
    // The name becomes a key in the file, so "=", brackets, line breaks and a leading ";" are
    // refused, while "x;y" and path-like names pass. A refusal must also leave the buffer empty.
    EXPECT_EQ(MakePresetName(c.typed, name), c.name ? 1 : 0) << c.typed;
    EXPECT_STREQ(name, c.name ? c.name : "") << c.typed;
  }
  char name[kPresetNameCapacity];
  // 47 characters is the longest name and 48 is refused. The limit counts after trimming: the next
  // line types 49 characters, two of them outer spaces, and is accepted.
  EXPECT_EQ(MakePresetName(std::string(47, 'n').c_str(), name), 1);
  EXPECT_EQ(MakePresetName((" " + std::string(47, 'n') + " ").c_str(), name), 1);
  EXPECT_EQ(MakePresetName(std::string(48, 'n').c_str(), name), 0);
  EXPECT_EQ(MakePresetName(std::string(5000, 'n').c_str(), name), 0);
  EXPECT_EQ(MakePresetName(nullptr, name), 0);
}

TEST(PresetNames, ARefusedNameSaysWhy) {
  const struct {
    const char* typed;
    uint32_t why;
  } cases[] = {
      {"Good", 0},
      {"", 0},
      {"   ", 0},
      {"a=b", IDS_PRESET_NAME_BRACKETS},
      {"[Relief]", IDS_PRESET_NAME_BRACKETS},
      {"x]y", IDS_PRESET_NAME_BRACKETS},
      {" ;note", IDS_PRESET_NAME_SEMICOLON},
      {"bell\x07", IDS_PRESET_NAME_UNUSABLE},
      {"tab\tinside", IDS_PRESET_NAME_UNUSABLE},
  };
  // Empty and blank names are refused by MakePresetName but give 0 here, so 0 does not mean that a
  // name is usable. " ;note" shows that outer blanks are dropped before the first character is
  // judged.
  for (const auto& c : cases) EXPECT_EQ(PresetNameProblem(c.typed), c.why) << c.typed;
}

TEST_F(Presets, AFileThatCannotBeKeptStillOffersTheBuiltins) {
  EXPECT_EQ(InstallBuiltinPresets(IDS_PRESETS_SMEAR, IDS_BUILTIN_SMEAR), 1);
  // Replaces the file with an empty read-only one, so the next install has built-ins to add and no
  // way to store them.
  file.Write("", true);
  EXPECT_EQ(InstallBuiltinPresets(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF), 0);
  EXPECT_EQ(Listed(IDS_PRESETS_RELIEF), std::vector<std::string>{"<no names>"});
  std::vector<std::string> builtins;
  // With nothing in the section, every built-in counts as missing and can still be offered from
  // the string table.
  ForEachMissingBuiltinPreset(
      IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF,
      [](const char* name, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name); }, &builtins);
  EXPECT_EQ(builtins, (std::vector<std::string>{"Default", "Soft Bevel", "Sharp Edge", "Pillow", "Chisel"}));
  char value[kPresetTextCapacity];
  // The lookup ignores case, and 22 is the length of the value text without its terminator.
  EXPECT_EQ(ReadBuiltinPresetValue(IDS_BUILTIN_RELIEF, "soft bevel", value, sizeof value), 22);
  EXPECT_STREQ(value, "24,40,5,1,50,20,135,45");
  EXPECT_EQ(ReadBuiltinPresetValue(IDS_BUILTIN_RELIEF, "Mine", value, sizeof value), 0);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(file.Text(), "");
  // Told once for the module's life.
  ResetPresetsNotKeptNoticeForTest();
  // The reset just above makes the first take independent of tests that ran earlier in the same
  // program; the second take must find the notice used up.
  EXPECT_TRUE(TakePresetsNotKeptNotice());
  EXPECT_FALSE(TakePresetsNotKeptNotice());
}

#if !defined(_WIN32)
// Hosts running at once share the file: no change may be made outside its lock.
TEST_F(Presets, EveryChangeOfTheFileHoldsItsLock) {
  // Only the difference is checked, so unlocked writes counted before this point do not matter.
  const int before = NativeUnlockedProfileWrites();
  InstallBuiltinPresets(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF);
  EXPECT_EQ(WritePreset(IDS_PRESETS_RELIEF, "Mine", "1,2,3"), 1);
  EXPECT_EQ(RemovePreset(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF, "Mine"), kPresetDeleted);
  // Hiding writes a marker value where deleting removes the key, so both ways of changing the file
  // are covered.
  EXPECT_EQ(RemovePreset(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF, "Pillow"), kPresetHidden);
  EXPECT_EQ(file.Value("Relief", "Pillow"), "<hidden-value>");
  EXPECT_EQ(NativeUnlockedProfileWrites(), before);
}
#endif

TEST_F(Presets, ANameCannotReachAnotherSectionOrFile) {
  InstallBuiltinPresets(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF);
  InstallBuiltinPresets(IDS_PRESETS_SMEAR, IDS_BUILTIN_SMEAR);
  const std::string before = file.Text();
  // Kept in a named string because the array below holds only a pointer into it.
  const std::string overlong(48, 'z');
  // The first two names carry line breaks that would end their own line and start another section
  // or key. The last two show that WritePreset refuses outer blanks and does not trim them, so
  // callers must pass a name that MakePresetName has made.
  const char* hostile[] = {"x]\r\n[Flow Smear]\r\nDefault",
                           "Default=1,1,1,1,1\r\nx",
                           "[Flow Smear]",
                           ";Default",
                           "",
                           overlong.c_str(),
                           " Soft",
                           "Soft "};
  for (const char* name : hostile) EXPECT_EQ(WritePreset(IDS_PRESETS_RELIEF, name, "1,2,3"), 0) << name;
  EXPECT_EQ(file.Text(), before);

  // A path-like name is accepted because it is only a key: the value lands in the Relief section
  // of the same file.
  EXPECT_EQ(WritePreset(IDS_PRESETS_RELIEF, "..\\..\\other.ini", "11,12,3,1,4,5,6,7"), 1);
  EXPECT_EQ(file.Value("Relief", "..\\..\\other.ini"), "11,12,3,1,4,5,6,7");
  EXPECT_EQ(file.Value("Flow Smear", "Default"), "50,10,0,20,0");
  const std::vector<std::string> smear = Listed(IDS_PRESETS_SMEAR);
  EXPECT_EQ(smear, (std::vector<std::string>{"Default", "Silk", "Swirl", "Brushed", "Fine Grain"}));
}

TEST_F(Presets, BuiltinsAreWrittenWhereMissingAndKeepWhatIsThere) {
  // Constructing a PresetFile only picks a path, so this install starts from a file that does not
  // exist.
  EXPECT_FALSE(file.Exists());
  InstallBuiltinPresets(IDS_PRESETS_REFRACTION, IDS_BUILTIN_REFRACTION);
  EXPECT_EQ(Listed(IDS_PRESETS_REFRACTION),
            (std::vector<std::string>{"Default", "Clear Glass", "Tinted Lens", "Frosted"}));
  EXPECT_EQ(file.Value("Refraction", "Clear Glass"), "24,80,2,0,5,1,60,40,135,45");

  // A changed built-in, a user preset and a hidden built-in stay; a removed key and an
  // empty value come back.
  file.Write(
      "[Refraction]\r\nDefault=11,50,0,20,2,0,50,50,135,45\r\nMine=3,3,3,3,3,0,3,3,3,3\r\n"
      "Tinted Lens=<hidden-value>\r\nFrosted=\r\n");
  InstallBuiltinPresets(IDS_PRESETS_REFRACTION, IDS_BUILTIN_REFRACTION);
  EXPECT_EQ(file.Value("Refraction", "Default"), "11,50,0,20,2,0,50,50,135,45");
  EXPECT_EQ(file.Value("Refraction", "Mine"), "3,3,3,3,3,0,3,3,3,3");
  EXPECT_EQ(file.Value("Refraction", "Tinted Lens"), "<hidden-value>");
  EXPECT_EQ(file.Value("Refraction", "Frosted"), "16,40,2,30,10,0,20,10,135,45");
  EXPECT_EQ(file.Value("Refraction", "Clear Glass"), "24,80,2,0,5,1,60,40,135,45");
  // Names come in file order: Frosted is refilled in its old place, Clear Glass is added at the
  // end, and the hidden Tinted Lens is left out.
  EXPECT_EQ(Listed(IDS_PRESETS_REFRACTION), (std::vector<std::string>{"Default", "Mine", "Frosted", "Clear Glass"}));
  // Other kinds' sections are not touched.
  EXPECT_EQ(Listed(IDS_PRESETS_RELIEF), std::vector<std::string>{"<no names>"});
}

TEST_F(Presets, ListingPassesOverEmptyHiddenAndOverlongEntries) {
  // B is empty, C holds the marker in another case and D starts with it, so all three are passed
  // over. E stops short of the full marker and counts as an ordinary value. Of the two long names,
  // the one with 47 characters is listed and the one with 48 is not.
  file.Write(
      "[Relief]\r\nA=1\r\nB=\r\nC=<HIDDEN-VALUE>\r\nD=<hidden-value>and more\r\nE=<hidden-valu\r\n"
      "garbage line without equals\r\n; a comment=1\r\n" +
      std::string(47, 'x') + "=1\r\n" + std::string(48, 'y') + "=1\r\n\r\n[Other]\r\nZ=1\r\n");
  EXPECT_EQ(Listed(IDS_PRESETS_RELIEF), (std::vector<std::string>{"A", "E", std::string(47, 'x')}));
  file.Write("[Relief]\r\n");
  EXPECT_EQ(Listed(IDS_PRESETS_RELIEF), std::vector<std::string>{"<no names>"});
}

TEST_F(Presets, ManyPresetsAreAllListed) {
  std::string text = "[Relief]\r\n";
  std::vector<std::string> names;
  // Each name has 41 to 43 characters, within the limit. Together they take 10640 characters, so a
  // listing that stopped at a small fixed buffer would lose the last ones.
  for (int i = 0; i < 250; ++i) {
    names.push_back("A preset with a rather long name number " + std::to_string(i));
    text += names.back() + "=10,10,2,0,50,50,135,45\r\n";
  }
  file.Write(text);
  EXPECT_EQ(Listed(IDS_PRESETS_RELIEF), names);
}

TEST_F(Presets, BuiltinsAreFoundByNameWithoutCase) {
  // The result is the position in the kind's run of built-in strings, starting at 0, or -1. Case
  // is ignored but blanks are not, and a name of another kind is not found.
  EXPECT_EQ(FindBuiltinPreset(IDS_BUILTIN_RELIEF, "Default"), 0);
  EXPECT_EQ(FindBuiltinPreset(IDS_BUILTIN_RELIEF, "soft bevel"), 1);
  EXPECT_EQ(FindBuiltinPreset(IDS_BUILTIN_RELIEF, "CHISEL"), 4);
  EXPECT_EQ(FindBuiltinPreset(IDS_BUILTIN_RELIEF, "Chisel "), -1);
  EXPECT_EQ(FindBuiltinPreset(IDS_BUILTIN_RELIEF, "Silk"), -1);
  EXPECT_EQ(FindBuiltinPreset(IDS_BUILTIN_SMEAR, "Silk"), 1);
  EXPECT_EQ(FindBuiltinPreset(IDS_BUILTIN_SMEAR, ""), -1);
}

#if !defined(_WIN32)
TEST_F(Presets, ABuiltinWhoseEqualsSignLiesPastTheNameLimitIsNoBuiltin) {
  const uint32_t first = 9000;
  SetNativeResourceString(first, "First=1");
  // An equals sign after 46 characters is still found; after 47, as in the next string, it is not.
  SetNativeResourceString(first + 1, (std::string(46, 'a') + "=1").c_str());
  SetNativeResourceString(first + 2, (std::string(47, 'b') + "=1").c_str());
  SetNativeResourceString(first + 3, "no equals sign");
  SetNativeResourceString(first + 4, "Last=1");
  EXPECT_EQ(FindBuiltinPreset(first, std::string(46, 'a').c_str()), 1);
  EXPECT_EQ(FindBuiltinPreset(first, std::string(47, 'b').c_str()), -1);
  // Neither the overlong entry nor the one without an equals sign ends the search, and both keep
  // their place in the count, so "Last" is at 4.
  EXPECT_EQ(FindBuiltinPreset(first, "Last"), 4);
  for (uint32_t id = first; id <= first + 4; ++id) SetNativeResourceString(id, "");
}
#endif

TEST_F(Presets, DeletingKeepsTheFirstBuiltinHidesOthersAndRemovesTheUsers) {
  InstallBuiltinPresets(IDS_PRESETS_SMEAR, IDS_BUILTIN_SMEAR);
  ASSERT_EQ(WritePreset(IDS_PRESETS_SMEAR, "Mine", "60,12,3,4,1"), 1);
  // The first built-in is matched without case and is never removed, so a kind keeps at least its
  // default.
  EXPECT_EQ(RemovePreset(IDS_PRESETS_SMEAR, IDS_BUILTIN_SMEAR, "default"), kPresetKept);
  // The key stays in the file with the marker as its value. That is what stops the install further
  // down from bringing Swirl back; removing the key would make it look missing.
  EXPECT_EQ(RemovePreset(IDS_PRESETS_SMEAR, IDS_BUILTIN_SMEAR, "Swirl"), kPresetHidden);
  EXPECT_EQ(RemovePreset(IDS_PRESETS_SMEAR, IDS_BUILTIN_SMEAR, "Mine"), kPresetDeleted);
  EXPECT_EQ(file.Value("Flow Smear", "Default"), "50,10,0,20,0");
  EXPECT_EQ(file.Value("Flow Smear", "Swirl"), "<hidden-value>");
  EXPECT_EQ(file.Value("Flow Smear", "Mine"), "");
  EXPECT_EQ(Listed(IDS_PRESETS_SMEAR), (std::vector<std::string>{"Default", "Silk", "Brushed", "Fine Grain"}));
  // Installed again, the hidden one stays hidden.
  InstallBuiltinPresets(IDS_PRESETS_SMEAR, IDS_BUILTIN_SMEAR);
  EXPECT_EQ(Listed(IDS_PRESETS_SMEAR), (std::vector<std::string>{"Default", "Silk", "Brushed", "Fine Grain"}));
}

TEST_F(Presets, AReadOnlyFileIsReadAndNeverLosesItsPresets) {
  const std::string text = "[Relief]\r\nMine=20,30,4,1,60,70,80,20\r\nDefault=10,10,2,0,50,50,135,45\r\n";
  file.Write(text, true);
  InstallBuiltinPresets(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF);
  EXPECT_EQ(Listed(IDS_PRESETS_RELIEF), (std::vector<std::string>{"Mine", "Default"}));
  EXPECT_EQ(WritePreset(IDS_PRESETS_RELIEF, "Other", "1,2,3,4,5,6,7,8"), 0);
  // kPresetKept also reports a removal that could not be written, not only the protected first
  // built-in.
  EXPECT_EQ(RemovePreset(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF, "Mine"), kPresetKept);
  char value[kPresetTextCapacity];
  EXPECT_EQ(ReadPresetValue(IDS_PRESETS_RELIEF, "Mine", value, sizeof value), 21);
  // Compares the whole text, so a refused write that still altered or emptied the file would show.
  EXPECT_EQ(file.Text(), text);
}

// What a dialog shows beside a file that cannot be written: the built-ins that installing
// would have added. One held under another case, or hidden, is there; an empty one is not.
TEST_F(Presets, TheMissingBuiltinsAreThoseInstallingWouldAdd) {
  file.Write("[Relief]\r\nMine=20,30,4,1,60,70,80,20\r\ndefault=1,2,3\r\nPillow=<hidden-value>\r\nChisel=\r\n", true);
  EXPECT_EQ(InstallBuiltinPresets(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF), 0);
  std::vector<std::string> missing;
  const auto add = [](const char* name, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name); };
  ForEachMissingBuiltinPreset(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF, add, &missing);
  EXPECT_EQ(missing, (std::vector<std::string>{"Soft Bevel", "Sharp Edge", "Chisel"}));
  EXPECT_EQ(Listed(IDS_PRESETS_RELIEF), (std::vector<std::string>{"Mine", "default"}));
  // Another kind's section is missing all of its own.
  missing.clear();
  // The file has no section for this kind, which must read as all five missing and not as an
  // error.
  ForEachMissingBuiltinPreset(IDS_PRESETS_SMEAR, IDS_BUILTIN_SMEAR, add, &missing);
  EXPECT_EQ(missing, (std::vector<std::string>{"Default", "Silk", "Swirl", "Brushed", "Fine Grain"}));
}

TEST_F(Presets, CutAndGarbageFilesNeverBreakTheOtherPresets) {
  const std::string good = "[Relief]\r\nMine=20,30,4,1,60,70,80,20\r\n";
  // The damage always follows one intact preset: a value cut short, an open section header, a line
  // without an equals sign, then control bytes and a 3000-digit number.
  const std::string cut[] = {
      good + "Cut=20,3",
      good + "[Refr",
      good + "Half",
      std::string("[Relief]\r\nMine=20,30,4,1,60,70,80,20\r\nBad=\xff\xfe\x01\x02,,,\r\nHuge=") +
          std::string(3000, '9') + "\r\n",
  };
  for (const std::string& text : cut) {
    file.Write(text);
    // Installing after the damage matters because new keys are written to a file whose last line
    // may have no line break.
    InstallBuiltinPresets(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF);
    std::vector<std::string> names = Listed(IDS_PRESETS_RELIEF);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "Mine") << text.substr(0, 60);
    EXPECT_EQ(file.Value("Relief", "Mine"), "20,30,4,1,60,70,80,20");
    for (const std::string& name : names) {
      char value[kPresetTextCapacity];
      ReadPresetValue(IDS_PRESETS_RELIEF, name.c_str(), value, sizeof value);
      FilterParams p = Zeroed();
      ParsePresetValues(Kind(0), value, &p);
      // Clamping settings that are already in range changes nothing, so an equal copy proves that
      // parsing left no value out of range.
      FilterParams clamped = p;
      ClampFilterParams(&clamped);
      EXPECT_EQ(std::memcmp(&p, &clamped, sizeof p), 0) << name;
    }
  }
  // Random bytes with section headers sprinkled in.
  std::mt19937 random(77);
  // Each of the 600 pieces is a Relief header, an equals sign or a line feed with a chance of 1 in
  // 41 each, and otherwise a random byte. That gives about 15 headers per text, enough for garbage
  // to land inside the section.
  for (int round = 0; round < 40; ++round) {
    std::string text;
    for (int i = 0; i < 600; ++i) {
      const int r = std::uniform_int_distribution<int>(0, 40)(random);
      text += r == 0   ? std::string("\r\n[Relief]\r\n")
              : r == 1 ? std::string("=")
              : r == 2 ? std::string("\n")
                       : std::string(1, static_cast<char>(random()));
    }
    // The native file is set from a C string, so a zero byte would cut the text there and leave
    // most of it untested.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    file.Write(text);
    InstallBuiltinPresets(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF);
    const std::vector<std::string> names = Listed(IDS_PRESETS_RELIEF);
    for (const std::string& name : names) {
      // A listed name must fit a name buffer together with its terminator.
      EXPECT_LT(name.size(), static_cast<size_t>(kPresetNameCapacity));
      char value[kPresetTextCapacity];
      ReadPresetValue(IDS_PRESETS_RELIEF, name.c_str(), value, sizeof value);
      FilterParams p = Zeroed();
      ParsePresetValues(Kind(0), value, &p);
      EXPECT_GE(p.reliefWidth, 3);
      EXPECT_LE(p.reliefWidth, 100);
    }
    // Whatever the garbage was, the install must still have stored a readable built-in.
    EXPECT_EQ(file.Value("Relief", "Soft Bevel"), "24,40,5,1,50,20,135,45");
  }
}

TEST_F(Presets, WithoutAPresetsFileNothingIsWritten) {
  // Overrides the path that the fixture's file set, leaving the module with none; the file's
  // destructor clears the override afterwards.
  SetPresetsIniPathForTest("");
  InstallBuiltinPresets(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF);
  EXPECT_EQ(Listed(IDS_PRESETS_RELIEF), std::vector<std::string>{"<no names>"});
  EXPECT_EQ(WritePreset(IDS_PRESETS_RELIEF, "Mine", "1"), 0);
  EXPECT_EQ(RemovePreset(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF, "Mine"), kPresetKept);
  // Looks at the fixture's own path, to show that nothing fell back to the file set before.
  EXPECT_FALSE(file.Exists());
}

}  // namespace
