// Test-only hooks of ini_file.h.
#pragma once

#include "platform/ini_file.h"

// Native tree only: values and files of the in-memory profile store (names compare without
// case); the profile is its file kUserProfileFile.
void SetNativeIniValue(const char* iniFile, const char* section, const char* key, const char* value);
void SetNativeFile(const char* path);
void SetNativeProfileValue(const char* section, const char* key, const char* value);
void ClearNativeIniFiles();
