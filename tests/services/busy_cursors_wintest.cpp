/*
 * Checks that the busy cursors load and release in both modes, the animated frames and the single
 * system cursor, as an INI switch selects. Each half of the test writes a fresh installation, then
 * loads, counts and releases; the fixture points the install lookup at its own registry key for
 * the test and resets it afterwards.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "services/install_layout.h"
#include "services/install_paths.h"
#include "services/install_paths_testing.h"
#include "services/module_instance.h"
#include "services/ui_resources.h"
#include "services_bed.h"

namespace {

class BusyCursorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseServiceTexts();
    g_ModuleInstance = ::GetModuleHandleA(nullptr);
    SetInstallRegistryKeyForTest(InstallBed::kKeyPath, InstallBed::kValueName);
  }
  void TearDown() override {
    ResetInstallPathsForTest();
    SetInstallRegistryKeyForTest(nullptr, nullptr);
  }
  void Install(const char* animated) {
    // A located installation is kept, so without this reset the second half would still see the
    // first half's setting.
    ResetInstallPathsForTest();
    bed.Clear();
    // Any length the install accepts: the working folder of a checkout may be long.
    const std::string directory = InstallBed::BaseDirectory();
    bed.SetDirectory(directory);
    bed.WriteIni(directory + RELIEVO_INI_NAME, RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_BUSY_CURSOR_KEY, animated);
  }
  InstallBed bed;
  BoxRecorder boxes;
};

TEST_F(BusyCursorsTest, BothPathsLoadTheirCursors) {
  Install("1");
  LoadBusyCursors();
  EXPECT_EQ(BusyCursorsAnimated(), 1);
  EXPECT_EQ(CountLoadedBusyCursors(), 10);  // the ten frame resources exist
  ReleaseBusyCursors();
  EXPECT_EQ(CountLoadedBusyCursors(), 0);

  Install("0");
  LoadBusyCursors();
  EXPECT_EQ(BusyCursorsAnimated(), 0);
  EXPECT_EQ(CountLoadedBusyCursors(), 1);  // the system's wait cursor
  ReleaseBusyCursors();
  // The count tells only how many cursors loaded; this loads each id by itself.
  for (int id = 20512; id <= 20521; ++id) {
    EXPECT_NE(::LoadCursorA(g_ModuleInstance, MAKEINTRESOURCEA(id)), nullptr) << id;
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
