#include "filter/module/filter_app.h"

#include "controls/module_controls.h"
#include "filter/dialogs/dialog_procs_win.h"
#include "filter/protocol/settings_seam.h"
#include "services/install_paths.h"
#include "services/module_instance.h"
#include "services/module_services.h"

// Start-up runs at load, from DllMain: a host that cannot use the module learns it from
// LoadLibrary, and every entry point finds the services running.
CFilterApp::CFilterApp() : CWinApp(nullptr) {}

BOOL CFilterApp::InitInstance() {
  g_ModuleInstance = m_hInstance;
  g_ClassInstance = m_hInstance;
  if (!InitInstallPaths() || !InitModuleServices(kModuleControls)) return FALSE;
  if (!RegisterPreviewClass(static_cast<HINSTANCE>(g_ClassInstance))) {
    ExitModuleServices();  // a failed start-up leaves nothing behind
    return FALSE;
  }
  SetSettingsDialogRunner(RunSettingsDialogBox);
  return CWinApp::InitInstance();
}

int CFilterApp::ExitInstance() {
  SetSettingsDialogRunner(nullptr);
  UnregisterPreviewClass(static_cast<HINSTANCE>(g_ClassInstance));
  ExitModuleServices();
  return CWinApp::ExitInstance();
}

BOOL CFilterApp::InitApplication() { return TRUE; }
BOOL CFilterApp::OnIdle(LONG count) { return FALSE; }
int CFilterApp::Run() { return 0; }

CFilterApp g_FilterApp;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: DisableThreadLibraryCalls(instance); return AttachModuleApp(instance);
    case DLL_PROCESS_DETACH: DetachModuleApp(); break;
    default: break;
  }
  return TRUE;
}
