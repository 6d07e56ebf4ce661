#include "platform/private_profile.h"

#include <windows.h>

namespace {
// Without a file name the profile functions would work on WIN.INI instead.
bool Named(const char* file) { return file && file[0]; }
}  // namespace

int ReadPrivateProfileText(const char* section, const char* key, const char* fallback, char* out, int capacity,
                           const char* file) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (!section || !key) return 0;
  if (!Named(file)) {
    lstrcpynA(out, fallback ? fallback : "", capacity);
    return lstrlenA(out);
  }
  return static_cast<int>(
      GetPrivateProfileStringA(section, key, fallback ? fallback : "", out, static_cast<DWORD>(capacity), file));
}

int ReadPrivateProfileKeys(const char* section, char* out, int capacity, const char* file) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (capacity > 1) out[1] = 0;
  if (!section || !Named(file) || capacity < 2) return 0;
  return static_cast<int>(GetPrivateProfileStringA(section, nullptr, "", out, static_cast<DWORD>(capacity), file));
}

int WritePrivateProfileText(const char* section, const char* key, const char* value, const char* file) {
  if (!section || !key || !Named(file)) return 0;
  return WritePrivateProfileStringA(section, key, value, file) ? 1 : 0;
}

void FlushPrivateProfile(const char* file) {
  if (Named(file)) WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}
