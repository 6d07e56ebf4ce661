// The presets' test hooks; only the test builds link this file.
#include "filter/dialogs/presets_state.h"
#include "filter/dialogs/presets_testing.h"

#include <cstdio>

void SetPresetsIniPathForTest(const char* path) {
  g_presetsPathMade = path != nullptr;
  g_presetsPath[0] = 0;
  if (path) std::snprintf(g_presetsPath, sizeof g_presetsPath, "%s", path);
}

void ResetPresetsNotKeptNoticeForTest() { g_presetsNotKeptTold = false; }
