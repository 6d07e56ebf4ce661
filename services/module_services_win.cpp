/*
 * Holds the ordered list of start-up steps and feeds it, with one use count, to StartServiceSteps
 * and StopServiceSteps. The step functions take no arguments, so InitModuleServices first stores
 * the caller's tables in g_controls for them to read. Window classes are registered here too, all
 * or none.
 */
#include "services/module_services.h"

#include <windows.h>
#include <commctrl.h>

#include "services/diagnostics.h"
#include "services/mem_handle.h"
#include "services/module_instance.h"
#include "services/ui_resources.h"

namespace {
int g_useCount = 0;
// Only the pointers are copied, so the class and kit tables must stay alive until the last
// ExitModuleServices.
ModuleControls g_controls{};

// A step whose work cannot fail (or whose failure start-up goes on past).
template <auto Work>
int Always() {
  Work();
  return 1;
}
// A step of the controls' drawing kit, through the table handed down at start-up.
template <int Index>
int StartKitStep() {
  return g_controls.kitSteps[Index].start();
}
template <int Index>
void StopKitStep() {
  g_controls.kitSteps[Index].stop();
}
int StartControlClasses() { return RegisterControlClasses(g_controls.classes, g_controls.classCount); }
void StopControlClasses() { UnregisterControlClasses(g_controls.classes, g_controls.classCount); }
void StopHandleTable() { ReleaseHandleTable(); }

// The handle table comes first so that it stops last: its final release frees the blocks still
// live.
const ServiceStep kSteps[] = {
    {"handle table", InitHandleTable, StopHandleTable},
    {"brushes and fonts", StartKitStep<kKitBrushesAndFonts>, StopKitStep<kKitBrushesAndFonts>},
    {"diagnostic strings", Always<LoadDiagnosticStrings>, nullptr},
    {"bitmap cache", StartKitStep<kKitBitmapCache>, StopKitStep<kKitBitmapCache>},
    {"control classes", StartControlClasses, StopControlClasses},
    {"busy cursors", Always<LoadBusyCursors>, ReleaseBusyCursors},
    {"unit names", Always<LoadUnitNameTables>, nullptr},
    {"check marks", Always<CreateCheckMarkBitmaps>, DisposeCheckMarkBitmaps},  // without them start-up goes on
    {"common controls", Always<InitCommonControls>, nullptr},
    {"user language", Always<DetectUserLanguage>, nullptr},
};
}  // namespace

int InitModuleServices(const ModuleControls& controls) {
  // Must precede StartServiceSteps, whose steps read g_controls at once.
  if (g_useCount <= 0) g_controls = controls;
  return StartServiceSteps(kSteps, sizeof kSteps / sizeof kSteps[0], &g_useCount);
}

void ExitModuleServices() { StopServiceSteps(kSteps, sizeof kSteps / sizeof kSteps[0], &g_useCount); }

int GetModuleServicesUseCount() { return g_useCount; }

int RegisterControlClasses(const ControlClassEntry* classes, int count) {
  for (int i = 0; i < count; ++i) {
    if (!classes[i].registerClass(g_ClassInstance)) {
      // The step engine does not call the stop of a step that failed, so the classes already
      // registered are undone here.
      for (int j = i - 1; j >= 0; --j) classes[j].unregisterClass(g_ClassInstance);
      return 0;
    }
  }
  return 1;
}

void UnregisterControlClasses(const ControlClassEntry* classes, int count) {
  for (int i = 0; i < count; ++i) classes[i].unregisterClass(g_ClassInstance);
}
