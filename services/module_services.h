// Use-counted start-up and shut-down of the module services' shared state.
#pragma once

// The first call does the work, every successful call counts; a failed start-up undoes the
// steps it completed, so a later call starts afresh. 1 on success, 0 on failure.
int InitModuleServices();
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
