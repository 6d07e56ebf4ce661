// The parts of the controls' drawing kit that start-up makes and shut-down releases: the
// shared brushes and fonts, and the module's bitmap cache. Controls fills the table
// (controls/kit_steps_win.cpp), as it fills the control-class table, so start-up reaches
// them without knowing the kit.
#pragma once

struct KitStep {
  int (*start)();  // 1 on success
  void (*stop)();
};

enum KitStepIndex : int { kKitBrushesAndFonts, kKitBitmapCache, kKitStepCount };

extern const KitStep kKitSteps[kKitStepCount];
