#include "platform/locale_info.h"
#include "platform/locale_info_testing.h"

#include <cstring>
#include <string>

namespace {
struct Item {
  bool present;
  std::string value;
};
Item g_items[4] = {{true, ","}, {true, "."}, {true, "-"}, {true, "1"}};
}  // namespace

int ReadLocaleItem(LocaleItem item, char* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  const Item& it = g_items[item];
  if (!it.present || it.value.size() + 1 > static_cast<size_t>(capacity)) return 0;
  std::memcpy(out, it.value.c_str(), it.value.size() + 1);
  return static_cast<int>(it.value.size() + 1);
}

void SetNativeLocaleItem(LocaleItem item, const char* value) {
  g_items[item] = value ? Item{true, value} : Item{false, ""};
}
