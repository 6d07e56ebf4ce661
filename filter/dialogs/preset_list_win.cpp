// The preset list of a settings dialog and its two small dialogs: naming a preset to save
// and confirming a deletion.
#include <windows.h>

#include <cstring>

#include "controls/dialog_utils.h"
#include "controls/drawing_kit.h"
#include "filter/dialogs/presets.h"
#include "filter/dialogs/settings_dialogs_win.h"
#include "filter/protocol/filter_error.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "resources/dialogs_ids.h"
#include "resources/filter_ids.h"
#include "services/module_instance.h"

namespace {

constexpr int kConfirmFormatCapacity = 80;  // 79 characters

HWND PresetList(HWND dialog, const SettingsDialog* s) { return GetDlgItem(dialog, s->kind->presetList); }

// Has the shape of the add callback of ForEachListedPreset and ForEachMissingBuiltinPreset; the
// window handle travels through their user pointer.
void AddToList(const char* name, void* list) {
  SendMessageA(static_cast<HWND>(list), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

// Only finds the entry; the caller selects it. A string that cannot be loaded gives -1, the same
// as a name that is not in the list.
int SelectReservedName(HWND list, uint32_t stringId) {
  char name[kPresetNameCapacity];
  LoadResourceString(g_ModuleInstance, stringId, name, sizeof name);
  return name[0] ? FindListText(list, name) : -1;
}

// Both small dialogs give help from the settings dialogs' help file.
INT_PTR SmallDialogHelp(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, uint32_t templateId) {
  char helpPath[kHelpPathCapacity];
  BuildHelpPath(helpPath);
  // The two messages carry different things: WM_HELP has a HELPINFO in lParam, WM_CONTEXTMENU the
  // clicked window in wParam and the screen position in lParam.
  if (message == WM_HELP)
    return ShowDialogItemHelp(g_ModuleInstance, helpPath, dialog, reinterpret_cast<const HELPINFO*>(lParam),
                              templateId);
  return ShowContextMenuHelp(g_ModuleInstance, helpPath, reinterpret_cast<HWND>(wParam), lParam, templateId);
}

}  // namespace

// Starting at -1 searches the whole list. The match covers the full text but ignores case, so
// "soft" finds "Soft".
int FindListText(HWND list, const char* text) {
  const LRESULT i = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  return i == CB_ERR ? -1 : static_cast<int>(i);
}

// A missing text selects entry 0 but still returns -1, so the caller can tell the two apart.
// CB_SETCURSEL sends no selection notification, so nothing is loaded by this alone.
int SelectListText(HWND list, const char* text) {
  const int i = FindListText(list, text);
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i >= 0 ? i : 0), 0);
  return i;
}

// buffer must hold kPresetNameCapacity characters. It is emptied first, so every -1 leaves an
// empty text.
int GetListSelectionText(HWND list, char* buffer) {
  buffer[0] = 0;
  const LRESULT i = SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return -1;
  const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
  // CB_GETLBTEXTLEN leaves out the closing zero, so a length equal to the capacity is already one
  // too many for the buffer.
  if (length == CB_ERR || length >= kPresetNameCapacity) return -1;
  if (SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer)) == CB_ERR) {
    buffer[0] = 0;
    return -1;
  }
  return static_cast<int>(i);
}

INT_PTR RunDialog(uint32_t templateId, DLGPROC procedure, HWND parent, LPARAM parameter) {
  // 2 is also what PresetNameDlgProc gives for Cancel. Callers compare with the one result that
  // means yes, so this and a dialog that fails to open both count as a refusal.
  if (!procedure) return 2;
  return DialogBoxParamA(g_ModuleInstance, MAKEINTRESOURCEA(templateId), parent, procedure, parameter);
}

// Fills the list and picks the last-used entry, else the default one, else entry 0. It only
// selects: the values reach the controls through LoadSelectedPreset.
int ListPresets(HWND dialog, SettingsDialog* s) {
  HWND list = PresetList(dialog, s);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  if (!ForEachListedPreset(s->kind->sectionString, AddToList, list)) s->presetsKept = false;
  // As the notice says: the built-ins beside whatever the file gave, as if installed.
  if (!s->presetsKept) {
    ForEachMissingBuiltinPreset(s->kind->sectionString, s->kind->firstBuiltin, AddToList, list);
    // The notice appears once for all dialogs, however often a list is filled without a presets
    // file.
    if (TakePresetsNotKeptNotice()) ShowFilterError(IDS_PRESETS_NOT_KEPT);
  }
  int i = SelectReservedName(list, IDS_PRESET_LAST_USED);
  if (i < 0) i = SelectReservedName(list, IDS_PRESET_DEFAULT);
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i >= 0 ? i : 0), 0);
  return 1;
}

// Reads the controls into s->work first, so the text holds what the dialog shows now; s->work
// stays changed afterwards.
int FormatPreset(HWND dialog, SettingsDialog* s, char* text, int capacity) {
  ReadControls(dialog, *s->kind, &s->work);
  return FormatPresetValues(*s->kind, s->work, text, capacity);
}

// The controls are set from s->work, not from the text, so they show the numbers after
// ClampFilterParams.
void ParsePreset(HWND dialog, SettingsDialog* s, const char* text) {
  ParsePresetValues(*s->kind, text, &s->work);
  SetControls(dialog, *s->kind, s->work);
}

// The file's value wins over a built-in of the same name. When neither has one, the parameters and
// controls stay as they were and the result is still 1.
int LoadSelectedPreset(HWND dialog, SettingsDialog* s) {
  char name[kPresetNameCapacity];
  char value[kPresetTextCapacity];
  if (GetListSelectionText(PresetList(dialog, s), name) < 0) return 1;
  // Without a presets file the built-ins still load.
  if (ReadPresetValue(s->kind->sectionString, name, value, sizeof value) > 0 ||
      (!s->presetsKept && ReadBuiltinPresetValue(s->kind->firstBuiltin, name, value, sizeof value) > 0))
    ParsePreset(dialog, s, value);
  return 1;
}

int SavePreset(HWND dialog, SettingsDialog* s) {
  HWND list = PresetList(dialog, s);
  char name[kPresetNameCapacity];
  GetListSelectionText(list, name);
  // name goes both ways: it offers the selected preset's name and comes back holding the accepted
  // one. On Cancel nothing has been formatted or written.
  if (RunDialog(IDD_PRESET_NAME, PresetNameDlgProc, dialog, reinterpret_cast<LPARAM>(name)) != 1) return 0;
  char text[kPresetTextCapacity];
  if (!FormatPreset(dialog, s, text, sizeof text) || !WritePreset(s->kind->sectionString, name, text)) {
    SoundMessageBeep(MB_ICONEXCLAMATION);  // the file would not take it: the list stays as the file is
    return 0;
  }
  // Saving over a listed name must not add it twice. The entry is then looked up by its text and
  // its index read back, because a sorted list may put it anywhere.
  if (FindListText(list, name) < 0) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  SelectListText(list, name);
  s->work.presetIndex = static_cast<int32_t>(SendMessageA(list, CB_GETCURSEL, 0, 0));
  return 1;
}

int DeletePreset(HWND dialog, SettingsDialog* s) {
  HWND list = PresetList(dialog, s);
  char name[kPresetNameCapacity];
  const int i = GetListSelectionText(list, name);
  if (i < 0) return 0;
  // The first built-in is refused before the question is asked, since RemovePreset would keep it
  // anyway. Other built-ins can be removed.
  if (FindBuiltinPreset(s->kind->firstBuiltin, name) == 0) {
    ShowFilterError(IDS_PRESET_DEFAULT_KEPT);
    return 0;
  }
  if (RunDialog(IDD_CONFIRM_DELETE, ConfirmDeleteDlgProc, dialog, reinterpret_cast<LPARAM>(name)) != IDYES) return 0;
  // The list entry goes only after the file has changed, so a failed write leaves both as they
  // were.
  if (RemovePreset(s->kind->sectionString, s->kind->firstBuiltin, name) == kPresetKept) return 0;
  SendMessageA(list, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
  // The entry before the deleted one is selected: deleting 3 selects 2, deleting 0 selects the new
  // 0. Its values are not loaded here.
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i > 0 ? i - 1 : 0), 0);
  return 1;
}

// lParam is the caller's buffer of kPresetNameCapacity characters, kept in DWLP_USER until OK. It
// is written only when the name is accepted; the dialog ends with 1 then and with 2 on Cancel.
INT_PTR CALLBACK PresetNameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      ApplyDialogFont(dialog, g_ClassInstance, 1);
      SendDlgItemMessageA(dialog, IDC_PRESET_NAME_EDIT, EM_LIMITTEXT, kPresetNameCapacity - 1, 0);
      SetDlgItemTextA(dialog, IDC_PRESET_NAME_EDIT, reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        char typed[kPresetNameCapacity];
        char name[kPresetNameCapacity];
        GetDlgItemTextA(dialog, IDC_PRESET_NAME_EDIT, typed, sizeof typed);
        // An empty name, or one the presets file cannot hold as a key, keeps the dialog open.
        if (!MakePresetName(typed, name)) {
          // Stays empty when PresetNameProblem has no message, as for an empty name; setting it
          // anyway clears the reason shown for an earlier attempt.
          char why[kFilterErrorTextSize] = "";
          if (const uint32_t problem = PresetNameProblem(typed))
            LoadResourceString(g_ModuleInstance, problem, why, sizeof why);
          SetDlgItemTextA(dialog, IDC_PRESET_NAME_PROBLEM, why);
          SoundMessageBeep(MB_ICONEXCLAMATION);
          SetFocus(GetDlgItem(dialog, IDC_PRESET_NAME_EDIT));
          return TRUE;
        }
        std::memcpy(reinterpret_cast<char*>(GetWindowLongPtrA(dialog, DWLP_USER)), name, sizeof name);
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 2);
        return TRUE;
      }
      return FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU: return SmallDialogHelp(dialog, message, wParam, lParam, IDD_PRESET_NAME);
    default: return FALSE;
  }
}

INT_PTR CALLBACK ConfirmDeleteDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      ApplyDialogFont(dialog, g_ClassInstance, 1);
      // The item's own text is the question, with %s where the name goes.
      char format[kConfirmFormatCapacity];
      // Large enough for the whole format and the longest accepted name together, so the unbounded
      // copies below fit.
      char text[kConfirmFormatCapacity + kPresetNameCapacity];
      GetDlgItemTextA(dialog, IDC_CONFIRM_DELETE_TEXT, format, sizeof format);
      const char* name = reinterpret_cast<const char*>(lParam);
      const char* at = std::strstr(format, "%s");
      if (at && name && std::strlen(name) < static_cast<size_t>(kPresetNameCapacity)) {
        const size_t head = static_cast<size_t>(at - format);
        // The name is spliced in by copying, not by a formatting call, so a percent sign in it
        // stays plain text. Without a %s the dialog keeps the item's text as it is.
        std::memcpy(text, format, head);
        std::strcpy(text + head, name);
        std::strcat(text, at + 2);
        SetDlgItemTextA(dialog, IDC_CONFIRM_DELETE_TEXT, text);
      }
      // Enter answers what has the focus: the default button.
      SetFocus(GetDlgItem(dialog, IDYES));
      // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
      // focus to its own choice.
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDYES: EndDialog(dialog, IDYES); return TRUE;
        case IDCANCEL:
        case IDNO: EndDialog(dialog, IDNO); return TRUE;
        default: return FALSE;
      }
    case WM_CLOSE: EndDialog(dialog, IDNO); return TRUE;
    case WM_HELP:
    case WM_CONTEXTMENU: return SmallDialogHelp(dialog, message, wParam, lParam, IDD_CONFIRM_DELETE);
    default: return FALSE;
  }
}
