// Test-only hooks of module_services.h.
#pragma once

#include "services/module_services.h"

// Tests: make start-up step index fail as if its start had returned 0 (-1: none).
void SetServiceStepFailureForTest(int index);
