// Test-only hooks of mbcs.h.
#pragma once

#include "platform/mbcs.h"

// Native tree only: the code page whose lead bytes NextChar, PrevChar and the folds follow
// (0 single-byte, 932 Japanese Shift-JIS).
void SetNativeCodePage(int codePage);
