/*
 * Answers registry reads from a map in memory that SetNativeMachineValue fills. Key path and value
 * name are folded and joined into one map key, so lookups ignore ASCII case.
 */
#include "platform/registry.h"
#include "platform/registry_testing.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
struct Value {
  std::vector<unsigned char> bytes;
  uint32_t type;
};
std::map<std::string, Value>& Values() {
  static std::map<std::string, Value> values;
  return values;
}
std::string Name(const char* keyPath, const char* valueName) {
  // The line break keeps path and name apart: "a" with "bc" and "ab" with "c" stay different keys.
  std::string s = std::string(keyPath ? keyPath : "") + "\n" + (valueName ? valueName : "");
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

int32_t QueryMachineValue(const char* keyPath, const char* valueName, void* data, uint32_t* size, uint32_t* type) {
  auto it = Values().find(Name(keyPath, valueName));
  if (it == Values().end()) return kRegNotFound;
  uint32_t n = static_cast<uint32_t>(it->second.bytes.size());
  *type = it->second.type;
  // Nothing is copied when the buffer is too small; the caller learns the size needed and can ask
  // again.
  if (n > *size) {
    *size = n;
    return kRegMoreData;
  }
  if (n) std::memcpy(data, it->second.bytes.data(), n);
  *size = n;
  return kRegOk;
}

void SetNativeMachineValue(const char* keyPath, const char* valueName, const void* data, uint32_t size, uint32_t type) {
  if (!data) {
    Values().erase(Name(keyPath, valueName));
    return;
  }
  const unsigned char* p = static_cast<const unsigned char*>(data);
  Values()[Name(keyPath, valueName)] = Value{std::vector<unsigned char>(p, p + size), type};
}
