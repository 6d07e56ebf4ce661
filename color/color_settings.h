// ColorSettings: per colour transform the method (0 none, 1 table engine, 2 own lookup
// tables), then the preview kind and the active set; and the module's two settings records.
#pragma once

#include <cstdint>

constexpr int32_t kColorSettingsEntries = 28;
constexpr int32_t kColorSettingsPreviewKind = 26;  // 0 display, 1 proof
constexpr int32_t kColorSettingsActiveSet = 27;    // 1 = set B
constexpr int32_t kColorPreviewProof = 1;

struct ColorSettings {
  int32_t entry[kColorSettingsEntries];
};

// The module's default and proof settings, used for colour values converted without a context.
const ColorSettings* DefaultColorSettings();
const ColorSettings* ProofColorSettings();
// Set by the module's callers from the host's display settings.
ColorSettings* DefaultColorSettingsForUpdate();
ColorSettings* ProofColorSettingsForUpdate();
