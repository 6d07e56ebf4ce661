// The three settings dialogs: one procedure driven by the kind's table of bound controls,
// with the preset list, the host's menu, context help and, for the flow smear, the preview
// buttons and timer.
#include "filter/dialogs/settings_dialogs_win.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "controls/angle_dial.h"
#include "controls/arrow_button.h"
#include "controls/dialog_utils.h"
#include "controls/drawing_kit.h"
#include "controls/slider.h"
#include "display/image_view.h"
#include "filter/dialogs/dialog_procs_win.h"
#include "filter/dialogs/presets.h"
#include "filter/dialogs/settings_dialogs.h"
#include "filter/protocol/host_extension.h"
#include "filter/protocol/host_memory.h"
#include "platform/string_table.h"
#include "resources/dialogs_ids.h"
#include "services/install_paths.h"
#include "services/module_instance.h"

// The exchange header holds the dialog's cache as a plain word.
static_assert(std::is_same_v<decltype(FilterParams::bitmapCache), BitmapCache>);

namespace {

constexpr uint32_t kHostMenuButtonFlags = kArrowButtonText | kArrowButtonFireOnPress | kArrowButtonRight;
constexpr int kChoiceTextCapacity = 80;  // 79 characters
constexpr int kNumberBoxCapacity = 5;    // a typed angle is read up to 4 characters
const char kHelpExtension[] = ".hlp";

// Kind 2: the preview follows one second after the last change.
constexpr UINT_PTR kPreviewTimer = 2900;
constexpr UINT kPreviewDelay = 1000;
// A private message above WM_USER. NotePreviewChange posts it with wParam 0, the value the
// procedure tests before it starts the timer.
constexpr UINT kPreviewChanged = 0x784;
constexpr WORD kViewChanged = 1;  // the source view's notice after a zoom or drag

// Null until InitSettingsDialog has stored the state and again once WM_DESTROY has cleared it.
// Windows sends a dialog messages such as WM_SETFONT before WM_INITDIALOG, so the procedure has to
// test the result.
SettingsDialog* StateOf(HWND dialog) { return reinterpret_cast<SettingsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// The preview views: 301 shows the host's preview image and is zoomed and dragged, 302 the
// smeared visible part.
void SetSourceViewMode(HWND dialog, int32_t mode) { SetPreviewMode(GetDlgItem(dialog, IDC_SMEAR_SOURCE_VIEW), mode); }

void AttachPreviewImages(HWND dialog, Pixmap* pixmap, RenderParams* renderParams) {
  SetDlgPreviewImage(dialog, IDC_SMEAR_SOURCE_VIEW, pixmap, renderParams);
  SetDlgPreviewImage(dialog, IDC_SMEAR_RESULT_VIEW, pixmap, renderParams);
}

void CancelSourceViewRefresh(HWND dialog) { CancelDlgPreviewRefresh(dialog, IDC_SMEAR_SOURCE_VIEW); }

// The order matters: the controls are read into work first because the smear is run with work, and
// the result view is matched to the source view before the smear is drawn into it.
void RefreshSmearPreview(HWND dialog, SettingsDialog* s) {
  ReadControls(dialog, *s->kind, &s->work);
  CopyPreviewView(GetDlgItem(dialog, IDC_SMEAR_RESULT_VIEW), GetDlgItem(dialog, IDC_SMEAR_SOURCE_VIEW));
  RunSmearPreview(dialog, IDC_SMEAR_RESULT_VIEW, s->record, &s->work);
}

// A Windows timer keeps firing until it is killed. The refresh command calls this before it draws,
// which is what turns the preview timer into a single shot.
void StopPreviewTimer(HWND dialog) {
  KillTimer(dialog, kPreviewTimer);
  CancelSourceViewRefresh(dialog);
}

void NotePreviewChange(HWND dialog, const SettingsDialog* s) {
  // Posted rather than sent, so the control's own notification is finished before the timer is
  // handled.
  if (s->work.autoPreview) PostMessageA(dialog, kPreviewChanged, 0, 0);
}

void ShowHostMenu(HWND dialog, const SettingsDialog* s) {
  HWND button = GetDlgItem(dialog, s->kind->hostMenuButton);
  RECT r;
  // The button's rectangle also gives the menu its place, at the button's top right corner.
  // Without a menu, a button or a rectangle nothing opens.
  if (!s->work.hostMenu || !button || !GetWindowRect(button, &r)) return;
  ShowPopupMenu(static_cast<HMENU>(s->work.hostMenu), 0, r.right, r.top, 0, dialog, &r);
}

void RunHostCommand(HWND dialog, SettingsDialog* s, int32_t id) {
  HostExtensionBlock block;
  std::memset(&block, 0, sizeof block);
  block.command = id;
  CallHostExtension(s->record, HostExtensionCommand, &block);
  // The dialog then closes by the Cancel path, so edits made in it do not reach the host's
  // settings. Posting lets the present WM_COMMAND return before the dialog ends.
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// OK: the settings become the last-used preset and the host's.
void AcceptSettings(HWND dialog, SettingsDialog* s) {
  char text[kPresetTextCapacity];
  // Besides making the text, this stores the controls' settings into work, so it must run before
  // work is copied to the host below.
  FormatPreset(dialog, s, text, sizeof text);
  char lastUsed[kPresetNameCapacity];
  LoadResourceString(g_ModuleInstance, IDS_PRESET_LAST_USED, lastUsed, sizeof lastUsed);
  HWND list = GetDlgItem(dialog, s->kind->presetList);
  // An empty text means the settings did not fit and leaves the stored preset alone. The list
  // gains the entry when the write succeeded and the name is not there yet, so repeated use adds
  // no duplicates.
  if (text[0] && WritePreset(s->kind->sectionString, lastUsed, text) && FindListText(list, lastUsed) < 0)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lastUsed));
  s->work.presetIndex = static_cast<int32_t>(SendMessageA(list, CB_GETCURSEL, 0, 0));
  // When the record has no params there is nothing to take the settings over, yet the dialog still
  // ends with 1.
  if (FilterParams* params = ParamsOf(s->record)) {
    *params = s->work;
    params->bitmapCache = 0;  // it goes with the dialog
  }
  EndDialog(dialog, 1);
}

// A typed angle moves its dial at once; leaving the box shows the dial's angle again.
void NumberBoxCommand(HWND dialog, const BoundControl& dial, WORD code) {
  if (code == EN_KILLFOCUS) {
    SetDlgItemInt(dialog, dial.numberBox, static_cast<UINT>(GetDlgDialValue(dialog, dial.id)), FALSE);
  } else if (code == EN_UPDATE) {
    char text[kNumberBoxCapacity];
    // An emptied box leaves the dial where it is, so the user can clear the number and type a new
    // one without the dial jumping.
    if (GetDlgItemTextA(dialog, dial.numberBox, text, sizeof text) <= 0) return;
    const ControlRange r = RangeOf(dial);
    // Text without a leading number counts as 0 before clamping. With a range of 0 to 359, for
    // example, a typed 400 turns the dial to 359, while the box goes on showing 400 until it loses
    // the focus.
    int32_t angle = std::atoi(text);
    if (angle < r.low) angle = r.low;
    if (angle > r.high) angle = r.high;
    SetDlgDial(dialog, dial.id, r.low, r.high, 1, angle);
    RefreshDlgDial(dialog, dial.id);
  }
}

// The flow smear's own buttons; false for any other id.
bool SmearCommand(HWND dialog, SettingsDialog* s, int id, WORD code) {
  switch (id) {
    case IDC_SMEAR_MODE_PAN:
    case IDC_SMEAR_MODE_ZOOM_ONLY:
      s->work.previewMode = id == IDC_SMEAR_MODE_PAN ? PreviewPanZoom : PreviewZoomOnly;
      SetSourceViewMode(dialog, s->work.previewMode);
      // Both mode buttons are redrawn because DrawSettingsButton derives their checked look from
      // previewMode: when one becomes checked, the other has to lose its mark.
      InvalidateRect(GetDlgItem(dialog, IDC_SMEAR_MODE_PAN), nullptr, FALSE);
      InvalidateRect(GetDlgItem(dialog, IDC_SMEAR_MODE_ZOOM_ONLY), nullptr, FALSE);
      return true;
    case IDC_SMEAR_AUTO_PREVIEW:
      // The button is drawn from this flag and has no check state of its own. Turning it on draws
      // no preview by itself; the next noted change does.
      s->work.autoPreview = s->work.autoPreview == 0 ? 1 : 0;
      InvalidateRect(GetDlgItem(dialog, id), nullptr, FALSE);
      return true;
    case IDC_SMEAR_REFRESH:
      StopPreviewTimer(dialog);
      RefreshSmearPreview(dialog, s);
      return true;
    case IDC_SMEAR_SOURCE_VIEW:
      // A zoom or drag refreshes at once instead of waiting for the timer. Other notices of the
      // view are taken without effect.
      if (code == kViewChanged) RefreshSmearPreview(dialog, s);
      return true;
    default:
      // The new value is not read here. RefreshSmearPreview reads all the bound controls together
      // when the preview is finally drawn.
      if (!FindBoundControl(*s->kind, id)) return false;
      NotePreviewChange(dialog, s);
      return true;
  }
}

// The order of the tests decides who owns an id. The dialog's own buttons, lists and number boxes
// come first and the host's range last, so a host command number that equals a control's id cannot
// take over that control.
BOOL SettingsCommand(HWND dialog, SettingsDialog* s, int id, WORD code) {
  const SettingsDialogKind& kind = *s->kind;
  const bool smear = kind.kind == FilterKindFlowSmear;
  if (id == IDOK) {
    AcceptSettings(dialog, s);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, 0);
  } else if (id == IDC_SETTINGS_HELP) {
    ShowHelpContext(s->helpPath, dialog, kind.templateId);
  } else if (id == kind.hostMenuButton) {
    ShowHostMenu(dialog, s);
  } else if (id == kind.defaultButton) {
    // The preview is redrawn at the end of this branch, so a countdown still running from an
    // earlier change would draw it a second time.
    if (smear) StopPreviewTimer(dialog);
    char name[kPresetNameCapacity];
    LoadResourceString(g_ModuleInstance, IDS_PRESET_DEFAULT, name, sizeof name);
    SelectListText(GetDlgItem(dialog, kind.presetList), name);
    // Windows sends no CBN_SELCHANGE for a selection made by code, so the preset has to be loaded
    // explicitly.
    LoadSelectedPreset(dialog, s);
    if (smear) RefreshSmearPreview(dialog, s);
  } else if (id == kind.saveButton) {
    SavePreset(dialog, s);
  } else if (id == kind.deleteButton) {
    if (DeletePreset(dialog, s)) LoadSelectedPreset(dialog, s);
  } else if (id == kind.presetList) {
    // Opening, closing or focusing the list also arrives here. Loading on those notices would
    // overwrite the user's edits with the stored preset.
    if (code == CBN_SELCHANGE) LoadSelectedPreset(dialog, s);
    if (smear) NotePreviewChange(dialog, s);
  } else if (const BoundControl* dial = FindDialOfNumberBox(kind, id)) {
    NumberBoxCommand(dialog, *dial, code);
  } else if (smear && SmearCommand(dialog, s, id, code)) {
    // the preview's buttons and the controls that change it
  } else if (IsHostCommand(s->work, id)) {
    RunHostCommand(dialog, s, id);
  } else {
    return FALSE;
  }
  return TRUE;
}

void DrawSettingsButton(const SettingsDialog* s, const DRAWITEMSTRUCT* item) {
  uint32_t bitmap = 0;
  // For the save and delete buttons checked means held down. The mode and auto-preview buttons
  // replace it below with their setting, so they look pressed for as long as the setting is on.
  bool checked = (item->itemState & ODS_SELECTED) != 0;
  const int id = static_cast<int>(item->CtlID);
  if (id == s->kind->saveButton) {
    bitmap = IDB_PRESET_SAVE;
  } else if (id == s->kind->deleteButton) {
    bitmap = IDB_PRESET_DELETE;
  } else if (id == IDC_SMEAR_MODE_PAN || id == IDC_SMEAR_MODE_ZOOM_ONLY) {
    const bool pan = id == IDC_SMEAR_MODE_PAN;
    bitmap = pan ? IDB_MODE_PAN : IDB_MODE_ZOOM_ONLY;
    checked = s->work.previewMode == (pan ? PreviewPanZoom : PreviewZoomOnly);
  } else if (id == IDC_SMEAR_AUTO_PREVIEW) {
    bitmap = IDB_AUTO_PREVIEW;
    checked = s->work.autoPreview != 0;
  } else {
    return;
  }
  DrawBitmapButton(s->work.bitmapCache, item->hDC, &item->rcItem, bitmap, 0, 0, 0, 0,
                   checked ? ButtonDrawFlags{kDrawChecked} : ButtonDrawFlags{0});
  // The focus frame lies 3 pixels inside the button: a 40 by 20 button gets a 34 by 14 frame. It
  // is drawn after the bitmap, which would otherwise cover it.
  if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_DISABLED)) {
    RECT focus = item->rcItem;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(item->hDC, &focus);
  }
}

// Sets up the state, then the controls, in an order later steps rely on: built-ins are installed
// before presets are listed, choice lists are filled before SetControls selects in them, and the
// host is queried before its menu and preview image are used. On failure no state is stored, so
// messages that follow are left to Windows.
BOOL InitSettingsDialog(HWND dialog, HostFilterRecord* record, int32_t kindNumber) {
  const SettingsDialogKind* kind = SettingsDialogKindOf(kindNumber);
  SettingsDialog* s = record && kind ? new (std::nothrow) SettingsDialog : nullptr;
  if (!s) {
    EndDialog(dialog, -1);  // as a dialog that could not be made
    return TRUE;
  }
  s->record = record;
  s->kind = kind;
  if (const FilterParams* params = ParamsOf(record)) {
    s->work = *params;
  } else {
    // Without host params the dialog starts from zeros, with the stamps and the kind filled in so
    // that work is still marked as a params block of this filter.
    std::memset(&s->work, 0, sizeof s->work);
    s->work.stampA = kFilterParamsStampA;
    s->work.stampB = kFilterParamsStampB;
    s->work.filterKind = kindNumber;
  }
  // A cache value copied from the host's params does not belong to this dialog. Zero keeps
  // WM_DESTROY from disposing it should the dialog end before its own cache is made.
  s->work.bitmapCache = 0;
  // From here on the window owns the state, and WM_DESTROY deletes it. It is stored before the
  // controls are set up because their notifications can re-enter the procedure at once.
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
  BuildHelpPath(s->helpPath);
  if (record->platform) CenterDialogOnHost(dialog, static_cast<HWND>(record->platform[0]));
  s->work.previewMode = PreviewPanZoom;
  ApplyDialogFont(dialog, g_ClassInstance, 1);
  if (kind->kind == FilterKindFlowSmear) SetSourceViewMode(dialog, PreviewPanZoom);

  s->presetsKept = InstallBuiltinPresets(kind->sectionString, kind->firstBuiltin) != 0;
  for (int32_t i = 0; i < kind->controlCount; ++i) {
    const BoundControl& c = kind->controls[i];
    if (c.kind == ControlKind::List)
      FillChoiceList(dialog, c.id, c.firstString, c.lastString,
                     c.startEntry >= 0 ? c.startEntry : ControlValueOf(c, s->work));
  }
  ListPresets(dialog, s);
  HWND list = GetDlgItem(dialog, kind->presetList);
  SetControls(dialog, *kind, s->work);
  // On a repeated call the controls already show the host's settings, so the earlier list position
  // is selected without loading the preset, which could replace values the user had changed. On a
  // first call the selected preset, if there is one, supplies the values.
  if (s->work.callCount > 1)
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(s->work.presetIndex), 0);
  else if (SendMessageA(list, CB_GETCURSEL, 0, 0) >= 0)
    LoadSelectedPreset(dialog, s);

  QueryHostExtension(record, &s->work);
  SetDlgArrowButtonFlags(dialog, kind->hostMenuButton, kHostMenuButtonFlags);
  // A host without a menu of its own: the button would open nothing.
  EnableWindow(GetDlgItem(dialog, kind->hostMenuButton), s->work.hostMenu != nullptr);
  s->work.bitmapCache = NewBitmapCache(g_ModuleInstance);
  // Both the image and the render parameters are needed; if either is null, the views are left
  // without a picture.
  if (kind->kind == FilterKindFlowSmear && s->work.previewPixmap && s->work.renderParams)
    AttachPreviewImages(dialog, s->work.previewPixmap, s->work.renderParams);
  return TRUE;
}

INT_PTR SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int32_t kind) {
  if (message == WM_INITDIALOG) return InitSettingsDialog(dialog, reinterpret_cast<HostFilterRecord*>(lParam), kind);
  SettingsDialog* s = StateOf(dialog);
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND: return SettingsCommand(dialog, s, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY: {
      const NMHDR* notice = reinterpret_cast<const NMHDR*>(lParam);
      const BoundControl* dial = FindBoundControl(*s->kind, static_cast<int32_t>(notice->idFrom));
      // Sliders and unbound ids are refused here, since a dial is the control whose notice is
      // copied into a number box.
      if (!dial || dial->kind != ControlKind::Dial) return FALSE;
      SetDlgItemInt(dialog, dial->numberBox, notice->code, FALSE);  // the angle rides in the code
      return TRUE;
    }
    case WM_DRAWITEM: DrawSettingsButton(s, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_HELP:
      return ShowDialogItemHelp(g_ModuleInstance, s->helpPath, dialog, reinterpret_cast<const HELPINFO*>(lParam),
                                s->kind->templateId);
    case WM_CONTEXTMENU:
      return ShowContextMenuHelp(g_ModuleInstance, s->helpPath, reinterpret_cast<HWND>(wParam), lParam,
                                 s->kind->templateId);
    case WM_TIMER:
      if (wParam != kPreviewTimer) return FALSE;
      // The timer goes through the same command as the refresh button, whose handler also kills
      // the timer.
      PostMessageA(dialog, WM_COMMAND, IDC_SMEAR_REFRESH, 0);
      return TRUE;
    case kPreviewChanged:
      // Killing and setting the timer again restarts the countdown: changes at 0, 400 and 900 ms
      // give one preview at about 1900 ms, not three. The flag is tested again because it may have
      // been switched off after the message was posted.
      if (wParam == 0 && s->work.autoPreview) {
        KillTimer(dialog, kPreviewTimer);
        SetTimer(dialog, kPreviewTimer, kPreviewDelay, nullptr);
      }
      return TRUE;
    case WM_PAINT: return FALSE;
    case WM_DESTROY:
      // This runs however the dialog ends. For a dialog that never started the timer, KillTimer
      // merely fails.
      KillTimer(dialog, kPreviewTimer);
      // Disposing counts down the kit's shared drawing state even for no cache.
      if (s->work.bitmapCache) DisposeBitmapCache(s->work.bitmapCache);
      // Cleared before the delete, because messages such as WM_NCDESTROY still follow and would
      // otherwise reach freed memory through StateOf.
      SetWindowLongPtrA(dialog, DWLP_USER, 0);
      delete s;
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// path must have room for kHelpPathCapacity characters. It is emptied first, so a missing
// directory or file name leaves an empty string.
void BuildHelpPath(char* path) {
  path[0] = 0;
  char directory[kHelpPathCapacity];
  char name[kHelpPathCapacity];
  const int n = GetHelpDirectory(directory, sizeof directory);
  LoadResourceString(g_ModuleInstance, IDS_HELP_FILE, name, sizeof name);
  if (n <= 0 || !name[0]) return;
  // No separator is put in, so the directory text has to end with its own. A directory of 250
  // characters and a name of 5 give 259 with the extension, which just fits; one more empties the
  // path.
  const int written = std::snprintf(path, kHelpPathCapacity, "%s%s%s", directory, name, kHelpExtension);
  if (written < 0 || written >= kHelpPathCapacity) path[0] = 0;  // a cut path would name another file
}

void ReadControls(HWND dialog, const SettingsDialogKind& kind, FilterParams* params) {
  for (int32_t i = 0; i < kind.controlCount; ++i) {
    const BoundControl& c = kind.controls[i];
    // A control the template lacks keeps its setting in params; reading it anyway would store a
    // value that no user chose.
    if (!GetDlgItem(dialog, c.id)) continue;
    int32_t value = 0;
    switch (c.kind) {
      case ControlKind::Slider: value = GetDlgSliderValue(dialog, c.id); break;
      case ControlKind::Dial: value = GetDlgDialValue(dialog, c.id); break;
      case ControlKind::List:
        // With nothing selected this is CB_ERR, -1, and it is passed on to StoreControlValue like
        // any other value.
        value = static_cast<int32_t>(SendDlgItemMessageA(dialog, c.id, CB_GETCURSEL, 0, 0));
        break;
      case ControlKind::Check: value = IsDlgButtonChecked(dialog, c.id) == BST_CHECKED; break;
    }
    StoreControlValue(c, value, params);
  }
}

void SetControls(HWND dialog, const SettingsDialogKind& kind, const FilterParams& params) {
  for (int32_t i = 0; i < kind.controlCount; ++i) {
    const BoundControl& c = kind.controls[i];
    const int32_t value = ControlValueOf(c, params);
    const ControlRange r = RangeOf(c);
    switch (c.kind) {
      case ControlKind::Slider: SetDlgSlider(dialog, c.id, r.low, r.high, 1, value); break;
      case ControlKind::Dial:
        // Without its dial the number box is left alone too, so it cannot show an angle that
        // nothing on screen holds.
        if (!GetDlgItem(dialog, c.id)) break;
        SetDlgDial(dialog, c.id, r.low, r.high, 1, value);
        SetDlgItemInt(dialog, c.numberBox, static_cast<UINT>(value), FALSE);
        break;
      // The setting is used directly as the entry's position, so the list must have been filled
      // before this runs.
      case ControlKind::List: SendDlgItemMessageA(dialog, c.id, CB_SETCURSEL, static_cast<WPARAM>(value), 0); break;
      case ControlKind::Check: CheckDlgButton(dialog, c.id, value ? BST_CHECKED : BST_UNCHECKED); break;
    }
  }
}

// Adds the strings of an inclusive id range and selects the one at index, counted from
// firstString. Ids without text are skipped, so positions in the list can differ from index.
void FillChoiceList(HWND dialog, int listId, uint32_t firstString, uint32_t lastString, int32_t index) {
  HWND list = GetDlgItem(dialog, listId);
  if (!list) return;
  char text[kChoiceTextCapacity];
  for (uint32_t id = firstString; id <= lastString; ++id)
    if (LoadResourceString(g_ModuleInstance, id, text, sizeof text) > 0)
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // The sign is tested before the cast, which would turn -1 into a huge unsigned number. An index
  // outside the range leaves the selection as it is.
  if (index < 0 || firstString + static_cast<uint32_t>(index) > lastString ||
      LoadResourceString(g_ModuleInstance, firstString + static_cast<uint32_t>(index), text, sizeof text) <= 0)
    return;
  // Selected by text because of the skipped ids: with ids 100 to 103 and no text for 101, index 2
  // means string 102, which stands at position 1. A text that is not found gives a negative
  // position, and CB_SETCURSEL then clears the selection.
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(FindListText(list, text)), 0);
}

void CenterDialogOnHost(HWND dialog, HWND hostWindow) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  HWND owner = GetParent(dialog);
  // Stands in for the owner's rectangle when the dialog has no owner, which centres the dialog on
  // the screen.
  RECT reference = {0, 0, screenWidth - 1, screenHeight - 1};
  if (owner) GetWindowRect(owner, &reference);
  RECT window;
  GetWindowRect(dialog, &window);
  // MapDialogRect turns dialog units into pixels of the dialog's own font, so these distances grow
  // with the font.
  RECT eight = {0, 0, 16, 8}, sixteen = {0, 0, 16, 16};
  MapDialogRect(dialog, &eight);
  MapDialogRect(dialog, &sixteen);
  const DialogPlacement p = {reference.left,
                             reference.top,
                             reference.right,
                             reference.bottom,
                             window.right - window.left,
                             window.bottom - window.top,
                             owner != nullptr && owner == hostWindow,
                             GetSystemMetrics(SM_CYCAPTION),
                             eight.bottom,
                             sixteen.right,
                             sixteen.bottom,
                             screenWidth,
                             screenHeight};
  const DialogPosition at = PlaceDialog(p);
  // SWP_NOSIZE makes Windows ignore the two zeros for width and height, so the dialog is moved and
  // keeps its size.
  SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A DLGPROC has no parameter for the filter kind, so this procedure and the two below each add
// their own kind number and share SettingsDialogProc.
INT_PTR CALLBACK ReliefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return SettingsDialogProc(dialog, message, wParam, lParam, FilterKindRelief);
}

INT_PTR CALLBACK RefractionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return SettingsDialogProc(dialog, message, wParam, lParam, FilterKindRefraction);
}

INT_PTR CALLBACK FlowSmearDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return SettingsDialogProc(dialog, message, wParam, lParam, FilterKindFlowSmear);
}
