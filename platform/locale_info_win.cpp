/*
 * Answers with a pinned value when there is one, otherwise with the user's locale.
 */
#include "platform/locale_info.h"
#include "platform/locale_info_testing.h"

#include <windows.h>

int ReadLocaleItem(LocaleItem item, char* out, int capacity) {
  // Indexed by LocaleItem, so the order must match.
  static const LCTYPE kTypes[] = {LOCALE_SLIST, LOCALE_SDECIMAL, LOCALE_SNEGATIVESIGN, LOCALE_ILZERO};
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  int pinned;
  if (ReadPinnedLocaleItem(item, out, capacity, &pinned)) return pinned;
  int n = GetLocaleInfoA(GetUserDefaultLCID(), kTypes[item], out, capacity);
  // A failed call must leave empty text.
  if (n <= 0) out[0] = 0;
  return n > 0 ? n : 0;
}
