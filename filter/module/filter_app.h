// The module's application object, the one place that knows every room: its start-up locates
// the install directory, starts the module services with the controls' classes and drawing kit,
// and hands the settings dialogs down to the protocol; its shut-down undoes it.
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
