// The module's application object: its start-up locates the install directory and starts
// the module services, its shut-down stops them.
#pragma once

#include "framework/app.h"

class CFilterApp : public CWinApp {
 public:
  CFilterApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL InitApplication() override;
  BOOL OnIdle(LONG count) override;
  int Run() override;
};

// The image-view control's class, registered after the services have started.
int RegisterPreviewClass(HINSTANCE instance);
void UnregisterPreviewClass(HINSTANCE instance);
