/*
 * Describes the module's control classes as data: a class name with one function to register it
 * and one to unregister it. The small wrappers bring the classes' own functions to the signatures
 * the table needs. kModuleControls ties the table, its count and the kit's steps together for
 * whoever starts the module.
 */
#include "controls/module_controls.h"

#include <windows.h>

#include "controls/angle_dial.h"
#include "controls/arrow_button.h"
#include "controls/direction_view.h"
#include "controls/ramp_slider.h"
#include "controls/slider.h"
#include "controls/spin_field.h"
#include "controls/tab_strip.h"

namespace {
// The class functions return an ATOM; comparing it with 0 gives the 1 or 0 that the table's int
// functions report.
int RegisterTabStrip(ModuleHandle instance) { return RegisterTabStripClass(instance) != 0; }
int RegisterArrowButton(ModuleHandle instance) { return RegisterArrowButtonClass(instance) != 0; }
int RegisterSpinField(ModuleHandle instance) { return RegisterSpinFieldClass(instance) != 0; }
int RegisterSlider(ModuleHandle instance) { return RegisterSliderClass(instance) != 0; }
int RegisterRampSlider(ModuleHandle instance) { return RegisterRampSliderClass(instance) != 0; }
int RegisterAngleDial(ModuleHandle instance) { return RegisterAngleDialClass(instance) != 0; }
// This class is unregistered without an instance, so the wrapper drops the argument.
void UnregisterDirectionView(ModuleHandle) { UnregisterDirectionViewClass(); }
}  // namespace

// One entry per control class, in registration order: tab strip, arrow button, spin field,
// slider with number box, colour-ramp slider, angle dial, direction view.
const ControlClassEntry kControlClassTable[] = {
    {kTabStripClassName, RegisterTabStrip, UnregisterTabStripClass},
    {kArrowButtonClassName, RegisterArrowButton, UnregisterArrowButtonClass},
    {kSpinFieldClassName, RegisterSpinField, UnregisterSpinFieldClass},
    {kSliderClassName, RegisterSlider, UnregisterSliderClass},
    {kRampSliderClassName, RegisterRampSlider, UnregisterRampSliderClass},
    {kAngleDialClassName, RegisterAngleDial, UnregisterAngleDialClass},
    {kDirectionViewClassName, RegisterDirectionViewControl, UnregisterDirectionView},
    {nullptr, nullptr, nullptr},  // end
};
// The null end entry is not counted: 8 rows give 7, so a loop may use either the count or the null
// name.
const int kControlClassCount = sizeof kControlClassTable / sizeof kControlClassTable[0] - 1;

const ModuleControls kModuleControls = {kControlClassTable, kControlClassCount, kKitSteps};
