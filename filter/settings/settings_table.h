// Every setting of the three kinds, declared once per kind in the order the dialog reads
// its controls: the field, the range that a run and the dialog clamp it to, the control
// that shows it and its place in a preset text. The dialog bindings, the preset order and
// the range checks of the settings record are all drawn from these tables.
#pragma once

#include <cstdint>

#include "filter/effects/flow_smear.h"
#include "filter/settings/dialog_bindings.h"
#include "resources/dialogs_ids.h"
#include "resources/filter_ids.h"

struct SettingRow {
  BoundControl control;
  int8_t presetSlot;  // the value's position in a preset text of the kind
};

namespace settings_table {

constexpr SettingRef Field(int16_t FilterParams::*field) { return {field, nullptr}; }
constexpr SettingRef Flag(int32_t FilterParams::*flag) { return {nullptr, flag}; }

// Sliders and dials with the range of their field; a slider's control value is the field
// times its scale.
constexpr SettingRow Slider(int16_t id, int16_t FilterParams::*field, int16_t low, int16_t high, int8_t slot,
                            int16_t scale = 1) {
  return {
      .control =
          {.id = id, .kind = ControlKind::Slider, .setting = Field(field), .scale = scale, .low = low, .high = high},
      .presetSlot = slot};
}
constexpr SettingRow Dial(int16_t id, int16_t FilterParams::*field, int16_t numberBox, int16_t low, int16_t high,
                          int8_t slot) {
  return {.control = {.id = id,
                      .kind = ControlKind::Dial,
                      .setting = Field(field),
                      .scale = 1,
                      .numberBox = numberBox,
                      .low = low,
                      .high = high},
          .presetSlot = slot};
}
// Lists show entries first .. last; start is the entry selected when filled (-1 the stored
// value's), outside the entry that stands for a stored value outside the list.
constexpr SettingRow List(int16_t id, int16_t FilterParams::*field, uint16_t first, uint16_t last, int16_t start,
                          int16_t outside, int8_t slot) {
  return {.control = {.id = id,
                      .kind = ControlKind::List,
                      .setting = Field(field),
                      .scale = 1,
                      .firstString = first,
                      .lastString = last,
                      .startEntry = start,
                      .outsideEntry = outside},
          .presetSlot = slot};
}
constexpr SettingRow Check(int16_t id, int32_t FilterParams::*flag, int8_t slot) {
  return {.control = {.id = id, .kind = ControlKind::Check, .setting = Flag(flag)}, .presetSlot = slot};
}

// Softness is kept in tenths of the slider's scale.
constexpr int16_t kSoftnessScale = 10;
// A stored profile outside the list is run as the gaussian (entry 0), a tint source
// outside it as grey (entry 2): the list shows what the filter will do.
constexpr int16_t kProfileOutside = 0;
constexpr int16_t kTintOutside = 2;

}  // namespace settings_table

inline constexpr SettingRow kReliefSettings[] = {
    settings_table::Slider(IDC_RELIEF_WIDTH, &FilterParams::reliefWidth, 3, 100, 0),
    settings_table::Slider(IDC_RELIEF_DEPTH, &FilterParams::reliefDepth, 3, 200, 1),
    settings_table::Slider(IDC_RELIEF_SOFTNESS, &FilterParams::softness, 0, 10, 2, settings_table::kSoftnessScale),
    settings_table::List(IDC_RELIEF_PROFILE, &FilterParams::profileShape, IDS_PROFILE_FIRST, IDS_PROFILE_LAST, -1,
                         settings_table::kProfileOutside, 3),
    settings_table::Slider(IDC_RELIEF_HIGHLIGHT, &FilterParams::highlightStrength, 0, 100, 4),
    settings_table::Slider(IDC_RELIEF_SHARPNESS, &FilterParams::highlightSharpness, 0, 100, 5),
    settings_table::Dial(IDC_RELIEF_AZIMUTH, &FilterParams::lightAzimuth, IDC_RELIEF_AZIMUTH_BOX, 0, 360, 6),
    settings_table::Dial(IDC_RELIEF_ELEVATION, &FilterParams::lightElevation, IDC_RELIEF_ELEVATION_BOX, 0, 90, 7),
};

inline constexpr SettingRow kRefractionSettings[] = {
    settings_table::Slider(IDC_REFRACTION_WIDTH, &FilterParams::reliefWidth, 3, 100, 0),
    settings_table::Slider(IDC_REFRACTION_SOFTNESS, &FilterParams::softness, 0, 10, 4, settings_table::kSoftnessScale),
    settings_table::Slider(IDC_REFRACTION_BENDING, &FilterParams::refraction, 0, 100, 1),
    settings_table::Slider(IDC_REFRACTION_ABSORPTION, &FilterParams::absorption, 0, 100, 3),
    settings_table::List(IDC_REFRACTION_PROFILE, &FilterParams::profileShape, IDS_PROFILE_FIRST, IDS_PROFILE_LAST, 0,
                         settings_table::kProfileOutside, 5),
    settings_table::List(IDC_REFRACTION_TINT, &FilterParams::tintSource, IDS_TINT_FIRST, IDS_TINT_LAST, 0,
                         settings_table::kTintOutside, 2),
    settings_table::Slider(IDC_REFRACTION_HIGHLIGHT, &FilterParams::highlightStrength, 0, 100, 6),
    settings_table::Slider(IDC_REFRACTION_SHARPNESS, &FilterParams::highlightSharpness, 0, 100, 7),
    settings_table::Dial(IDC_REFRACTION_AZIMUTH, &FilterParams::lightAzimuth, IDC_REFRACTION_AZIMUTH_BOX, 0, 360, 8),
    settings_table::Dial(IDC_REFRACTION_ELEVATION, &FilterParams::lightElevation, IDC_REFRACTION_ELEVATION_BOX, 0, 90,
                         9),
};

inline constexpr SettingRow kSmearSettings[] = {
    settings_table::Slider(IDC_SMEAR_SCALE, &FilterParams::smearScale, 5, 200, 0),
    settings_table::Slider(IDC_SMEAR_LENGTH, &FilterParams::smearLength, 3, kMaxSmearLength, 1),
    settings_table::Slider(IDC_SMEAR_ANGLE, &FilterParams::smearAngle, 0, 90, 2),
    settings_table::Slider(IDC_SMEAR_GRAIN, &FilterParams::grainAmount, 0, 100, 3),
    settings_table::Check(IDC_SMEAR_ONE_SIDED, &FilterParams::oneSided, 4),
};

// The range of a field as the tables give it; low > high for a field with none.
struct FieldRange {
  int16_t low;
  int16_t high;
};
template <size_t N>
constexpr bool FindFieldRange(const SettingRow (&rows)[N], int16_t FilterParams::*field, FieldRange& out) {
  for (const SettingRow& r : rows) {
    const BoundControl& c = r.control;
    if ((c.kind == ControlKind::Slider || c.kind == ControlKind::Dial) && c.setting.field == field) {
      out = {c.low, c.high};
      return true;
    }
  }
  return false;
}
constexpr FieldRange RangeOfField(int16_t FilterParams::*field) {
  FieldRange r{1, 0};
  (void)(FindFieldRange(kReliefSettings, field, r) || FindFieldRange(kRefractionSettings, field, r) ||
         FindFieldRange(kSmearSettings, field, r));
  return r;
}

// A field shared by two kinds has one range.
template <size_t N>
constexpr bool RangesAgree(const SettingRow (&rows)[N]) {
  for (const SettingRow& r : rows) {
    const BoundControl& c = r.control;
    if (c.kind != ControlKind::Slider && c.kind != ControlKind::Dial) continue;
    const FieldRange first = RangeOfField(c.setting.field);
    if (first.low != c.low || first.high != c.high) return false;
  }
  return true;
}
static_assert(RangesAgree(kReliefSettings) && RangesAgree(kRefractionSettings) && RangesAgree(kSmearSettings));
// The band code cancels a longer stroke: the settings may not offer one.
static_assert(RangeOfField(&FilterParams::smearLength).high <= kMaxSmearLength);

// Every preset slot of a kind is taken exactly once.
template <size_t N>
constexpr bool PresetSlotsComplete(const SettingRow (&rows)[N]) {
  for (size_t slot = 0; slot < N; ++slot) {
    int taken = 0;
    for (const SettingRow& r : rows) taken += r.presetSlot == static_cast<int8_t>(slot);
    if (taken != 1) return false;
  }
  return true;
}
static_assert(PresetSlotsComplete(kReliefSettings) && PresetSlotsComplete(kRefractionSettings) &&
              PresetSlotsComplete(kSmearSettings));
