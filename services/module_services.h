// Use-counted start-up and shut-down of the module services' shared state.
#pragma once

#include "services/control_class_table.h"
#include "services/kit_steps.h"

// What start-up runs of the layers above it: the control classes and the drawing kit's
// steps (kKitStepCount of them), handed down by the module's application object.
struct ModuleControls {
  const ControlClassEntry* classes;
  int classCount;
  const KitStep* kitSteps;
};

// The first call does the work, every successful call counts; a failed start-up undoes the
// steps it completed, so a later call starts afresh. 1 on success, 0 on failure. The
// controls of the call that does the work are the ones shut-down undoes.
int InitModuleServices(const ModuleControls& controls);
// Undoes start-up when the count comes back to 0; an unpaired call does nothing.
void ExitModuleServices();
int GetModuleServicesUseCount();

// One step of start-up: start returns 1 on success; stop (or null) undoes it.
struct ServiceStep {
  const char* name;
  int (*start)();
  void (*stop)();
};

// The engine behind InitModuleServices and ExitModuleServices: runs steps in order (undoing
// the completed ones in reverse on a failure) the first time, stops them in reverse when
// useCount returns to 0, and never lets useCount fall below 0.
int StartServiceSteps(const ServiceStep* steps, int count, int* useCount);
void StopServiceSteps(const ServiceStep* steps, int count, int* useCount);
