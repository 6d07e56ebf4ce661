/*
 * Reads one value through a key opened just for the call and passes on the system's status; when
 * the open fails, size and type stay untouched.
 */
#include "platform/registry.h"

#include <windows.h>

int32_t QueryMachineValue(const char* keyPath, const char* valueName, void* data, uint32_t* size, uint32_t* type) {
  HKEY key = nullptr;
  LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key);
  if (status != ERROR_SUCCESS) return status;
  DWORD valueType = 0;
  DWORD valueSize = *size;
  status = RegQueryValueExA(key, valueName, nullptr, &valueType, static_cast<BYTE*>(data), &valueSize);
  RegCloseKey(key);
  *size = valueSize;
  *type = valueType;
  return status;
}
