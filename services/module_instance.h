// The module's instance handle, kept twice on purpose: g_ModuleInstance for every resource
// (strings, bitmaps, cursors, dialog templates), g_ClassInstance for window-class
// registration. The application object sets both before anything else runs.
#pragma once

#include "platform/module_handle.h"

extern ModuleHandle g_ModuleInstance;
extern ModuleHandle g_ClassInstance;
