/*
 * Ties the use-counted step engine to the module's own table and counter. Start-up and shut-down
 * pass the same table, so a row's position decides both when it starts and, in reverse, when it
 * stops. Window classes are registered under g_ClassInstance, which must be set before start-up.
 */
#include "services/module_services.h"

#include <windows.h>
#include <commctrl.h>

#include "services/control_class_table.h"
#include "services/diagnostics.h"
#include "services/kit_steps.h"
#include "services/mem_handle.h"
#include "services/module_instance.h"
#include "services/ui_resources.h"

namespace {
int g_useCount = 0;

// A step whose work cannot fail (or whose failure start-up goes on past).
template <auto Work>
int Always() {
  Work();
  return 1;
}
// A step of the controls' drawing kit, through the table that controls fills.
template <int Index>
int StartKitStep() {
  return kKitSteps[Index].start();
}
template <int Index>
void StopKitStep() {
  kKitSteps[Index].stop();
}
// Adapts the int result to the void stop pointer of a step.
void StopHandleTable() { ReleaseHandleTable(); }

// The handle table is first so that it is released last, after the other steps have stopped. A
// null stop is skipped on the way down.
const ServiceStep kSteps[] = {
    {"handle table", InitHandleTable, StopHandleTable},
    {"brushes and fonts", StartKitStep<kKitBrushesAndFonts>, StopKitStep<kKitBrushesAndFonts>},
    {"diagnostic strings", Always<LoadDiagnosticStrings>, nullptr},
    {"bitmap cache", StartKitStep<kKitBitmapCache>, StopKitStep<kKitBitmapCache>},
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
      // The engine does not stop a step whose start failed, so the classes registered so far are
      // taken back here, newest first.
      for (int j = i - 1; j >= 0; --j) kControlClassTable[j].unregisterClass(g_ClassInstance);
      return 0;
    }
  }
  return 1;
}

void UnregisterControlClasses() {
  for (int i = 0; i < kControlClassCount; ++i) kControlClassTable[i].unregisterClass(g_ClassInstance);
}
