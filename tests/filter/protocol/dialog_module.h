// The module's start-up for a whole test program of the Windows tree: its resources are the
// program's, its control classes registered, and help goes to the test's function, never to
// WinHelp.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "controls/dialog_utils.h"
#include "controls/module_controls.h"
#include "display/image_view.h"
#include "filter/dialogs/dialog_procs_win.h"
#include "filter/protocol/settings_seam.h"
#include "services/install_paths.h"
#include "services/module_instance.h"
#include "services/module_services.h"

namespace fake_host {

inline BOOL WINAPI IgnoreHelp(HWND, LPCSTR, UINT, ULONG_PTR) { return TRUE; }

class DialogModule : public ::testing::Environment {
 public:
  explicit DialogModule(WinHelpFunction help = IgnoreHelp) : help_(help) {}
  void SetUp() override {
    SetEnvironmentVariableA("RELIEVO_UNATTENDED", "1");
    g_ModuleInstance = g_ClassInstance = GetModuleHandleA(nullptr);
    InitInstallPaths();
    started_ = InitModuleServices(kModuleControls) != 0;
    viewClass_ = RegisterPreviewClass(static_cast<HINSTANCE>(g_ClassInstance)) != 0;
    SetWinHelpFunction(help_);
    SetSettingsDialogRunner(RunSettingsDialogBox);  // as the module's application object does
  }
  void TearDown() override {
    SetSettingsDialogRunner(nullptr);
    if (viewClass_) UnregisterPreviewClass(static_cast<HINSTANCE>(g_ClassInstance));
    if (started_) ExitModuleServices();
  }

 private:
  WinHelpFunction help_;
  bool started_ = false;
  bool viewClass_ = false;
};

}  // namespace fake_host
