/*
 * Keeps one pin per locale item, indexed by LocaleItem, which ReadLocaleItem consults before its
 * own source.
 */
#include "platform/locale_info.h"
#include "platform/locale_info_testing.h"

#include <cstring>
#include <string>

namespace {
// Three states: not pinned, pinned to value, or pinned without present, which makes the read fail.
struct Pin {
  bool pinned;
  bool present;
  std::string value;
};
Pin g_pins[4];
}  // namespace

bool ReadPinnedLocaleItem(LocaleItem item, char* out, int capacity, int* result) {
  const Pin& pin = g_pins[item];
  if (!pin.pinned) return false;
  *result = 0;
  // The terminator counts: "," needs a capacity of 2. Otherwise the result stays 0.
  if (pin.present && pin.value.size() + 1 <= static_cast<size_t>(capacity)) {
    std::memcpy(out, pin.value.c_str(), pin.value.size() + 1);
    *result = static_cast<int>(pin.value.size() + 1);
  }
  return true;
}

void PinLocaleItem(LocaleItem item, const char* value) {
  g_pins[item] = value ? Pin{true, true, value} : Pin{true, false, ""};
}

void UnpinLocaleItems() {
  for (Pin& pin : g_pins) pin = Pin{};
}
