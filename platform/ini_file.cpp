// The INI and WIN.INI readers, built on the private profile primitives so that one layer
// talks to the platform (or, natively, to the in-memory files).
#include "platform/ini_file.h"

#include <cstring>

#include "platform/private_profile.h"

namespace {
constexpr int kLongestValue = 2048;
// The platform reads an integer value through a buffer of this many characters.
constexpr int kIntegerText = 30;

int Digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}
}  // namespace

// The profile read cuts silently; reading one character more tells a value that fits from
// one that was cut.
int ReadIniString(const char* section, const char* key, const char* fallback, char* out, int capacity,
                  const char* iniFile) {
  if (!out || capacity <= 0) return -1;
  out[0] = 0;
  if (capacity > kLongestValue) return -1;
  char value[kLongestValue + 2];
  const int n = ReadPrivateProfileText(section, key, fallback ? fallback : "", value, capacity + 1, iniFile);
  if (n >= capacity) return -1;
  std::memcpy(out, value, static_cast<size_t>(n) + 1);
  return n;
}

// The platform's reading of an integer value: an empty or missing value gives the fallback;
// otherwise leading blanks and control characters are skipped, a sign and a "0b", "0o" or
// "0x" prefix are taken, and digits are summed (wrapping) up to the first that does not fit.
int ReadIniInt(const char* section, const char* key, int fallback, const char* iniFile) {
  char text[kIntegerText];
  ReadPrivateProfileText(section, key, "", text, sizeof text, iniFile);
  if (!text[0]) return fallback;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p && *p <= ' ') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  unsigned base = 10;
  if (p[0] == '0' && (p[1] == 'b' || p[1] == 'o' || p[1] == 'x')) {
    base = p[1] == 'b' ? 2 : p[1] == 'o' ? 8 : 16;
    p += 2;
  }
  uint32_t total = 0;
  for (; static_cast<unsigned>(Digit(*p)) < base; ++p) total = total * base + static_cast<uint32_t>(Digit(*p));
  return static_cast<int>(negative ? 0u - total : total);
}

int ReadProfileString(const char* section, const char* key, const char* fallback, char* out, int capacity) {
  return ReadIniString(section, key, fallback, out, capacity, kUserProfileFile);
}

int ReadProfileInt(const char* section, const char* key, int fallback) {
  return ReadIniInt(section, key, fallback, kUserProfileFile);
}
