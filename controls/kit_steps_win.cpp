#include "controls/module_controls.h"

#include "controls/drawing_kit.h"
#include "services/module_instance.h"

namespace {
BitmapCache g_moduleBitmapCache = 0;

int StartBitmapCache() {
  g_moduleBitmapCache = NewBitmapCache(g_ModuleInstance);
  return g_moduleBitmapCache != 0;
}
void StopBitmapCache() {
  DisposeBitmapCache(g_moduleBitmapCache);
  g_moduleBitmapCache = 0;
}
}  // namespace

const KitStep kKitSteps[kKitStepCount] = {
    {CreateControlBrushesAndFonts, DeleteControlBrushesAndFonts},
    {StartBitmapCache, StopBitmapCache},
};

BitmapCache GetModuleBitmapCache() { return g_moduleBitmapCache; }
