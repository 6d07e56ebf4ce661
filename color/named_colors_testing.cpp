// The named-colour list's test hooks; only the test builds link this file. A load attempt
// is counted where it asks for the list's directory, which the test builds link in place
// of the real call (-Wl,--wrap, see CMakeLists.txt).
#include "color/named_colors_state.h"
#include "color/named_colors_testing.h"

#include "services/install_paths.h"

namespace {
int32_t g_attempts = 0;
}  // namespace

extern "C" {
int __real__Z22GetNamedColorDirectoryPci(char* buffer, int length);

// GetNamedColorDirectory
int __wrap__Z22GetNamedColorDirectoryPci(char* buffer, int length) {
  ++g_attempts;
  return __real__Z22GetNamedColorDirectoryPci(buffer, length);
}
}

void ResetNamedColorsForTest() {
  if (g_namedColorState.list && g_namedColorState.generation == GetHandleTableGeneration())
    DisposeMemHandle(g_namedColorState.list);
  g_namedColorState = NamedColorState{};
  g_namedColorState.generation = GetHandleTableGeneration();
  g_attempts = 0;
}

int32_t NamedColorLoadAttempts() { return g_attempts; }
