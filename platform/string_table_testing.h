// Test-only hooks of string_table.h.
#pragma once

#include "platform/string_table.h"

// Native tree only: the string table that LoadResourceString reads (any module).
void SetNativeResourceString(uint32_t id, const char* text);
void ClearNativeResourceStrings();
