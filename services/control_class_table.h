// The control window classes that start-up registers, in table order (tab strip, arrow
// button, spin field, slider, colour-ramp slider, angle dial, direction view), and
// unregisters in the same order at shut-down. A control joins the table when it is built
// (controls/control_class_table_win.cpp).
#pragma once

#include "platform/module_handle.h"

struct ControlClassEntry {
  const char* className;
  int (*registerClass)(ModuleHandle instance);  // non-zero on success
  void (*unregisterClass)(ModuleHandle instance);
};

extern const ControlClassEntry kControlClassTable[];
extern const int kControlClassCount;

// Registers every class with g_ClassInstance; on a failure the ones registered before it
// are unregistered again and the result is 0.
int RegisterControlClasses();
void UnregisterControlClasses();
