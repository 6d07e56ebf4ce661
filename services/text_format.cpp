/*
 * Walks a format once, reducing each conversion to 's' or 'd' and comparing it with the next
 * letter of kinds; FormatChecked then picks the format or the fallback before any argument is
 * read.
 */
#include "services/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int FormatHasConversions(const char* format, const char* kinds) {
  if (!format || !kinds) return 0;
  const char* want = kinds;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    // Only one size letter is skipped, so "%lld" is refused at its second l.
    if (*p == 'l' || *p == 'h') ++p;
    char kind;
    if (*p == 's')
      kind = 's';
    else if (*p && std::strchr("diuxXc", *p))
      kind = 'd';
    else
      return 0;
    if (*want != kind) return 0;
    ++want;
  }
  // Letters left over mean too few conversions, which is also a mismatch.
  return *want == 0;
}

int FormatChecked(char* out, int capacity, const char* format, const char* fallback, const char* kinds, ...) {
  if (!out || capacity <= 0) return 0;
  const char* use = FormatHasConversions(format, kinds) ? format : fallback;
  va_list args;
  va_start(args, kinds);
  int n = std::vsnprintf(out, static_cast<size_t>(capacity), use, args);
  va_end(args);
  if (n < 0) {
    out[0] = 0;
    return 0;
  }
  return n < capacity ? n : capacity - 1;
}
