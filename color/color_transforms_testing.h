// Test hooks of the colour transforms: forget every transform, table and status read.
#pragma once

#include <cstdint>

void ResetColorTransformsForTest();
// How often the profile database was opened since the last reset.
int32_t ProfileDatabaseOpenCount();
