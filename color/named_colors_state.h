// The named-colour list's state, shared by the list's file and its test hooks.
#pragma once

#include <cstdint>

#include "services/mem_handle.h"

struct NamedColorState {
  MemHandle list = 0;
  int32_t useCount = 0;
  int32_t colorsRead = 0;
  // A failed load is remembered for as long as the memory handles it was tried with.
  int32_t failed = 0;
  uint32_t generation = 0;
};
extern NamedColorState g_namedColorState;
