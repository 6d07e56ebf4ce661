// TO BE REPLACED by the settings dialogs: stand-in dialog procedures for templates 4000,
// 4001 and 4002 that only end with OK or Cancel, so that the parameters call runs end to
// end until the real dialogs land. Delete this file when they do.
#include <windows.h>

#include "filter/dialog_procs_win.h"

namespace {

INT_PTR StandInSettingsDialog(HWND dialog, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK ReliefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return StandInSettingsDialog(dialog, message, wParam);
}

INT_PTR CALLBACK RefractionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return StandInSettingsDialog(dialog, message, wParam);
}

INT_PTR CALLBACK FlowSmearDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return StandInSettingsDialog(dialog, message, wParam);
}
