// Test-only hooks of registry.h.
#pragma once

#include "platform/registry.h"

// Native tree only: the value QueryMachineValue answers (null data removes it).
void SetNativeMachineValue(const char* keyPath, const char* valueName, const void* data, uint32_t size, uint32_t type);
