// Test-only hooks of install_paths.h.
#pragma once

#include "services/install_paths.h"

// Tests: forget everything located and cached; read another registry key (null: the real one).
void ResetInstallPathsForTest();
void SetInstallRegistryKeyForTest(const char* keyPath, const char* valueName);
