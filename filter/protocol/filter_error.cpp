#include "filter/protocol/filter_error.h"

#include <cstdio>
#include <cstring>

#include "platform/string_table.h"
#include "resources/filter_ids.h"

namespace {

// Appends at most n characters of s to the text of used characters, within the text size.
int32_t Append(char* text, int32_t used, const char* s, size_t n) {
  const size_t room = static_cast<size_t>(kFilterErrorTextSize - 1 - used);
  if (n > room) n = room;
  std::memcpy(text + used, s, n);
  used += static_cast<int32_t>(n);
  text[used] = 0;
  return used;
}

int32_t LoadText(int32_t id, char* text) {
  return LoadResourceString(FilterResourceModule(), static_cast<uint32_t>(id), text, kFilterErrorTextSize);
}

}  // namespace

void FilterErrorText(int32_t textId, char* text) {
  if (LoadText(textId, text) > 0) return;

  // The fallback's "%d" stands for the number; substituted by hand, not used as a format.
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(textId));
  char format[kFilterErrorTextSize];
  if (LoadText(IDS_ERROR_FALLBACK, format) <= 0) std::strcpy(format, "Error %d");
  const char* mark = std::strstr(format, "%d");
  const size_t head = mark ? static_cast<size_t>(mark - format) : std::strlen(format);
  const char* tail = mark ? mark + 2 : "";
  text[0] = 0;
  int32_t used = Append(text, 0, format, head);
  if (!mark) used = Append(text, used, " ", 1);
  used = Append(text, used, number, std::strlen(number));
  Append(text, used, tail, std::strlen(tail));
}

void ShowFilterError(int32_t textId) {
  char text[kFilterErrorTextSize];
  FilterErrorText(textId, text);
  RunFilterErrorDialog(textId, text);
}
