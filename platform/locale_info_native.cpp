/*
 * Answers with a pinned value when there is one, otherwise with a fixed number format.
 */
#include "platform/locale_info.h"
#include "platform/locale_info_testing.h"

#include <cstring>

int ReadLocaleItem(LocaleItem item, char* out, int capacity) {
  // In the order of LocaleItem, which indexes it.
  static const char* const kValues[4] = {",", ".", "-", "1"};
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  int pinned;
  if (ReadPinnedLocaleItem(item, out, capacity, &pinned)) return pinned;
  const size_t n = std::strlen(kValues[item]) + 1;
  if (n > static_cast<size_t>(capacity)) return 0;
  std::memcpy(out, kValues[item], n);
  return static_cast<int>(n);
}
