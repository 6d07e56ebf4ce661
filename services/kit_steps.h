// The parts of the controls' drawing kit that start-up makes and shut-down releases: the
// shared brushes and fonts, and the module's bitmap cache. Controls fills the table
// (controls/module_controls.h) and the module's application object hands it to start-up,
// which so runs them without knowing the kit.
#pragma once

struct KitStep {
  int (*start)();  // 1 on success
  void (*stop)();
};

enum KitStepIndex : int { kKitBrushesAndFonts, kKitBitmapCache, kKitStepCount };
