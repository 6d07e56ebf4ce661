#include "services/module_services.h"

#include <windows.h>
#include <commctrl.h>

#include "controls/drawing_kit.h"
#include "services/control_class_table.h"
#include "services/diagnostics.h"
#include "services/mem_handle.h"
#include "services/module_instance.h"
#include "services/ui_resources.h"

namespace {
int g_useCount = 0;
BitmapCache g_moduleBitmapCache = 0;

// A step whose work cannot fail (or whose failure start-up goes on past).
template <auto Work>
int Always() {
  Work();
  return 1;
}
int StartBitmapCache() {
  g_moduleBitmapCache = NewBitmapCache(g_ModuleInstance);
  return g_moduleBitmapCache != 0;
}
void StopBitmapCache() {
  DisposeBitmapCache(g_moduleBitmapCache);
  g_moduleBitmapCache = 0;
}
void StopHandleTable() { ReleaseHandleTable(); }

const ServiceStep kSteps[] = {
    {"handle table", InitHandleTable, StopHandleTable},
    {"brushes and fonts", CreateControlBrushesAndFonts, DeleteControlBrushesAndFonts},
    {"diagnostic strings", Always<LoadDiagnosticStrings>, nullptr},
    {"bitmap cache", StartBitmapCache, StopBitmapCache},
    {"control classes", RegisterControlClasses, UnregisterControlClasses},
    {"busy cursors", Always<LoadBusyCursors>, ReleaseBusyCursors},
    {"unit names", Always<LoadUnitNameTables>, nullptr},
    {"check marks", Always<CreateCheckMarkBitmaps>, DisposeCheckMarkBitmaps},  // without them start-up goes on
    {"common controls", Always<InitCommonControls>, nullptr},
    {"user language", Always<DetectUserLanguage>, nullptr},
};
}  // namespace

int InitModuleServices() { return StartServiceSteps(kSteps, sizeof kSteps / sizeof kSteps[0], &g_useCount); }

void ExitModuleServices() { StopServiceSteps(kSteps, sizeof kSteps / sizeof kSteps[0], &g_useCount); }

int GetModuleServicesUseCount() { return g_useCount; }

int RegisterControlClasses() {
  for (int i = 0; i < kControlClassCount; ++i) {
    if (!kControlClassTable[i].registerClass(g_ClassInstance)) {
      for (int j = i - 1; j >= 0; --j) kControlClassTable[j].unregisterClass(g_ClassInstance);
      return 0;
    }
  }
  return 1;
}

void UnregisterControlClasses() {
  for (int i = 0; i < kControlClassCount; ++i) kControlClassTable[i].unregisterClass(g_ClassInstance);
}

// The module's own bitmap cache, for the controls that draw with it.
uint32_t GetModuleBitmapCache() { return g_moduleBitmapCache; }
