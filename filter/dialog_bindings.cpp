/*
 * Binds the controls of the settings dialogs to fields of FilterParams and converts between a
 * stored setting and the value its control shows. Constant tables hold the bindings, and
 * SettingsDialogKindOf picks the set that belongs to one filter kind. ControlValueOf brings a
 * setting to its control through ReadSetting and RangeOf; StoreControlValue takes the control's
 * value back through WriteSetting. The preset tables use the same setting references, but their
 * order is that of the numbers in a saved preset. Recognising host commands and placing the dialog
 * stand apart and use no bindings.
 */
#include "filter/dialog_bindings.h"

#include <algorithm>
#include <cstdint>

#include "filter/filter_params.h"
#include "resources/dialogs_ids.h"
#include "resources/filter_ids.h"

namespace {

// Field and Flag each set one member pointer and leave the other null; ReadSetting and
// WriteSetting tell a number from a flag by whether field is null.
constexpr SettingRef Field(int16_t FilterParams::*field) { return {field, nullptr}; }
constexpr SettingRef Flag(int32_t FilterParams::*flag) { return {nullptr, flag}; }

// scale turns the stored number into slider positions: with scale 10 a stored 3 stands at 30. The
// initialisers are positional, so they must follow the member order of BoundControl.
constexpr BoundControl Slider(int16_t id, int16_t FilterParams::*field, int16_t scale = 1) {
  return {id, ControlKind::Slider, Field(field), scale, 0, 0, 0, 0, 0};
}
// A dial's scale has to stay 1: ControlValueOf multiplies by it, but StoreControlValue divides
// only for sliders.
constexpr BoundControl Dial(int16_t id, int16_t FilterParams::*field, int16_t numberBox) {
  return {id, ControlKind::Dial, Field(field), 1, numberBox, 0, 0, 0, 0};
}
// The string ids must run from first to last without a gap, since RangeOf takes last - first as
// the highest entry. The stored number is the entry's offset from first.
constexpr BoundControl List(int16_t id, int16_t FilterParams::*field, uint16_t first, uint16_t last, int16_t start,
                            int16_t outside) {
  return {id, ControlKind::List, Field(field), 1, 0, first, last, start, outside};
}
constexpr BoundControl Check(int16_t id, int32_t FilterParams::*flag) {
  return {id, ControlKind::Check, Flag(flag), 1, 0, 0, 0, 0, 0};
}

// Softness is kept in tenths of the slider's scale.
constexpr int16_t kSoftnessScale = 10;
// A stored profile outside the list is run as the gaussian (entry 0), a tint source
// outside it as grey (entry 2): the list shows what the filter will do.
constexpr int16_t kProfileOutside = 0;
constexpr int16_t kTintOutside = 2;

const BoundControl kReliefControls[] = {
    Slider(IDC_RELIEF_WIDTH, &FilterParams::reliefWidth),
    Slider(IDC_RELIEF_DEPTH, &FilterParams::reliefDepth),
    Slider(IDC_RELIEF_SOFTNESS, &FilterParams::softness, kSoftnessScale),
    List(IDC_RELIEF_PROFILE, &FilterParams::profileShape, IDS_PROFILE_FIRST, IDS_PROFILE_LAST, -1, kProfileOutside),
    Slider(IDC_RELIEF_HIGHLIGHT, &FilterParams::highlightStrength),
    Slider(IDC_RELIEF_SHARPNESS, &FilterParams::highlightSharpness),
    Dial(IDC_RELIEF_AZIMUTH, &FilterParams::lightAzimuth, IDC_RELIEF_AZIMUTH_BOX),
    Dial(IDC_RELIEF_ELEVATION, &FilterParams::lightElevation, IDC_RELIEF_ELEVATION_BOX),
};

// Width, softness, profile, highlight and light are the same FilterParams fields as in the relief
// table, so a change to one of them reaches both dialogs.
const BoundControl kRefractionControls[] = {
    Slider(IDC_REFRACTION_WIDTH, &FilterParams::reliefWidth),
    Slider(IDC_REFRACTION_SOFTNESS, &FilterParams::softness, kSoftnessScale),
    Slider(IDC_REFRACTION_BENDING, &FilterParams::refraction),
    Slider(IDC_REFRACTION_ABSORPTION, &FilterParams::absorption),
    List(IDC_REFRACTION_PROFILE, &FilterParams::profileShape, IDS_PROFILE_FIRST, IDS_PROFILE_LAST, 0,
         kProfileOutside),
    List(IDC_REFRACTION_TINT, &FilterParams::tintSource, IDS_TINT_FIRST, IDS_TINT_LAST, 0, kTintOutside),
    Slider(IDC_REFRACTION_HIGHLIGHT, &FilterParams::highlightStrength),
    Slider(IDC_REFRACTION_SHARPNESS, &FilterParams::highlightSharpness),
    Dial(IDC_REFRACTION_AZIMUTH, &FilterParams::lightAzimuth, IDC_REFRACTION_AZIMUTH_BOX),
    Dial(IDC_REFRACTION_ELEVATION, &FilterParams::lightElevation, IDC_REFRACTION_ELEVATION_BOX),
};

const BoundControl kSmearControls[] = {
    Slider(IDC_SMEAR_SCALE, &FilterParams::smearScale),
    Slider(IDC_SMEAR_LENGTH, &FilterParams::smearLength),
    Slider(IDC_SMEAR_ANGLE, &FilterParams::smearAngle),
    Slider(IDC_SMEAR_GRAIN, &FilterParams::grainAmount),
    Check(IDC_SMEAR_ONE_SIDED, &FilterParams::oneSided),
};

// A saved preset holds no field names, only numbers in this order. Moving or inserting an entry
// would hand the numbers of existing presets to the wrong settings; one added at the end is read
// as 0 from a shorter text.
const SettingRef kReliefPreset[] = {
    Field(&FilterParams::reliefWidth),       Field(&FilterParams::reliefDepth),
    Field(&FilterParams::softness),          Field(&FilterParams::profileShape),
    Field(&FilterParams::highlightStrength), Field(&FilterParams::highlightSharpness),
    Field(&FilterParams::lightAzimuth),      Field(&FilterParams::lightElevation),
};

// Refraction, tint and absorption come before softness here, unlike in the dialog. Do not reorder
// this to match the controls: saved texts are read by position.
const SettingRef kRefractionPreset[] = {
    Field(&FilterParams::reliefWidth),  Field(&FilterParams::refraction),
    Field(&FilterParams::tintSource),   Field(&FilterParams::absorption),
    Field(&FilterParams::softness),     Field(&FilterParams::profileShape),
    Field(&FilterParams::highlightStrength), Field(&FilterParams::highlightSharpness),
    Field(&FilterParams::lightAzimuth), Field(&FilterParams::lightElevation),
};

const SettingRef kSmearPreset[] = {
    Field(&FilterParams::smearScale), Field(&FilterParams::smearLength), Field(&FilterParams::smearAngle),
    Field(&FilterParams::grainAmount), Flag(&FilterParams::oneSided),
};

// Taking the array by reference lets the compiler deduce its length. A pointer would not compile,
// so the counts in kKinds cannot drift from the tables.
template <typename T, int N>
constexpr int32_t CountOf(const T (&)[N]) {
  return N;
}

const SettingsDialogKind kKinds[] = {
    {FilterKindRelief, IDD_RELIEF, IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF, IDC_RELIEF_PRESETS, IDC_RELIEF_HOST_MENU,
     IDC_RELIEF_DEFAULT, IDC_RELIEF_SAVE, IDC_RELIEF_DELETE, kReliefControls, CountOf(kReliefControls),
     kReliefPreset, CountOf(kReliefPreset)},
    {FilterKindRefraction, IDD_REFRACTION, IDS_PRESETS_REFRACTION, IDS_BUILTIN_REFRACTION, IDC_REFRACTION_PRESETS,
     IDC_REFRACTION_HOST_MENU, IDC_REFRACTION_DEFAULT, IDC_REFRACTION_SAVE, IDC_REFRACTION_DELETE,
     kRefractionControls, CountOf(kRefractionControls), kRefractionPreset, CountOf(kRefractionPreset)},
    {FilterKindFlowSmear, IDD_FLOW_SMEAR, IDS_PRESETS_SMEAR, IDS_BUILTIN_SMEAR, IDC_SMEAR_PRESETS,
     IDC_SMEAR_HOST_MENU, IDC_SMEAR_DEFAULT, IDC_SMEAR_SAVE, IDC_SMEAR_DELETE, kSmearControls,
     CountOf(kSmearControls), kSmearPreset, CountOf(kSmearPreset)},
};

const SettingRange* FindSettingRange(int16_t FilterParams::*field) {
  for (int i = 0; i < kSettingRangeCount; ++i)
    if (kSettingRanges[i].field == field) return &kSettingRanges[i];
  return nullptr;
}

}  // namespace

int32_t ReadSetting(const FilterParams& params, const SettingRef& setting) {
  return setting.field ? params.*setting.field : params.*setting.flag;
}

// Numbers are limited before the cast, so 70000 is stored as 32767 and does not wrap to 4464. The
// narrower range of the particular setting is not applied here.
void WriteSetting(FilterParams* params, const SettingRef& setting, int32_t value) {
  if (setting.field)
    params->*setting.field = static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
  else
    params->*setting.flag = value != 0;
}

// Limits are in the control's units, not the stored ones: a stored range of 0 to 20 with scale 10
// gives 0 to 200. A list whose strings are 500 to 503 gives 0 to 3.
ControlRange RangeOf(const BoundControl& control) {
  switch (control.kind) {
    case ControlKind::Slider:
    case ControlKind::Dial:
      if (const SettingRange* r = FindSettingRange(control.setting.field))
        return {r->low * control.scale, r->high * control.scale};
      return {INT16_MIN, INT16_MAX};
    case ControlKind::List:
      return {0, control.lastString - control.firstString};
    case ControlKind::Check:
      break;
  }
  return {0, 1};
}

// Showing a setting never alters it. A number beyond the list shows as outsideEntry, and a slider
// or dial value beyond its range as the nearest end.
int32_t ControlValueOf(const BoundControl& control, const FilterParams& params) {
  const ControlRange r = RangeOf(control);
  const int32_t stored = ReadSetting(params, control.setting);
  switch (control.kind) {
    case ControlKind::List:
      return stored < r.low || stored > r.high ? control.outsideEntry : stored;
    case ControlKind::Check:
      return stored != 0;
    default:
      return std::clamp(stored * control.scale, r.low, r.high);
  }
}

void StoreControlValue(const BoundControl& control, int32_t value, FilterParams* params) {
  if (control.kind == ControlKind::List && value < 0) return;  // nothing selected: the stored value stands
  // Integer division drops the remainder: a softness slider at 37 stores 3, which ControlValueOf
  // shows as 30.
  WriteSetting(params, control.setting, control.kind == ControlKind::Slider ? value / control.scale : value);
}

// The result points into a constant table, so it stays valid and the caller releases nothing. An
// unknown kind gives null.
const SettingsDialogKind* SettingsDialogKindOf(int32_t kind) {
  for (const SettingsDialogKind& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

const BoundControl* FindBoundControl(const SettingsDialogKind& kind, int32_t id) {
  for (int32_t i = 0; i < kind.controlCount; ++i)
    if (kind.controls[i].id == id) return &kind.controls[i];
  return nullptr;
}

// The other kinds of control carry numberBox 0; testing for Dial keeps id 0 from matching one of
// them.
const BoundControl* FindDialOfNumberBox(const SettingsDialogKind& kind, int32_t id) {
  for (int32_t i = 0; i < kind.controlCount; ++i)
    if (kind.controls[i].kind == ControlKind::Dial && kind.controls[i].numberBox == id) return &kind.controls[i];
  return nullptr;
}

bool IsHostCommand(const FilterParams& params, int32_t id) {
  // Without a menu both numbers are 0, and id 0 must not cancel the dialog.
  if (params.hostCommandCount <= 0) return false;
  const int32_t first = params.hostFirstCommand;
  return id >= first && id <= first + params.hostCommandCount;
}

// Starts centred on the reference rectangle: left 100, right 500 and width 199 give w = 200 and x
// = (600 - 200) / 2 = 200.
DialogPosition PlaceDialog(const DialogPlacement& p) {
  const int32_t w = p.width + 1, h = p.height + 1;
  int32_t x = (p.refLeft + p.refRight - w) / 2;
  int32_t y = (p.refTop + p.refBottom - h) / 2;
  if (p.ownerIsHost) {
    y = p.refTop + 2 * p.captionHeight + p.eightUnitsDown;
  } else if (p.refRight - p.refLeft < w || p.refBottom - p.refTop < h) {
    // The reference is smaller than the dialog on at least one axis, so the dialog starts a little
    // way in from its corner instead of centred over it.
    x = p.refLeft + p.sixteenUnitsAcross;
    y = p.refTop + p.sixteenUnitsDown;
  }
  // Running past the right or bottom edge on one axis recentres the dialog on the screen on both.
  if (x + w > p.screenWidth || y + h > p.screenHeight) {
    x = (p.screenWidth - w) / 2;
    y = (p.screenHeight - h) / 2;
  }
  // Centring a dialog larger than the screen gives negative coordinates; 0 keeps its top left
  // corner in view.
  return {std::max(x, 0), std::max(y, 0)};
}
