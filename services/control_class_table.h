// One control window class as start-up registers it and shut-down unregisters it. The
// table lives with the controls (controls/module_controls.h) and reaches start-up through
// the module's application object.
#pragma once

#include "platform/module_handle.h"

struct ControlClassEntry {
  const char* className;
  int (*registerClass)(ModuleHandle instance);  // non-zero on success
  void (*unregisterClass)(ModuleHandle instance);
};

// Registers the count classes in order with g_ClassInstance; on a failure the ones
// registered before it are unregistered again and the result is 0.
int RegisterControlClasses(const ControlClassEntry* classes, int count);
void UnregisterControlClasses(const ControlClassEntry* classes, int count);
