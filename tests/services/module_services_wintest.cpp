#include <gtest/gtest.h>

#include <windows.h>

#include "controls/dialog_utils.h"
#include "controls/drawing_kit.h"
#include "controls/module_controls.h"
#include "services/install_paths.h"
#include "services/install_paths_testing.h"
#include "services/mem_handle.h"
#include "services/module_services.h"
#include "services/module_services_testing.h"
#include "services/string_ring.h"
#include "services/ui_resources.h"
#include "services_bed.h"

namespace {
// Must keep up with the start-up steps: the failure test injects at indexes 0 to 9, so a step
// after those would go untested.
constexpr int kStartupSteps = 10;

// Not the opposite of AllControlClassesRegistered: with some classes left over, both this returns
// true and the other false. Clean-up checks need this one, as a single leftover makes it true.
bool AnyControlClassRegistered() {
  for (int i = 0; i < kControlClassCount; ++i) {
    WNDCLASSA info;
    // The lookup serves only as a test of existence; the filled-in class data is not used.
    if (GetClassInfoA(g_ClassInstance, kControlClassTable[i].className, &info)) return true;
  }
  return false;
}

bool AllControlClassesRegistered() {
  for (int i = 0; i < kControlClassCount; ++i) {
    WNDCLASSA info;
    if (!GetClassInfoA(g_ClassInstance, kControlClassTable[i].className, &info)) return false;
  }
  return true;
}

class ModuleServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseServiceTexts();
    // With a count above 0, InitModuleServices would just add a user and the test would see none
    // of the start-up work.
    ASSERT_EQ(GetModuleServicesUseCount(), 0);
  }
  void TearDown() override {
    // The injected failure is cleared first, then open starts are closed one by one, so a test
    // stopped by a failed ASSERT leaves no classes registered for the next.
    SetServiceStepFailureForTest(-1);
    while (GetModuleServicesUseCount() > 0) ExitModuleServices();
  }
  // Answers message boxes in code, so an error box cannot halt the run, and keeps them so a test
  // can expect none.
  BoxRecorder boxes;
};

TEST_F(ModuleServicesTest, StartsTheSharedStateOnceAndStopsItAtTheLastExit) {
  ASSERT_EQ(InitModuleServices(kModuleControls), 1);
  EXPECT_EQ(GetHandleTableUseCount(), 1);
  EXPECT_EQ(GetBitmapCacheUseCount(), 1);
  EXPECT_NE(GetModuleBitmapCache(), 0u);
  EXPECT_TRUE(AllControlClassesRegistered());
  ASSERT_EQ(InitModuleServices(kModuleControls), 1);
  EXPECT_EQ(GetModuleServicesUseCount(), 2);
  EXPECT_EQ(GetHandleTableUseCount(), 1);
  ExitModuleServices();
  EXPECT_TRUE(AllControlClassesRegistered());  // one user left
  EXPECT_EQ(GetHandleTableUseCount(), 1);
  ExitModuleServices();
  EXPECT_FALSE(AnyControlClassRegistered());
  EXPECT_EQ(GetHandleTableUseCount(), 0);
  EXPECT_EQ(GetBitmapCacheUseCount(), 0);
  EXPECT_EQ(GetModuleBitmapCache(), 0u);
  ExitModuleServices();  // unpaired: the count stays at 0
  EXPECT_EQ(GetModuleServicesUseCount(), 0);
  ASSERT_EQ(InitModuleServices(kModuleControls), 1);  // and the next start does its work again
  EXPECT_TRUE(AllControlClassesRegistered());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ModuleServicesTest, AFailedStepLeavesNothingBehindAndALaterStartWorks) {
  for (int step = 0; step < kStartupSteps; ++step) {
    SCOPED_TRACE(step);
    SetServiceStepFailureForTest(step);
    EXPECT_EQ(InitModuleServices(kModuleControls), 0);
    EXPECT_EQ(GetModuleServicesUseCount(), 0);
    EXPECT_FALSE(AnyControlClassRegistered());
    EXPECT_EQ(GetHandleTableUseCount(), 0);
    EXPECT_EQ(GetBitmapCacheUseCount(), 0);
    SetServiceStepFailureForTest(-1);
    ASSERT_EQ(InitModuleServices(kModuleControls), 1);  // not "class already exists"
    EXPECT_TRUE(AllControlClassesRegistered());
    ExitModuleServices();
  }
}

TEST_F(ModuleServicesTest, AClassThatCannotRegisterUndoesTheOnesBeforeIt) {
  if (kControlClassCount < 2) GTEST_SKIP() << "fewer than two control classes";
  // The direction view's registration succeeds when its own class is there already (its window
  // procedure is the one); registering the class before it by hand makes start-up fail there.
  const int failing = kControlClassCount - 2;
  const ControlClassEntry& entry = kControlClassTable[failing];
  ASSERT_NE(entry.registerClass(g_ClassInstance), 0);
  EXPECT_EQ(RegisterControlClasses(kControlClassTable, kControlClassCount), 0);
  for (int i = 0; i < failing; ++i) {
    WNDCLASSA info;
    EXPECT_FALSE(GetClassInfoA(g_ClassInstance, kControlClassTable[i].className, &info)) << i;
  }
  entry.unregisterClass(g_ClassInstance);
  EXPECT_EQ(RegisterControlClasses(kControlClassTable, kControlClassCount), 1);
  const ControlClassEntry& last = kControlClassTable[kControlClassCount - 1];
  EXPECT_NE(last.registerClass(g_ClassInstance), 0);  // already there, with its own procedure
  UnregisterControlClasses(kControlClassTable, kControlClassCount);
  EXPECT_FALSE(AnyControlClassRegistered());
}

TEST_F(ModuleServicesTest, CheckMarksComeFromTheModulesBitmaps) {
  EXPECT_EQ(CreateCheckMarkBitmaps(), 1);
  DisposeCheckMarkBitmaps();
  DisposeCheckMarkBitmaps();  // unpaired: nothing to delete
  // The instance is a global that later tests load from, so it is put back after the failing call.
  ModuleHandle saved = g_ModuleInstance;
  g_ModuleInstance = GetModuleHandleA("kernel32.dll");  // a module without them
  EXPECT_EQ(CreateCheckMarkBitmaps(), 0);
  g_ModuleInstance = saved;
}

TEST_F(ModuleServicesTest, UserLanguageDefaultsToEnglishWithoutAFontSearch) {
  EXPECT_EQ(DetectUserLanguage(), 1);
  // The detected language depends on the machine, so the empty font face is checked only where it
  // is English.
  if (GetDetectedUserLanguage() == kLanguageEnglish) {
    EXPECT_STREQ(GetLanguageFontFace(), "");
  }
}

TEST(ServiceResources, TheLinkedStringTableHoldsTheTextsOfTheRcFile) {
  UseServiceTexts();
  auto texts = ServiceTexts();
  // Guards the loop below, which would pass without checking a thing if the .rc file were read as
  // empty.
  ASSERT_GT(texts.size(), 50u);
  for (const auto& [id, text] : texts) EXPECT_STREQ(LoadStr(id), text.c_str()) << id;
}

TEST(ServiceResources, ThreeDLookOnThisDisplay) {
  // Xvfb gives a true-colour display, so the INI file decides; the colour rule itself is
  // covered with injected counts.
  SetInstallRegistryKeyForTest(InstallBed::kKeyPath, InstallBed::kValueName);
  InstallBed bed;
  // Yields a path of exactly 100 characters ending in a backslash, so the file name can be
  // appended directly.
  std::string directory = bed.Directory(100);
  bed.SetDirectory(directory);
  bed.WriteIni(directory + "relievo.ini", "Display", "ThreeDLook", "0");
  // The display has enough colours, so the 0 below can be put down to the INI value.
  EXPECT_GE(GetDisplayColorCount(), 16u);
  EXPECT_EQ(UseThreeDLook(), 0);
  SetInstallRegistryKeyForTest(nullptr, nullptr);
}
}  // namespace
