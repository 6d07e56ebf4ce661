/*
 * Shows an error text in a modal dialog: the text pointer travels as the creation parameter to the
 * dialog procedure, which puts it into the text item and ends the box on OK or Cancel.
 */
#include <windows.h>

#include "controls/drawing_kit.h"
#include "filter/protocol/filter_error.h"
#include "filter/protocol/filter_error_win.h"
#include "resources/filter_ids.h"
#include "services/module_instance.h"

ModuleHandle FilterResourceModule() {
  if (g_ModuleInstance) return g_ModuleInstance;
  // Before the application's start-up: the module that contains this code (a test program
  // that links the module's code and resources).
  HMODULE module = nullptr;
  // This function's own address identifies the module. The reference count stays unchanged, so the
  // handle must not be released with FreeLibrary.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&FilterResourceModule), &module);
  return module;
}

void RunFilterErrorDialog(int32_t textId, const char* text) {
  // The call returns only after the box has closed, so text may live in the caller's stack buffer.
  DialogBoxParamA(FilterResourceModule(), MAKEINTRESOURCEA(IDD_FILTER_ERROR), GetFocus(), FilterErrorDlgProc,
                  reinterpret_cast<LPARAM>(text));
}

INT_PTR CALLBACK FilterErrorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ApplyDialogFont(dialog, g_ClassInstance, 1);
      SendDlgItemMessageA(dialog, IDC_ERROR_TEXT, WM_SETTEXT, 0, lParam);
      return TRUE;
    // Closing the window takes the OK path, which leaves EndDialog in one place.
    case WM_CLOSE: SendMessageA(dialog, WM_COMMAND, IDOK, 0); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}
