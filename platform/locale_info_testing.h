// Test-only hooks of locale_info.h.
#pragma once

#include "platform/locale_info.h"

// Native tree only: the value of an item (null: the read fails). Defaults: ",", ".", "-", "1".
void SetNativeLocaleItem(LocaleItem item, const char* value);
