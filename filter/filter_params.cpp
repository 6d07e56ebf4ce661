/*
 * Keeps the numeric settings within inclusive limits: a table pairs each field, through a member
 * pointer, with its low and high bound, and one loop applies them all, so a new ranged setting
 * needs only a new row.
 */
#include "filter/filter_params.h"

const SettingRange kSettingRanges[] = {
    {&FilterParams::smearScale, 5, 200},
    {&FilterParams::smearLength, 3, 30},
    {&FilterParams::smearAngle, 0, 90},
    {&FilterParams::grainAmount, 0, 100},
    {&FilterParams::highlightStrength, 0, 100},
    {&FilterParams::highlightSharpness, 0, 100},
    {&FilterParams::lightAzimuth, 0, 360},
    {&FilterParams::lightElevation, 0, 90},
    {&FilterParams::softness, 0, 10},
    {&FilterParams::reliefWidth, 3, 100},
    {&FilterParams::reliefDepth, 3, 200},
    {&FilterParams::refraction, 0, 100},
    {&FilterParams::absorption, 0, 100},
};
const int kSettingRangeCount = static_cast<int>(sizeof kSettingRanges / sizeof kSettingRanges[0]);

void ClampFilterParams(FilterParams* params) {
  for (const SettingRange& r : kSettingRanges) {
    int16_t& v = params->*r.field;
    if (v < r.low) v = r.low;
    if (v > r.high) v = r.high;
  }
  // A shape outside 0..2 falls back to 0 rather than to the nearest limit: 7 becomes 0, not 2.
  if (params->profileShape < 0 || params->profileShape > 2) params->profileShape = 0;
}
