/*
 * Fills a static table of unit names from string resources, and works out the user's language from
 * a language code and a country number in the profile. LoadUnitNameTables has to run before
 * GetUnitNameTableEntry can return a name; until then the zeroed table gives empty texts.
 */
#include "services/ui_resources.h"

#include <cstring>

#include "platform/ini_file.h"
#include "platform/string_table.h"
#include "resources/services_ids.h"
#include "services/module_instance.h"

namespace {
constexpr int kForms = 3;
constexpr int kTableUnits = 14;
constexpr int kNameChars = 16;
char g_unitNames[kForms][kTableUnits][kNameChars];

const char kDefaultLanguage[] = "ENU";
const char kJapanese[] = "JPN";
const char kChinese[] = "CHT";
const char kKorean[] = "KOR";

// Ignores case for a to z only. The final test keeps a prefix such as "EN" from equalling "ENU".
bool SameCode(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
    char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}
}  // namespace

void LoadUnitNameTables() {
  for (int f = 0; f < kForms; ++f) {
    g_unitNames[f][0][0] = 0;
    // Each unit has three consecutive ids, one per form: unit 2 in form 1 is IDS_UNIT_NAMES + 7.
    for (int k = 1; k < kTableUnits; ++k)
      LoadResourceString(g_ModuleInstance, IDS_UNIT_NAMES + 3 * k + f, g_unitNames[f][k], kNameChars);
  }
}

const char* GetUnitNameTableEntry(int form, int unit) {
  if (form < 0 || form >= kForms || unit < 0 || unit >= kTableUnits) return "";
  return g_unitNames[form][unit];
}

int GetUserLanguage() {
  char code[31];
  if (ReadProfileString(RELIEVO_PROFILE_INTL_SECTION, RELIEVO_PROFILE_LANGUAGE_KEY, kDefaultLanguage, code,
                        sizeof code) < 0)
    return kLanguageEnglish;
  if (SameCode(code, kDefaultLanguage)) return kLanguageEnglish;
  int country = ReadProfileInt(RELIEVO_PROFILE_INTL_SECTION, RELIEVO_PROFILE_COUNTRY_KEY, -1);
  // Code and country must agree: "JPN" with a country other than 81 ends as English.
  if (SameCode(code, kJapanese) && country == 81) return kLanguageJapanese;
  if (SameCode(code, kChinese) && country == 886) return kLanguageChinese;
  if (SameCode(code, kKorean) && country == 82) return kLanguageKorean;
  return kLanguageEnglish;
}
