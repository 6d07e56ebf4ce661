// The install paths' test hooks; only the test builds link this file.
#include "services/install_paths_state.h"
#include "services/install_paths_testing.h"

#include <cstring>

void ResetInstallPathsForTest() {
  char keyPath[kPathCapacity];
  char valueName[kPathCapacity];
  std::strcpy(keyPath, g_installState.keyPath);
  std::strcpy(valueName, g_installState.valueName);
  ResetInstallState();
  std::strcpy(g_installState.keyPath, keyPath);
  std::strcpy(g_installState.valueName, valueName);
}

void SetInstallRegistryKeyForTest(const char* keyPath, const char* valueName) {
  ResetInstallState();
  if (keyPath && std::strlen(keyPath) < sizeof g_installState.keyPath) std::strcpy(g_installState.keyPath, keyPath);
  if (valueName && std::strlen(valueName) < sizeof g_installState.valueName)
    std::strcpy(g_installState.valueName, valueName);
}
