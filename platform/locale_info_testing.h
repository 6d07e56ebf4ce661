// Test-only hooks of locale_info.h.
#pragma once

#include "platform/locale_info.h"

// Both trees: item reads as value (null: the read fails) until UnpinLocaleItems, so that
// tests choose their number format whatever the machine's. Unpinned, the native tree reads
// ",", ".", "-" and "1", the Windows tree the user's locale.
void PinLocaleItem(LocaleItem item, const char* value);
void UnpinLocaleItems();

// For the two implementations: true when item is pinned, *result then being what
// ReadLocaleItem answers.
bool ReadPinnedLocaleItem(LocaleItem item, char* out, int capacity, int* result);
