#include "filter/dialogs/settings_gallery_win.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "display/image_view_gallery_win.h"
#include "filter/dialogs/dialog_procs_win.h"
#include "filter/dialogs/presets.h"
#include "filter/dialogs/settings_dialogs_win.h"
#include "platform/string_table.h"
#include "raster/pixmap.h"
#include "resources/dialogs_ids.h"
#include "resources/filter_ids.h"
#include "services/module_instance.h"

namespace {

// What the host offers the dialog: nothing, or its preview shown as the view first places it
// or zoomed in once with a click in the source view.
enum class Preview { None, Offered, Magnified };

struct PictureDialog {
  const char* name;
  uint32_t templateId;
  DLGPROC procedure;
  int32_t kind;  // the filter kind of a settings dialog, else -1
  Preview preview;
};
const PictureDialog kDialogs[kSettingsPictureCount] = {
    {"relief", IDD_RELIEF, ReliefDlgProc, FilterKindRelief, Preview::None},
    {"refraction", IDD_REFRACTION, RefractionDlgProc, FilterKindRefraction, Preview::None},
    {"flow-smear", IDD_FLOW_SMEAR, FlowSmearDlgProc, FilterKindFlowSmear, Preview::None},
    {"preset-name", IDD_PRESET_NAME, PresetNameDlgProc, -1, Preview::None},
    {"delete-preset", IDD_CONFIRM_DELETE, ConfirmDeleteDlgProc, -1, Preview::None},
    {"flow-smear-preview", IDD_FLOW_SMEAR, FlowSmearDlgProc, FilterKindFlowSmear, Preview::Offered},
    {"flow-smear-magnified", IDD_FLOW_SMEAR, FlowSmearDlgProc, FilterKindFlowSmear, Preview::Magnified},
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
  const char* values = std::strrchr(text, '=');
  ParsePresetValues(k, values ? values + 1 : "", params);
}

// The gallery's host offering the extension; the callback finds it through the block's record.
struct GalleryHost {
  HostFilterRecord record;
  PreviewOffer offer;
};
static_assert(offsetof(GalleryHost, record) == 0);

void RELIEVO_HOSTCALL AnswerGalleryExtension(int32_t selector, void* data) {
  auto* block = static_cast<HostExtensionBlock*>(data);
  if (selector == HostExtensionQuery) AnswerPreviewQuery(block, reinterpret_cast<GalleryHost*>(block->record)->offer);
}

constexpr uint16_t kFirstGalleryCommand = 41000;

// The preview image, its display and a menu of two commands, offered through the record.
bool OfferPreview(GalleryHost& host, RenderParams* display) {
  host.offer.preview = NewGalleryScene(kPreviewSceneWidth, kPreviewSceneHeight);
  HMENU menu = CreatePopupMenu();
  host.offer.menu = menu;
  if (!host.offer.preview || !menu) return false;
  AppendMenuA(menu, MF_STRING, kFirstGalleryCommand, "Fit on screen");
  AppendMenuA(menu, MF_STRING, kFirstGalleryCommand + 1, "Actual pixels");
  host.offer.display = display;
  host.offer.commandCount = 2;
  host.offer.firstCommand = kFirstGalleryCommand;
  host.record.planeCount = 3;  // as many as the preview's bytes per pixel
  host.record.extensionSignature = kHostSignature;
  host.record.extensionCallback = AnswerGalleryExtension;
  return true;
}

void WithdrawPreview(GalleryHost& host) {
  DisposePixmap(host.offer.preview);
  if (host.offer.menu) DestroyMenu(static_cast<HMENU>(host.offer.menu));
}

// A click right of the middle of the view, toward its top (the label then stands over sky),
// as a person zooms in.
void ZoomInOnce(HWND view) {
  RECT r;
  GetClientRect(view, &r);
  const LPARAM point = MAKELPARAM(r.right * 3 / 4, r.bottom / 3);
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendMessageA(view, WM_LBUTTONUP, 0, point);
}

void NameViewAreas(HWND dialog, GalleryPicture& picture) {
  constexpr int kViewFrame = 3;
  picture.areas.push_back(
      {"source view", ChildClientArea(dialog, GetDlgItem(dialog, IDC_SMEAR_SOURCE_VIEW), kViewFrame)});
  picture.areas.push_back(
      {"result view", ChildClientArea(dialog, GetDlgItem(dialog, IDC_SMEAR_RESULT_VIEW), kViewFrame)});
}

}  // namespace

const char* SettingsPictureName(int32_t index) {
  return index >= 0 && index < kSettingsPictureCount ? kDialogs[index].name : nullptr;
}

void AnswerPreviewQuery(HostExtensionBlock* block, const PreviewOffer& offer) {
  block->previewPixmap = offer.preview;
  block->renderParams = offer.display;
  block->hostMenu = offer.menu;
  block->hostCommandCount = offer.commandCount;
  block->hostFirstCommand = offer.firstCommand;
}

bool RenderSettingsDialogPicture(int32_t index, GalleryPicture& picture) {
  picture = GalleryPicture{};
  if (!SettingsPictureName(index)) return false;
  const PictureDialog& d = kDialogs[index];
  FilterParams params;
  ParamsMaster master = {&params, kParamsHandleConvention};
  GalleryHost host{};
  std::memset(&host.record, 0, sizeof host.record);
  host.record.paramsHandle = &master;
  char name[kPresetNameCapacity] = "My preset";
  LPARAM parameter = reinterpret_cast<LPARAM>(name);
  if (d.kind >= 0) {
    DefaultSettings(d.kind, &params);
    parameter = reinterpret_cast<LPARAM>(&host.record);
  }
  RenderParams display = GalleryDisplay();
  HWND dialog = nullptr;
  if (d.preview == Preview::None || OfferPreview(host, &display))
    dialog = CreateDialogParamA(g_ModuleInstance, MAKEINTRESOURCEA(d.templateId), nullptr, d.procedure, parameter);
  bool ok = dialog != nullptr;
  if (ok) {
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    if (d.preview == Preview::Magnified) ZoomInOnce(GetDlgItem(dialog, IDC_SMEAR_SOURCE_VIEW));
    SettleWindow(dialog);
    if (d.preview != Preview::None) {
      // The result view shows the smear until the next repaint: refreshed after settling.
      SendMessageA(dialog, WM_COMMAND, IDC_SMEAR_REFRESH, 0);
      PumpMessagesFor(100);
      GdiFlush();
    }
    ok = CopyClientFromScreen(dialog, picture);
    if (d.kind == FilterKindFlowSmear) NameViewAreas(dialog, picture);
    DestroyWindow(dialog);
  }
  WithdrawPreview(host);
  return ok;
}
