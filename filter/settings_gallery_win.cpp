/*
 * Opens a dialog without a modal loop, lets it paint, copies its client area from the screen and
 * destroys it. RenderSettingsDialogPicture runs these steps in order. The three settings dialogs
 * get a host record wrapped around default settings, the other two a name buffer. All of this
 * lives on its stack, so the dialog must be gone before it returns.
 */
#include "filter/settings_gallery_win.h"

#include <windows.h>

#include <cstring>

#include "filter/dialog_procs_win.h"
#include "filter/presets.h"
#include "filter/settings_dialogs_win.h"
#include "framework/handle.h"
#include "framework/offscreen_dib.h"
#include "platform/string_table.h"
#include "resources/dialogs_ids.h"
#include "resources/filter_ids.h"
#include "services/module_instance.h"

namespace {

struct PictureDialog {
  const char* name;
  uint32_t templateId;
  DLGPROC procedure;
};
// The order is the public index, and the first three entries must match the filter kinds, since
// their index is also passed on as the kind.
const PictureDialog kDialogs[kSettingsPictureCount] = {
    {"relief", IDD_RELIEF, ReliefDlgProc},
    {"refraction", IDD_REFRACTION, RefractionDlgProc},
    {"flow-smear", IDD_FLOW_SMEAR, FlowSmearDlgProc},
    {"preset-name", IDD_PRESET_NAME, PresetNameDlgProc},
    {"delete-preset", IDD_CONFIRM_DELETE, ConfirmDeleteDlgProc},
};

// The first built-in preset of kind, as a host's stored settings.
void DefaultSettings(int32_t kind, FilterParams* params) {
  std::memset(params, 0, sizeof *params);
  params->stampA = kFilterParamsStampA;
  params->stampB = kFilterParamsStampB;
  params->callCount = 2;  // show these, not the user's last-used preset
  params->filterKind = kind;
  const SettingsDialogKind& k = *SettingsDialogKindOf(kind);
  char text[kPresetTextCapacity];
  LoadResourceString(g_ModuleInstance, k.firstBuiltin, text, sizeof text);
  // The values start after the last '=', so "a=b=7" hands "7" to the parser; a text without one
  // hands over an empty string.
  const char* values = std::strrchr(text, '=');
  ParsePresetValues(k, values ? values + 1 : "", params);
}

// Dispatches this thread's messages while it waits, because a plain Sleep would keep the dialog
// from painting. The unsigned tick difference stays right when the counter wraps.
void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(10);
  } while (GetTickCount() - start < ms);
}

// Lets the screen show the dialog, then has it and its controls paint themselves again.
void Settle(HWND dialog) {
  PumpFor(300);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpFor(100);
  // GDI may batch drawing calls; flushing carries them out before the screen is read.
  GdiFlush();
}

// The client area: the frame and caption are the window manager's.
bool CopyFromScreen(HWND dialog, GalleryPicture& picture) {
  RECT r;
  GetClientRect(dialog, &r);
  // The rectangle is mapped as two points from client to screen coordinates, which the copy needs
  // as its source position.
  MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&r), 2);
  picture.width = r.right - r.left;
  picture.height = r.bottom - r.top;
  if (picture.width <= 0 || picture.height <= 0) return false;
  OffscreenDib sheet(picture.width, picture.height);
  if (!sheet.Ok()) return false;
  WindowDC screen(nullptr);
  // A blinking caret would make the picture depend on the moment it is taken.
  HideCaret(nullptr);
  const BOOL copied = BitBlt(sheet.Dc(), 0, 0, picture.width, picture.height, screen, r.left, r.top, SRCCOPY);
  // Hiding the caret is cumulative, so it is undone here, before the result of the copy can end
  // the function.
  ShowCaret(nullptr);
  if (!copied) return false;
  picture.rgb = sheet.RgbPixels();
  return true;
}

}  // namespace

const char* SettingsPictureName(int32_t index) {
  return index >= 0 && index < kSettingsPictureCount ? kDialogs[index].name : nullptr;
}

bool RenderSettingsDialogPicture(int32_t index, GalleryPicture& picture) {
  // The name lookup doubles as the range check for index.
  if (!SettingsPictureName(index)) return false;
  const PictureDialog& d = kDialogs[index];
  FilterParams params;
  ParamsMaster master = {&params, kParamsHandleConvention};
  HostFilterRecord record;
  std::memset(&record, 0, sizeof record);
  record.paramsHandle = &master;
  char name[kPresetNameCapacity] = "My preset";
  LPARAM parameter = reinterpret_cast<LPARAM>(name);
  if (index < 3) {
    DefaultSettings(index, &params);
    parameter = reinterpret_cast<LPARAM>(&record);
  }
  HWND dialog = CreateDialogParamA(g_ModuleInstance, MAKEINTRESOURCEA(d.templateId), nullptr, d.procedure, parameter);
  if (!dialog) return false;
  // The copy reads the screen itself, so the dialog goes to the top of the window order, without
  // taking the focus.
  SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(dialog, SW_SHOWNOACTIVATE);
  Settle(dialog);
  const bool ok = CopyFromScreen(dialog, picture);
  DestroyWindow(dialog);
  return ok;
}
