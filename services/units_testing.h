// Test-only hooks of units.h.
#pragma once

#include "services/units.h"

// Tests: read the locale again on next use.
void ResetUnitLocaleForTest();
