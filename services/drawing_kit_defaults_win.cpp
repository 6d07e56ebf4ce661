// Defaults for the drawing-kit steps of start-up, for builds without the controls' kit:
// the controls' own (strong) definitions replace these at link time.
#include <windows.h>

#include "controls/dialog_utils.h"
#include "controls/drawing_kit.h"
#include "services/keyed_store.h"

__attribute__((weak)) int CreateControlBrushesAndFonts() { return 1; }
__attribute__((weak)) void DeleteControlBrushesAndFonts() {}
__attribute__((weak)) BitmapCache NewBitmapCache(HINSTANCE instance) { return NewKeyedStore(0); }
__attribute__((weak)) int DisposeBitmapCache(BitmapCache cache) { return cache ? DisposeKeyedStore(cache) : 1; }
__attribute__((weak)) uint32_t GetDisplayColorCount() { return 1u << 24; }
