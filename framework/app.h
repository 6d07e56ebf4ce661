// The application object of the module: exactly one static instance of a class derived from
// CWinApp. Loading the module constructs it and then runs InitInstance; unloading runs
// ExitInstance and then its destructor.
#pragma once

#include <windows.h>

class CWinApp {
 public:
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Non-zero when the module may stay loaded.
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual BOOL InitApplication();
  virtual BOOL OnIdle(LONG count);
  virtual int Run();

  const char* m_pszAppName;
  HINSTANCE m_hInstance;
};

// The one application object, or null.
CWinApp* GetModuleApp();

// Called by the module's DllMain. Attach records the instance and runs InitInstance;
// a failed InitInstance leaves nothing to undo, and Detach then does nothing. Detach runs
// ExitInstance once after a successful attach.
BOOL AttachModuleApp(HINSTANCE instance);
void DetachModuleApp();
