#include "services/control_class_table.h"

#include <windows.h>

#include "controls/angle_dial.h"
#include "controls/arrow_button.h"
#include "controls/slider.h"

namespace {
int RegisterArrowButton(ModuleHandle instance) { return RegisterArrowButtonClass(instance) != 0; }
int RegisterSlider(ModuleHandle instance) { return RegisterSliderClass(instance) != 0; }
int RegisterAngleDial(ModuleHandle instance) { return RegisterAngleDialClass(instance) != 0; }
}  // namespace

// One entry per control class, in registration order: tab strip, arrow button, spin field,
// slider with number box, colour-ramp slider, angle dial, direction view.
const ControlClassEntry kControlClassTable[] = {
    {kArrowButtonClassName, RegisterArrowButton, UnregisterArrowButtonClass},
    {kSliderClassName, RegisterSlider, UnregisterSliderClass},
    {kAngleDialClassName, RegisterAngleDial, UnregisterAngleDialClass},
    {nullptr, nullptr, nullptr},  // end
};
const int kControlClassCount = sizeof kControlClassTable / sizeof kControlClassTable[0] - 1;
