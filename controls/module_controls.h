// The controls' part of the module's start-up: the control window classes in registration
// order (tab strip, arrow button, spin field, slider, colour-ramp slider, angle dial,
// direction view), unregistered in the same order at shut-down, and the drawing kit's steps.
// The module's application object hands them to InitModuleServices; a control joins the
// table when it is built (controls/control_class_table_win.cpp).
#pragma once

#include "services/module_services.h"

extern const ControlClassEntry kControlClassTable[];
extern const int kControlClassCount;
extern const KitStep kKitSteps[kKitStepCount];
// All three, as start-up takes them.
extern const ModuleControls kModuleControls;
