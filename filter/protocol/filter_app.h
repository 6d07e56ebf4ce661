// The module's application object: its start-up locates the install directory and starts
// the module services, its shut-down stops them.
#pragma once

#include "display/image_view.h"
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
