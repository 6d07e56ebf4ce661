/*
 * Builds one list of field ranges at compile time from the dialog tables and uses it to pull a
 * settings record into bounds in place. The same list is published through kSettingRanges, so its
 * readers and the clamp cannot disagree. A listed field that no slider or dial covers stops the
 * build.
 */
#include "filter/settings/filter_params.h"

#include <array>

#include "filter/settings/settings_table.h"

namespace {

// The clamped settings in record order; their ranges come from the kinds' tables.
constexpr int16_t FilterParams::*kClampedFields[] = {
    &FilterParams::smearScale,   &FilterParams::smearLength,       &FilterParams::smearAngle,
    &FilterParams::grainAmount,  &FilterParams::highlightStrength, &FilterParams::highlightSharpness,
    &FilterParams::lightAzimuth, &FilterParams::lightElevation,    &FilterParams::softness,
    &FilterParams::reliefWidth,  &FilterParams::reliefDepth,       &FilterParams::refraction,
    &FilterParams::absorption,
};
constexpr size_t kClampedCount = sizeof kClampedFields / sizeof kClampedFields[0];

constexpr std::array<SettingRange, kClampedCount> RangesInRecordOrder() {
  std::array<SettingRange, kClampedCount> out{};
  for (size_t i = 0; i < kClampedCount; ++i) {
    const FieldRange r = RangeOfField(kClampedFields[i]);
    out[i] = {kClampedFields[i], r.low, r.high};
  }
  return out;
}
constexpr std::array<SettingRange, kClampedCount> kRanges = RangesInRecordOrder();

constexpr bool EveryFieldHasARange() {
  // RangeOfField answers 1..0 for a field it cannot find, so low above high means a missing range.
  for (const SettingRange& r : kRanges)
    if (r.low > r.high) return false;
  return true;
}
static_assert(EveryFieldHasARange(), "each clamped setting is a slider or dial of some kind");

}  // namespace

const SettingRange* const kSettingRanges = kRanges.data();
const int kSettingRangeCount = static_cast<int>(kClampedCount);

void ClampFilterParams(FilterParams* params) {
  for (const SettingRange& r : kRanges) {
    int16_t& v = params->*r.field;
    if (v < r.low) v = r.low;
    if (v > r.high) v = r.high;
  }
  // An unknown shape goes back to 0, not to the nearest end: 5 becomes 0, not 2.
  if (params->profileShape < 0 || params->profileShape > 2) params->profileShape = 0;
}
