/*
 * Rearranges the per-kind settings tables at compile time into arrays for reading controls and for
 * preset texts, and converts between stored settings and control values. ControlValueOf goes from
 * the record to the control and StoreControlValue goes back; both reach the record through
 * ReadSetting and WriteSetting, which hide whether a setting is a 16-bit field or the 32-bit flag.
 * The lookups return pointers into constant tables, so callers never free them.
 */
#include "filter/settings/dialog_bindings.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "filter/settings/settings_table.h"

namespace {

// A kind's controls in read order, and its settings in preset order, from its table.
template <size_t N>
struct KindTables {
  std::array<BoundControl, N> controls;
  std::array<SettingRef, N> presetOrder;
};

template <size_t N>
constexpr KindTables<N> TablesOf(const SettingRow (&rows)[N]) {
  KindTables<N> t{};
  for (size_t i = 0; i < N; ++i) {
    t.controls[i] = rows[i].control;
    // The row's place gives the reading order and its slot the preset order. Refraction softness
    // is row 1 with slot 4, so it lands in controls[1] and presetOrder[4]. The slots must cover
    // 0..N-1 once each, or some entries would stay empty.
    t.presetOrder[static_cast<size_t>(rows[i].presetSlot)] = rows[i].control.setting;
  }
  return t;
}

constexpr auto kRelief = TablesOf(kReliefSettings);
constexpr auto kRefraction = TablesOf(kRefractionSettings);
constexpr auto kSmear = TablesOf(kSmearSettings);

const SettingsDialogKind kKinds[] = {
    {.kind = FilterKindRelief,
     .templateId = IDD_RELIEF,
     .sectionString = IDS_PRESETS_RELIEF,
     .firstBuiltin = IDS_BUILTIN_RELIEF,
     .presetList = IDC_RELIEF_PRESETS,
     .hostMenuButton = IDC_RELIEF_HOST_MENU,
     .defaultButton = IDC_RELIEF_DEFAULT,
     .saveButton = IDC_RELIEF_SAVE,
     .deleteButton = IDC_RELIEF_DELETE,
     .controls = kRelief.controls.data(),
     .controlCount = static_cast<int32_t>(kRelief.controls.size()),
     .presetOrder = kRelief.presetOrder.data(),
     .presetCount = static_cast<int32_t>(kRelief.presetOrder.size())},
    {.kind = FilterKindRefraction,
     .templateId = IDD_REFRACTION,
     .sectionString = IDS_PRESETS_REFRACTION,
     .firstBuiltin = IDS_BUILTIN_REFRACTION,
     .presetList = IDC_REFRACTION_PRESETS,
     .hostMenuButton = IDC_REFRACTION_HOST_MENU,
     .defaultButton = IDC_REFRACTION_DEFAULT,
     .saveButton = IDC_REFRACTION_SAVE,
     .deleteButton = IDC_REFRACTION_DELETE,
     .controls = kRefraction.controls.data(),
     .controlCount = static_cast<int32_t>(kRefraction.controls.size()),
     .presetOrder = kRefraction.presetOrder.data(),
     .presetCount = static_cast<int32_t>(kRefraction.presetOrder.size())},
    {.kind = FilterKindFlowSmear,
     .templateId = IDD_FLOW_SMEAR,
     .sectionString = IDS_PRESETS_SMEAR,
     .firstBuiltin = IDS_BUILTIN_SMEAR,
     .presetList = IDC_SMEAR_PRESETS,
     .hostMenuButton = IDC_SMEAR_HOST_MENU,
     .defaultButton = IDC_SMEAR_DEFAULT,
     .saveButton = IDC_SMEAR_SAVE,
     .deleteButton = IDC_SMEAR_DELETE,
     .controls = kSmear.controls.data(),
     .controlCount = static_cast<int32_t>(kSmear.controls.size()),
     .presetOrder = kSmear.presetOrder.data(),
     .presetCount = static_cast<int32_t>(kSmear.presetOrder.size())},
};

}  // namespace

int32_t ReadSetting(const FilterParams& params, const SettingRef& setting) {
  return setting.field ? params.*setting.field : params.*setting.flag;
}

void WriteSetting(FilterParams* params, const SettingRef& setting, int32_t value) {
  // Limited before it is narrowed: 40000 is stored as 32767 instead of wrapping to a negative
  // number.
  if (setting.field)
    params->*setting.field = static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
  else
    params->*setting.flag = value != 0;
}

ControlRange RangeOf(const BoundControl& control) {
  // Ranges are in control units: softness 0..10 with scale 10 gives 0..100. A list counts its
  // entries from 0, whatever its string ids are.
  switch (control.kind) {
    case ControlKind::Slider:
    case ControlKind::Dial: return {control.low * control.scale, control.high * control.scale};
    case ControlKind::List: return {0, control.lastString - control.firstString};
    case ControlKind::Check: break;
  }
  return {0, 1};
}

int32_t ControlValueOf(const BoundControl& control, const FilterParams& params) {
  const ControlRange r = RangeOf(control);
  const int32_t stored = ReadSetting(params, control.setting);
  switch (control.kind) {
    // A value outside the list is replaced, not moved to the nearest end: a stored tint of -1
    // shows entry 2. The record itself is not changed.
    case ControlKind::List: return stored < r.low || stored > r.high ? control.outsideEntry : stored;
    case ControlKind::Check: return stored != 0;
    // Scaling comes before the limit, as the range is already scaled: a stored softness of 12
    // becomes 120 and shows as 100.
    default: return std::clamp(stored * control.scale, r.low, r.high);
  }
}

void StoreControlValue(const BoundControl& control, int32_t value, FilterParams* params) {
  if (control.kind == ControlKind::List && value < 0) return;  // nothing selected: the stored value stands
  // Integer division drops the rest: a softness slider at 57 stores 5, which shows as 50 when read
  // back.
  WriteSetting(params, control.setting, control.kind == ControlKind::Slider ? value / control.scale : value);
}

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

const BoundControl* FindDialOfNumberBox(const SettingsDialogKind& kind, int32_t id) {
  // The kind test is needed because numberBox is 0 in controls that are not dials, so an id of 0
  // would match them.
  for (int32_t i = 0; i < kind.controlCount; ++i)
    if (kind.controls[i].kind == ControlKind::Dial && kind.controls[i].numberBox == id) return &kind.controls[i];
  return nullptr;
}
