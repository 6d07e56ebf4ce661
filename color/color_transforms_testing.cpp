// The colour transforms' test hooks; only the test builds link this file. The profile
// database's opens are counted where the test builds link the opening in place of the real
// one (-Wl,--wrap, see CMakeLists.txt).
#include "color/color_transforms_state.h"
#include "color/color_transforms_testing.h"

#include "color/color_table.h"
#include "color/profile_database.h"
#include "platform/c_heap.h"

namespace {
int32_t g_databaseOpens = 0;
}  // namespace

extern "C" {
int32_t __real__Z19OpenProfileDatabasePKcPP10FileStreamPi(const char* path, FileHandle* handleOut,
                                                          int32_t* readOnlyOut);

// OpenProfileDatabase
int32_t __wrap__Z19OpenProfileDatabasePKcPP10FileStreamPi(const char* path, FileHandle* handleOut,
                                                          int32_t* readOnlyOut) {
  ++g_databaseOpens;
  return __real__Z19OpenProfileDatabasePKcPP10FileStreamPi(path, handleOut, readOnlyOut);
}
}

void ResetColorTransformsForTest() {
  for (int32_t id = 0; id < kColorTransformCount; ++id) {
    DisposeColorTransform(g_colorState.transform[id]);
    HeapRelease(g_colorState.status[id].lookup);
  }
  g_colorState = ColorState{};
  g_defaultSettings = ColorSettings{};
  g_proofSettings = ColorSettings{};
  g_databaseOpens = 0;
}

int32_t ProfileDatabaseOpenCount() { return g_databaseOpens; }
