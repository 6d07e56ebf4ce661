// The one registry read of the module: a value under HKEY_LOCAL_MACHINE.
#pragma once

#include <cstdint>

enum : uint32_t { kRegString = 1, kRegExpandString = 2, kRegBinary = 3, kRegDword = 4 };
enum : int32_t { kRegOk = 0, kRegNotFound = 2, kRegMoreData = 234 };

// Opens keyPath for reading (KEY_READ) and reads valueName into data. size: in, the
// buffer's size; out, the value's size in bytes. Returns the platform's status code;
// the bytes are as stored (a string value need not be terminated).
int32_t QueryMachineValue(const char* keyPath, const char* valueName, void* data, uint32_t* size, uint32_t* type);
