/*
 * Turns number-box text into integers and back, and works out how wide such a box must be.
 */
#include "controls/control_text.h"

#include <cstdio>

int64_t ParseControlInteger(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Below this limit another digit still fits in int64; from it on, further digits are skipped and
  // the value stays put.
  constexpr int64_t kLimit = INT64_MAX / 10 - 10;
  int64_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (n < kLimit) n = n * 10 + (*p - '0');
  }
  return negative ? -n : n;
}

void FormatControlInteger(int32_t value, char* out, size_t capacity) {
  std::snprintf(out, capacity, "%ld", static_cast<long>(value));
}

int32_t NumberBoxWidth(int32_t minWidth, int32_t maxWidth, int32_t maxLength) {
  const int32_t larger = minWidth > maxWidth ? minWidth : maxWidth;
  // Also keeps a length of 0 out of the division below.
  if (maxLength <= 1) return larger + maxWidth;
  return larger + maxWidth / maxLength / 2;
}
