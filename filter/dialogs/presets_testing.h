// Test-only hooks of presets.h.
#pragma once

#include "filter/dialogs/presets.h"

// Tests: use path as the presets file (null: the real one again, made anew).
void SetPresetsIniPathForTest(const char* path);
// Tests: the next time presets cannot be kept is the first again.
void ResetPresetsNotKeptNoticeForTest();
