// The units' test hook; only the test builds link this file.
#include "services/units_state.h"
#include "services/units_testing.h"

void ResetUnitLocaleForTest() { g_unitLocaleRead = 0; }
