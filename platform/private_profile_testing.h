// Test-only hooks of private_profile.h.
#pragma once

#include "platform/private_profile.h"

#if !defined(_WIN32)
// Native tree: profile files live in memory, by name without regard to case, as text that
// tests can set, corrupt and read back; a read-only file refuses every write.
void SetNativeProfileFile(const char* file, const char* text, int readOnly = 0);
// The file's text (null when there is no such file).
const char* NativeProfileFile(const char* file);
void RemoveNativeProfileFile(const char* file);
void ClearNativeProfileFiles();
// Writes made while the thread held no ProfileFileLock of their file, since the last clear.
int NativeUnlockedProfileWrites();
#endif
