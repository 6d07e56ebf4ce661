/*
 * Wraps the system's string loader so that a failed load leaves an empty text.
 */
#include "platform/string_table.h"

#include <windows.h>

int LoadResourceString(ModuleHandle module, uint32_t id, char* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  int n = LoadStringA(module, id, out, capacity);
  if (n <= 0) {
    out[0] = 0;
    return 0;
  }
  return n;
}
