// The native INI files and profile are files of the in-memory profile store.
#include "platform/ini_file.h"
#include "platform/ini_file_testing.h"

#include "platform/private_profile.h"
#include "platform/private_profile_testing.h"

// Existence means an entry in the profile store; the disk is not asked.
int FileExists(const char* path) { return path && NativeProfileFile(path) ? 1 : 0; }

void SetNativeIniValue(const char* iniFile, const char* section, const char* key, const char* value) {
  // A null value is written as empty text.
  WritePrivateProfileText(section, key, value ? value : "", iniFile);
}

void SetNativeFile(const char* path) {
  // A file already in the store is left alone, so its values survive; otherwise an empty one is
  // added.
  if (!NativeProfileFile(path)) SetNativeProfileFile(path, "");
}

void SetNativeProfileValue(const char* section, const char* key, const char* value) {
  SetNativeIniValue(kUserProfileFile, section, key, value);
}

void ClearNativeIniFiles() { ClearNativeProfileFiles(); }
