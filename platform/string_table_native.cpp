/*
 * Serves string lookups from one table in memory, filled by SetNativeResourceString and shared by
 * all modules, since the module handle is ignored.
 */
#include "platform/string_table.h"
#include "platform/string_table_testing.h"

#include <cstring>
#include <map>
#include <string>

namespace {
std::map<uint32_t, std::string>& Table() {
  static std::map<uint32_t, std::string> table;
  return table;
}
}  // namespace

int LoadResourceString(ModuleHandle module, uint32_t id, char* out, int capacity) {
  (void)module;
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  auto it = Table().find(id);
  if (it == Table().end()) return 0;
  size_t n = it->second.size();
  // Cuts to leave room for the terminator: 10 characters with capacity 8 give 7.
  if (n > static_cast<size_t>(capacity - 1)) n = static_cast<size_t>(capacity - 1);
  std::memcpy(out, it->second.data(), n);
  out[n] = 0;
  return static_cast<int>(n);
}

void SetNativeResourceString(uint32_t id, const char* text) { Table()[id] = text ? text : ""; }
void ClearNativeResourceStrings() { Table().clear(); }
