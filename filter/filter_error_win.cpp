#include <windows.h>

#include "filter/dialog_procs_win.h"
#include "filter/filter_error.h"
#include "resources/filter_ids.h"

// The dialog font comes with the controls kit; until it exists the template's font stands.
#if __has_include("controls/dialog_font.h")
#include "controls/dialog_font.h"
#define RELIEVO_HAVE_DIALOG_FONT 1
#endif

ModuleHandle FilterResourceModule() {
  // The module that contains this code: relievo.dll, or a test program linking the resources.
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&FilterResourceModule), &module);
  return module;
}

void RunFilterErrorDialog(int32_t textId, const char* text) {
  DialogBoxParamA(FilterResourceModule(), MAKEINTRESOURCEA(IDD_FILTER_ERROR), GetFocus(),
                  FilterErrorDlgProc, reinterpret_cast<LPARAM>(text));
}

INT_PTR CALLBACK FilterErrorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
#if defined(RELIEVO_HAVE_DIALOG_FONT)
      ApplyDialogFont(dialog, nullptr, 0);
#endif
      SendDlgItemMessageA(dialog, IDC_ERROR_TEXT, WM_SETTEXT, 0, lParam);
      return TRUE;
    case WM_CLOSE:
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}
