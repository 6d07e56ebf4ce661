// Private INI files, the user's profile (WIN.INI) and the file-exists test that the
// install paths need.
#pragma once

#include <cstdint>

// Reads section/key of iniFile (the default when missing) into out and returns its length,
// or -1 with out emptied when the value needs capacity characters or more: a value that
// does not fit is refused, never cut.
int ReadIniString(const char* section, const char* key, const char* fallback, char* out, int capacity,
                  const char* iniFile);
// The value read as the platform reads integers (a missing or empty value: fallback).
int ReadIniInt(const char* section, const char* key, int fallback, const char* iniFile);
// The same for the user's profile.
int ReadProfileString(const char* section, const char* key, const char* fallback, char* out, int capacity);
int ReadProfileInt(const char* section, const char* key, int fallback);
// The user's profile as a file name the private profile functions accept.
inline constexpr const char* kUserProfileFile = "win.ini";
// 1 when path names an existing file (not a directory). Works for paths of any length the
// platform accepts, unlike OpenFile's 128-character limit.
int FileExists(const char* path);
