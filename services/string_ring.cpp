/*
 * Loads each text straight into a static buffer at the write position, then moves past its
 * terminator; the 256 bytes above the wrap mark give a load starting at 2304 its full room.
 */
#include "services/string_ring.h"

#include "platform/string_table.h"
#include "services/module_instance.h"

namespace {
constexpr uint32_t kTextChars = 256;
constexpr uint32_t kWrapAbove = 2304;
char g_ring[kWrapAbove + kTextChars];
uint32_t g_position = 0;
}  // namespace

const char* LoadStr(uint32_t stringId) {
  char* p = g_ring + g_position;
  int n = LoadResourceString(g_ModuleInstance, stringId, p, kTextChars);
  g_position += static_cast<uint32_t>(n) + 1;
  if (g_position > kWrapAbove) g_position = 0;
  return p;
}

uint32_t GetStringRingPosition() { return g_position; }
const char* GetStringRingStart() { return g_ring; }
