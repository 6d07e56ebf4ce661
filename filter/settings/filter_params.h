// Range checks of the settings record. FilterParams comes back from the host (and from
// preset files) as it was stored, so every run starts by pulling each setting into the
// range its dialog control allows.
#pragma once

#include "filter/exchange/host_record.h"

struct SettingRange {
  int16_t FilterParams::*field;
  int16_t low;
  int16_t high;
};

// Every clamped setting with its dialog range, in record order (drawn from the kinds'
// settings tables).
extern const SettingRange* const kSettingRanges;
extern const int kSettingRangeCount;

// Clamps every setting of every kind into its range; a profile shape outside 0..2 becomes
// the gaussian (0). tintSource stays as stored: any value other than 0 and 1 means grey.
// Values already in range are left alone.
void ClampFilterParams(FilterParams* params);
