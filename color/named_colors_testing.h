// Test hooks of the named-colour list.
#pragma once

#include <cstdint>

// Forgets the list (freeing its block) and any failed load.
void ResetNamedColorsForTest();
// Loads of the file attempted since the last reset.
int32_t NamedColorLoadAttempts();
