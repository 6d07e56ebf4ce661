#include "platform/ini_file.h"

#include <windows.h>

#include <cstring>

namespace {
constexpr int kLongestValue = 2048;

// GetPrivateProfileString cuts silently; reading one character more tells a value that
// fits from one that was cut.
template <typename Read>
int ReadBounded(char* out, int capacity, Read read) {
  if (!out || capacity <= 0) return -1;
  out[0] = 0;
  if (capacity > kLongestValue) return -1;
  char value[kLongestValue + 2];
  DWORD n = read(value, static_cast<DWORD>(capacity + 1));
  if (n >= static_cast<DWORD>(capacity)) return -1;
  std::memcpy(out, value, n + 1);
  return static_cast<int>(n);
}
}  // namespace

int ReadIniString(const char* section, const char* key, const char* fallback, char* out, int capacity,
                  const char* iniFile) {
  return ReadBounded(out, capacity, [&](char* value, DWORD size) {
    return GetPrivateProfileStringA(section, key, fallback ? fallback : "", value, size, iniFile);
  });
}

int ReadIniInt(const char* section, const char* key, int fallback, const char* iniFile) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, iniFile));
}

int ReadProfileString(const char* section, const char* key, const char* fallback, char* out, int capacity) {
  return ReadBounded(out, capacity, [&](char* value, DWORD size) {
    return GetProfileStringA(section, key, fallback ? fallback : "", value, size);
  });
}

int ReadProfileInt(const char* section, const char* key, int fallback) {
  return static_cast<int>(GetProfileIntA(section, key, fallback));
}

int FileExists(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
