// The settings dialogs' tables: every bound control with its field, range and scaling, and the
// preset orders.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "filter/settings/dialog_bindings.h"
#include "filter/settings/filter_params.h"
#include "resources/dialogs_ids.h"
#include "resources/filter_ids.h"

namespace {

// Checks the binding tables of the three dialog kinds against literal values, then sends settings
// through the conversion functions. kControls is grouped by kind and keeps the table order inside
// a kind, so the first test can walk it once with a running position per kind. The conversion
// tests begin with Zeroed parameters, write one setting through its binding and read it back
// through that binding. A check box has no 16-bit field, so its flag member is compared apart from
// the rows.
FilterParams Zeroed() {
  FilterParams p;
  std::memset(&p, 0, sizeof p);
  return p;
}

struct Expected {
  int32_t kind;
  int16_t id;
  ControlKind type;
  // Null for the check box row, whose setting is held in the flag member instead.
  int16_t FilterParams::*field;
  // Both ends are included and are in the units the control shows: softness runs to 100 here,
  // while a stored 7 shows as 70.
  int32_t low, high;
};

// Read order, ids, fields and ranges of every bound control.
const Expected kControls[] = {
    {0, 228, ControlKind::Slider, &FilterParams::reliefWidth, 3, 100},
    {0, 227, ControlKind::Slider, &FilterParams::reliefDepth, 3, 200},
    {0, 226, ControlKind::Slider, &FilterParams::softness, 0, 100},
    {0, 230, ControlKind::List, &FilterParams::profileShape, 0, 2},
    {0, 222, ControlKind::Slider, &FilterParams::highlightStrength, 0, 100},
    {0, 223, ControlKind::Slider, &FilterParams::highlightSharpness, 0, 100},
    {0, 224, ControlKind::Dial, &FilterParams::lightAzimuth, 0, 360},
    {0, 225, ControlKind::Dial, &FilterParams::lightElevation, 0, 90},
    {1, 126, ControlKind::Slider, &FilterParams::reliefWidth, 3, 100},
    {1, 124, ControlKind::Slider, &FilterParams::softness, 0, 100},
    {1, 127, ControlKind::Slider, &FilterParams::refraction, 0, 100},
    {1, 128, ControlKind::Slider, &FilterParams::absorption, 0, 100},
    {1, 133, ControlKind::List, &FilterParams::profileShape, 0, 2},
    {1, 134, ControlKind::List, &FilterParams::tintSource, 0, 2},
    {1, 120, ControlKind::Slider, &FilterParams::highlightStrength, 0, 100},
    {1, 121, ControlKind::Slider, &FilterParams::highlightSharpness, 0, 100},
    {1, 122, ControlKind::Dial, &FilterParams::lightAzimuth, 0, 360},
    {1, 123, ControlKind::Dial, &FilterParams::lightElevation, 0, 90},
    {2, 325, ControlKind::Slider, &FilterParams::smearScale, 5, 200},
    {2, 326, ControlKind::Slider, &FilterParams::smearLength, 3, 30},
    {2, 327, ControlKind::Slider, &FilterParams::smearAngle, 0, 90},
    {2, 328, ControlKind::Slider, &FilterParams::grainAmount, 0, 100},
    {2, 323, ControlKind::Check, nullptr, 0, 1},
};

TEST(DialogBindings, EveryKindBindsItsControlsInOrderWithTheirRanges) {
  // The next position to compare within each kind's controls.
  int index[3] = {};
  for (const Expected& e : kControls) {
    const SettingsDialogKind* kind = SettingsDialogKindOf(e.kind);
    ASSERT_NE(kind, nullptr);
    // Must stop the test here, since the next line indexes the table with this position.
    ASSERT_LT(index[e.kind], kind->controlCount);
    const BoundControl& c = kind->controls[index[e.kind]++];
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.kind, e.type) << e.id;
    EXPECT_EQ(c.setting.field, e.field) << e.id;
    const ControlRange r = RangeOf(c);
    EXPECT_EQ(r.low, e.low) << e.id;
    EXPECT_EQ(r.high, e.high) << e.id;
    // Compares addresses, so the lookup has to return this very entry and not another control that
    // shares its id.
    EXPECT_EQ(FindBoundControl(*kind, e.id), &c);
  }
  // The rows above find missing or misplaced controls; equal counts also rule out extra controls
  // at the end of a table.
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(index[k], SettingsDialogKindOf(k)->controlCount);
  // Kinds run from 0 to 2, and the neighbour on each side has to give null.
  EXPECT_EQ(SettingsDialogKindOf(3), nullptr);
  EXPECT_EQ(SettingsDialogKindOf(-1), nullptr);
  // Position 4 of the flow smear is the check box, whose row above could only show that the field
  // is null.
  EXPECT_EQ(SettingsDialogKindOf(2)->controls[4].setting.flag, &FilterParams::oneSided);
}

TEST(DialogBindings, KindsNameTheirTemplateSectionBuiltinsAndButtons) {
  // Row k belongs to kind k. The template ids do not follow the kinds: kind 0 has template 4001
  // and kind 1 has 4000.
  const struct {
    uint16_t templateId, section, first;
    int16_t list, menu, defaults, save, remove;
  } expected[3] = {{4001, 162, 1000, 219, 204, 205, 214, 216},
                   {4000, 161, 2000, 119, 104, 105, 114, 116},
                   {4002, 163, 3000, 318, 305, 306, 314, 315}};
  for (int32_t k = 0; k < 3; ++k) {
    const SettingsDialogKind& d = *SettingsDialogKindOf(k);
    EXPECT_EQ(d.kind, k);
    EXPECT_EQ(d.templateId, expected[k].templateId);
    EXPECT_EQ(d.sectionString, expected[k].section);
    EXPECT_EQ(d.firstBuiltin, expected[k].first);
    EXPECT_EQ(d.presetList, expected[k].list);
    EXPECT_EQ(d.hostMenuButton, expected[k].menu);
    EXPECT_EQ(d.defaultButton, expected[k].defaults);
    EXPECT_EQ(d.saveButton, expected[k].save);
    EXPECT_EQ(d.deleteButton, expected[k].remove);
  }
  // Dials and their number boxes.
  const SettingsDialogKind& relief = *SettingsDialogKindOf(0);
  const SettingsDialogKind& refraction = *SettingsDialogKindOf(1);
  EXPECT_EQ(FindDialOfNumberBox(relief, 231)->id, 224);
  EXPECT_EQ(FindDialOfNumberBox(relief, 232)->id, 225);
  // The ids cross here: box 132 goes with dial 122 and box 131 with dial 123, while in the relief
  // both numbers rise together.
  EXPECT_EQ(FindDialOfNumberBox(refraction, 132)->id, 122);
  EXPECT_EQ(FindDialOfNumberBox(refraction, 131)->id, 123);
  // 228 is the id of a slider itself, so it must not be taken for a number box.
  EXPECT_EQ(FindDialOfNumberBox(relief, 228), nullptr);
  EXPECT_EQ(FindDialOfNumberBox(*SettingsDialogKindOf(2), 0), nullptr);
}

TEST(DialogBindings, PresetOrdersListEveryValueOfTheKind) {
  using F = int16_t FilterParams::*;
  const std::vector<F> relief = {&FilterParams::reliefWidth,       &FilterParams::reliefDepth,
                                 &FilterParams::softness,          &FilterParams::profileShape,
                                 &FilterParams::highlightStrength, &FilterParams::highlightSharpness,
                                 &FilterParams::lightAzimuth,      &FilterParams::lightElevation};
  // This is the order of the values in a preset's text and differs from the read order of the
  // controls: refraction stands second here, where the dialog reads softness second.
  const std::vector<F> refraction = {&FilterParams::reliefWidth,       &FilterParams::refraction,
                                     &FilterParams::tintSource,        &FilterParams::absorption,
                                     &FilterParams::softness,          &FilterParams::profileShape,
                                     &FilterParams::highlightStrength, &FilterParams::highlightSharpness,
                                     &FilterParams::lightAzimuth,      &FilterParams::lightElevation};
  // The last entry is the one-sided flag, so its field is null and the flag is compared after the
  // loop.
  const std::vector<F> smear = {&FilterParams::smearScale, &FilterParams::smearLength, &FilterParams::smearAngle,
                                &FilterParams::grainAmount, nullptr};
  const std::vector<F>* orders[3] = {&relief, &refraction, &smear};
  for (int32_t k = 0; k < 3; ++k) {
    const SettingsDialogKind& d = *SettingsDialogKindOf(k);
    // The loop below indexes the expected list up to presetCount, so a longer table must end the
    // test first.
    ASSERT_EQ(d.presetCount, static_cast<int32_t>(orders[k]->size()));
    for (int32_t i = 0; i < d.presetCount; ++i) EXPECT_EQ(d.presetOrder[i].field, (*orders[k])[i]) << k << " " << i;
  }
  EXPECT_EQ(SettingsDialogKindOf(2)->presetOrder[4].flag, &FilterParams::oneSided);
}

// What a control shows for a stored value, and what it stores for the value it shows.
TEST(DialogBindings, ControlsShowStoredValuesWithinTheirRangesAndStoreWholeUnits) {
  // Stored to shown. Softness is multiplied by ten and then limited: 7 gives 70, 42 would give 420
  // and stops at 100, and -3 would give -30 and stops at 0.
  const struct {
    int32_t kind;
    int16_t id;
    int32_t stored;
    int32_t shown;
  } shows[] = {
      {0, 226, 7, 70},    // softness in tenths on its slider
      {0, 226, 42, 100},  // out of range: at the end of the slider
      {0, 226, -3, 0},   {1, 126, 1000, 100},
      {1, 122, -20, 0},  {1, 133, 5, 0},  // a profile outside the list runs as the gaussian
      {1, 134, -1, 2},                    // a tint outside the list runs as grey
      {1, 134, 1, 1},    {2, 323, 9, 1},  // the check box
  };
  for (const auto& c : shows) {
    const BoundControl& control = *FindBoundControl(*SettingsDialogKindOf(c.kind), c.id);
    FilterParams p = Zeroed();
    // The value is stored as it stands when it fits 16 bits, so a width of 1000 stays 1000 and the
    // limit has to come from ControlValueOf.
    WriteSetting(&p, control.setting, c.stored);
    EXPECT_EQ(ControlValueOf(control, p), c.shown) << c.id << " storing " << c.stored;
  }
  // Shown to stored. The division by ten drops the remainder, so 75 on the softness slider is
  // stored as 7.
  const struct {
    int32_t kind;
    int16_t id;
    int32_t shown;
    int32_t stored;  // from a stored 1
  } stores[] = {
      {0, 226, 75, 7}, {0, 226, 100, 10}, {0, 228, 33, 33},
      {1, 134, 2, 2},  {1, 134, -1, 1},  // a list without a selection leaves the stored value alone
      {2, 323, 0, 0},  {2, 323, 1, 1},
  };
  for (const auto& c : stores) {
    const BoundControl& control = *FindBoundControl(*SettingsDialogKindOf(c.kind), c.id);
    FilterParams p = Zeroed();
    // Starting from 1 tells an untouched setting from one overwritten with 0 or -1, which the row
    // without a selection relies on.
    WriteSetting(&p, control.setting, 1);
    StoreControlValue(control, c.shown, &p);
    EXPECT_EQ(ReadSetting(p, control.setting), c.stored) << c.id << " showing " << c.shown;
  }
}

// Values outside the 16-bit range stop at its ends. Plain truncation would turn 70000 into 4464, a
// wrong but believable width.
TEST(DialogBindings, SettingsAreWrittenWithin16Bits) {
  FilterParams p = Zeroed();
  const SettingRef width{&FilterParams::reliefWidth, nullptr};
  WriteSetting(&p, width, 70000);
  EXPECT_EQ(p.reliefWidth, 32767);
  WriteSetting(&p, width, -70000);
  EXPECT_EQ(p.reliefWidth, -32768);
  EXPECT_EQ(ReadSetting(p, width), -32768);
}

}  // namespace
