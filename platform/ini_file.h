// Private INI files, the user's profile (WIN.INI) and the file-exists test that the
// install paths need.
#pragma once

#include <cstdint>

// Reads section/key of iniFile (the default when missing) into out and returns its length,
// or -1 with out emptied when the value needs capacity characters or more: a value that
// does not fit is refused, never cut.
int ReadIniString(const char* section, const char* key, const char* fallback, char* out, int capacity,
                  const char* iniFile);
int ReadIniInt(const char* section, const char* key, int fallback, const char* iniFile);
// The same for the user's profile.
int ReadProfileString(const char* section, const char* key, const char* fallback, char* out, int capacity);
int ReadProfileInt(const char* section, const char* key, int fallback);
// 1 when path names an existing file (not a directory). Works for paths of any length the
// platform accepts, unlike OpenFile's 128-character limit.
int FileExists(const char* path);

// Native tree only: an in-memory set of INI files and the profile (names compare without case).
void SetNativeIniValue(const char* iniFile, const char* section, const char* key, const char* value);
void SetNativeFile(const char* path);
void SetNativeProfileValue(const char* section, const char* key, const char* value);
void ClearNativeIniFiles();
