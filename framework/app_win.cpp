/*
 * Keeps a pointer to the first application object constructed and carries it through module load
 * and unload. Attach runs its two initialisers, and g_running lets detach call ExitInstance only
 * when they succeeded.
 */
#include "framework/app.h"

namespace {
CWinApp* g_app = nullptr;
bool g_running = false;
}  // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName), m_hInstance(nullptr) {
  if (!g_app) g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::OnIdle(LONG count) { return FALSE; }
int CWinApp::Run() { return 0; }

CWinApp* GetModuleApp() { return g_app; }

BOOL AttachModuleApp(HINSTANCE instance) {
  // A module with no application object still loads.
  if (!g_app) return TRUE;
  if (g_running) return TRUE;
  g_app->m_hInstance = instance;
  if (!g_app->InitApplication() || !g_app->InitInstance()) return FALSE;
  g_running = true;
  return TRUE;
}

void DetachModuleApp() {
  if (!g_app || !g_running) return;
  g_running = false;
  g_app->ExitInstance();
}
