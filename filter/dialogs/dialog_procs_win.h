// Dialog procedures of the filter's modal dialogs.
#pragma once

#include <windows.h>

#include "filter/exchange/host_record.h"
#include "filter/protocol/filter_error_win.h"

// Settings dialogs 4001, 4000 and 4002: the creation parameter is the HostFilterRecord.
INT_PTR CALLBACK ReliefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RefractionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FlowSmearDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the settings dialog of kind modally, as the protocol's settings seam describes; the
// module's application object hands it to the protocol at start-up.
int32_t RunSettingsDialogBox(HostFilterRecord* record, int32_t kind);
