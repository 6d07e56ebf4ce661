// What the three settings dialogs share as data: per kind the template, the preset section
// and built-ins, the preset buttons and the controls bound to FilterParams fields with their
// ranges; and the value order of a preset.
#pragma once

#include <cstdint>

#include "filter/exchange/host_record.h"

// One setting of FilterParams: a 16-bit field, or (field null) the 32-bit one-sided flag.
struct SettingRef {
  int16_t FilterParams::*field;
  int32_t FilterParams::*flag;
};
int32_t ReadSetting(const FilterParams& params, const SettingRef& setting);
// A field takes the value limited to 16 bits (the range clamp comes after); the flag 0 or 1.
void WriteSetting(FilterParams* params, const SettingRef& setting, int32_t value);

enum class ControlKind : uint8_t { Slider, Dial, List, Check };

struct BoundControl {
  int16_t id = 0;
  ControlKind kind = ControlKind::Slider;
  SettingRef setting = {};
  int16_t scale = 1;         // sliders: control value = field x scale
  int16_t numberBox = 0;     // dials: the edit that shows the angle
  uint16_t firstString = 0;  // lists: the entries' texts
  uint16_t lastString = 0;
  int16_t startEntry = 0;    // lists: entry selected when filled; -1 the stored value's
  int16_t outsideEntry = 0;  // lists: the entry that stands for a stored value outside the list
  int16_t low = 0;           // sliders and dials: the field's range, which runs are clamped to
  int16_t high = 0;
};

struct ControlRange {
  int32_t low;
  int32_t high;
};
// Sliders and dials take the range of their field (the one the effects are clamped to),
// scaled; lists their entries; the check box 0..1.
ControlRange RangeOf(const BoundControl& control);
// What the control shows for the stored settings: scaled and limited to its range.
int32_t ControlValueOf(const BoundControl& control, const FilterParams& params);
// Stores what the control shows: a slider's value divided by its scale (whole units).
void StoreControlValue(const BoundControl& control, int32_t value, FilterParams* params);

struct SettingsDialogKind {
  int32_t kind;
  uint16_t templateId;  // also its help context and help-id table
  uint16_t sectionString;
  uint16_t firstBuiltin;
  int16_t presetList;
  int16_t hostMenuButton;
  int16_t defaultButton;
  int16_t saveButton;
  int16_t deleteButton;
  const BoundControl* controls;  // in the order they are read
  int32_t controlCount;
  const SettingRef* presetOrder;  // the order of the values in a preset text
  int32_t presetCount;
};
// Null for a kind outside 0..2.
const SettingsDialogKind* SettingsDialogKindOf(int32_t kind);
const BoundControl* FindBoundControl(const SettingsDialogKind& kind, int32_t id);
// The dial whose number box id is (null when none).
const BoundControl* FindDialOfNumberBox(const SettingsDialogKind& kind, int32_t id);
