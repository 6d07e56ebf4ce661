// User-interface resources that start-up prepares: busy cursors, the unit-name tables, the
// check-mark bitmaps and the user's language with a dialog font face for it.
#pragma once

#include <cstdint>

enum UserLanguage { kLanguageEnglish = 9, kLanguageJapanese = 17, kLanguageChinese = 4, kLanguageKorean = 18 };

void LoadUnitNameTables();
// Entry (unit 1..13) of form 0..2; empty for entry 0 and out of range.
const char* GetUnitNameTableEntry(int form, int unit);

int GetUserLanguage();
// The language decided at start-up and the font face found for it (empty: none).
int GetDetectedUserLanguage();
const char* GetLanguageFontFace();

// Windows tree only.
int DetectUserLanguage();
int FindLanguageFontFace();
void LoadBusyCursors();
void ReleaseBusyCursors();
// The switch as the last load read it, and how many busy cursors are loaded (10, 1 or 0).
int BusyCursorsAnimated();
int CountLoadedBusyCursors();
int CreateCheckMarkBitmaps();
void DisposeCheckMarkBitmaps();

// WIN.INI names and codes of the language rules.
#define RELIEVO_PROFILE_INTL_SECTION "intl"
#define RELIEVO_PROFILE_LANGUAGE_KEY "sLanguage"
#define RELIEVO_PROFILE_COUNTRY_KEY "iCountry"
