// String-table texts of a module's resources.
#pragma once

#include <cstdint>

#include "platform/module_handle.h"

// Copies text id of module into out (at most capacity-1 characters, always terminated when
// capacity > 0) and returns its length; 0 and an empty text when the table lacks it.
int LoadResourceString(ModuleHandle module, uint32_t id, char* out, int capacity);
