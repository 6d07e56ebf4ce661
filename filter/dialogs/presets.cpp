/*
 * Keeps named presets as keys of a private profile file, one section for each dialog kind, with a
 * row of numbers as the value. Built-in presets are string resources of the form name=values, and
 * InstallBuiltinPresets copies those the file lacks. FormatPresetValues and ParsePresetValues turn
 * parameters into the row of numbers and back, in the order the dialog kind gives. Functions that
 * use the file take its path from GetPresetsIniPath and create a ProfileFileLock before reading or
 * writing. A removed built-in stays as a key with a marker value, which listing skips and
 * installing leaves alone.
 */
#include "filter/dialogs/presets.h"
#include "filter/dialogs/presets_state.h"

#include <cstdio>
#include <cstring>

#include "filter/settings/filter_params.h"
#include "platform/c_heap.h"
#include "platform/private_profile.h"
#include "platform/string_table.h"
#include "resources/dialogs_ids.h"
#include "services/install_paths.h"
#include "services/module_instance.h"
#include "services/string_ring.h"

char g_presetsPath[kPresetsPathCapacity];
bool g_presetsPathMade = false;
bool g_presetsNotKeptTold = false;

namespace {

constexpr int kMarkerLength = 14;  // only this much of a stored value is compared with the marker
// Nine digits fit an int32_t with either sign.
constexpr int32_t kLargestNumber = 999999999;
// The key list is read into a buffer that grows until the whole list fits.
constexpr int kFirstKeyListSize = 1024;
constexpr int kLargestKeyListSize = 1 << 20;

// A string-table text of a few words (section names, reserved names), copied out of the ring.
struct ShortText {
  char text[64];
  explicit ShortText(uint32_t id) { LoadResourceString(g_ModuleInstance, id, text, sizeof text); }
};

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The final comparison demands that both texts end together, so "Soft" does not equal "Softer".
// Only A to Z are folded, whatever the locale.
bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Folded(*a) != Folded(*b)) return false;
  return *a == *b;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// "name=values" split at its last equals sign; name is cut to capacity - 1 characters.
const char* SplitBuiltin(const char* text, char* name, int capacity) {
  // The last equals sign splits the text, so "A=B=1" has the name "A=B" and the values "1".
  const char* equals = std::strrchr(text, '=');
  if (!equals) return nullptr;
  const size_t n = static_cast<size_t>(equals - text);
  // A name that does not fit gives null, and the entry is passed over whole.
  if (n >= static_cast<size_t>(capacity)) return nullptr;
  std::memcpy(name, text, n);
  name[n] = 0;
  return equals + 1;
}

// Calls f(name, values) with each built-in text from firstBuiltin upward whose name (cut to
// nameCapacity - 1 characters) and values are both there, until f returns false.
template <class F>
void ForEachBuiltinText(uint32_t firstBuiltin, int nameCapacity, F f) {
  char text[kPresetTextCapacity];
  // The first id without a string ends the walk, so the built-in texts of a kind need consecutive
  // ids. A malformed text in between is only skipped.
  for (uint32_t id = firstBuiltin; LoadResourceString(g_ModuleInstance, id, text, sizeof text) > 0; ++id) {
    char name[kPresetTextCapacity];
    const char* values = SplitBuiltin(text, name, nameCapacity);
    if (values && name[0] && values[0] && !f(static_cast<const char*>(name), values)) return;
  }
}

// The section's key names, each ended by a zero and the list by one more, in a block that
// the caller releases; null when there is no file, no section or no memory.
char* ReadKeyList(const char* section, const char* file) {
  char* list = nullptr;
  for (int size = kFirstKeyListSize; size <= kLargestKeyListSize; size *= 2) {
    char* grown = static_cast<char*>(list ? HeapResize(list, static_cast<size_t>(size))
                                          : HeapAllocZeroed(static_cast<size_t>(size)));
    // grown is kept apart from list, so when no larger block can be had the earlier one is still
    // released below.
    if (!grown) break;
    list = grown;
    // The profile call returns size - 2 when it had to cut the list. With 1024 bytes a result of
    // 1022 therefore means trying again with 2048.
    if (ReadPrivateProfileKeys(section, list, size, file) < size - 2) return list;
  }
  HeapRelease(list);
  return nullptr;
}

}  // namespace

// The path is built once and kept. A failure is not remembered: it gives an empty text, and the
// next call tries again.
const char* GetPresetsIniPath() {
  if (!g_presetsPathMade) {
    char directory[kPresetsPathCapacity];
    const int n = GetPresetDirectory(directory, kPresetsPathCapacity);
    const ShortText name(IDS_PRESETS_FILE);
    const size_t nameLength = std::strlen(name.text);
    // A path that does not fit is no path: a cut one would name another file.
    if (n > 0 && nameLength > 0 && static_cast<size_t>(n) + nameLength < kPresetsPathCapacity) {
      std::memcpy(g_presetsPath, directory, static_cast<size_t>(n));
      std::memcpy(g_presetsPath + n, name.text, nameLength + 1);
      g_presetsPathMade = true;
    }
  }
  return g_presetsPathMade ? g_presetsPath : "";
}

// Reads one field and moves the cursor past its delimiter. An empty field, one without digits and
// any call after the last field give 0; whatever follows the digits is ignored, so "12abc" is 12.
int32_t NextPresetNumber(PresetCursor* cursor) {
  const char* p = cursor->next;
  if (!p) return 0;
  const char* end = std::strchr(p, kPresetDelimiter);
  cursor->next = end ? end + 1 : nullptr;
  while (IsBlank(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int32_t value = 0;
  // Digits that would pass nine places are dropped without multiplying, so the value cannot
  // overflow: "12345678901" becomes 123456789, which WriteSetting then limits to int16_t.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value <= kLargestNumber / 10) value = value * 10 + (*p - '0');
  if (value > kLargestNumber) value = kLargestNumber;
  return negative ? -value : value;
}

// All or nothing: if the numbers do not fit, out is empty and the result 0, because a cut row
// would read back as different settings.
int FormatPresetValues(const SettingsDialogKind& kind, const FilterParams& params, char* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  const char separator[2] = {kPresetDelimiter, 0};
  int used = 0;
  for (int32_t i = 0; i < kind.presetCount; ++i) {
    const int n = std::snprintf(out + used, static_cast<size_t>(capacity - used), "%s%ld", i ? separator : "",
                                static_cast<long>(ReadSetting(params, kind.presetOrder[i])));
    if (n < 0 || n >= capacity - used) {
      out[0] = 0;
      return 0;
    }
    used += n;
  }
  return used;
}

// Every setting of the kind is overwritten, those missing from the text with 0. Clamping comes
// last, when all the fields are in place.
void ParsePresetValues(const SettingsDialogKind& kind, const char* text, FilterParams* params) {
  PresetCursor cursor{text};
  for (int32_t i = 0; i < kind.presetCount; ++i) WriteSetting(params, kind.presetOrder[i], NextPresetNumber(&cursor));
  ClampFilterParams(params);
}

// Trims blanks at both ends, so "  Soft glow " becomes "Soft glow", and refuses what would break a
// profile line: a leading semicolon, an equals sign, brackets or control characters. typed and
// name must be different buffers, since name is emptied before typed is read.
int MakePresetName(const char* typed, char* name) {
  name[0] = 0;
  if (!typed) return 0;
  while (IsBlank(*typed)) ++typed;
  size_t n = std::strlen(typed);
  while (n > 0 && IsBlank(typed[n - 1])) --n;
  if (n == 0 || n >= static_cast<size_t>(kPresetNameCapacity) || typed[0] == ';') return 0;
  for (size_t i = 0; i < n; ++i) {
    // As a signed char an accented letter would be negative and fail the test for control
    // characters.
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    if (c < 0x20 || c == 0x7F || c == '=' || c == '[' || c == ']') return 0;
  }
  std::memcpy(name, typed, n);
  name[n] = 0;
  return 1;
}

// 0 does not mean the name is usable: an empty one gives 0 as well. Names that are too long or
// hold control characters get the general message at the end.
uint32_t PresetNameProblem(const char* typed) {
  char name[kPresetNameCapacity];
  if (!typed || MakePresetName(typed, name)) return 0;
  while (IsBlank(*typed)) ++typed;
  if (!*typed) return 0;  // empty: the dialog just stays open
  if (*typed == ';') return IDS_PRESET_NAME_SEMICOLON;
  for (const char* p = typed; *p; ++p)
    if (*p == '=' || *p == '[' || *p == ']') return IDS_PRESET_NAME_BRACKETS;
  return IDS_PRESET_NAME_UNUSABLE;
}

int InstallBuiltinPresets(uint32_t sectionString, uint32_t firstBuiltin) {
  const ShortText section(sectionString);
  const char* file = GetPresetsIniPath();
  if (!file[0] || !MakeProfileFolder(file)) return 0;
  ProfileFileLock lock(file);
  int kept = 1;
  ForEachBuiltinText(firstBuiltin, kPresetTextCapacity, [&](const char* name, const char* values) {
    char stored[2];
    // Two characters are enough to see whether a value exists. An existing one is never replaced,
    // so a user's own version of a built-in and the marker of a removed one both survive.
    if (ReadPrivateProfileText(section.text, name, "", stored, sizeof stored, file) == 0 &&
        !WritePrivateProfileText(section.text, name, values, file))
      kept = 0;  // the next would fail the same way
    return kept != 0;
  });
  FlushPrivateProfile(file);
  return kept;
}

bool TakePresetsNotKeptNotice() {
  const bool first = !g_presetsNotKeptTold;
  g_presetsNotKeptTold = true;
  return first;
}

// A removed built-in still has its marker as a value and so does not count as missing here.
void ForEachMissingBuiltinPreset(uint32_t sectionString, uint32_t firstBuiltin,
                                 void (*add)(const char* name, void* user), void* user) {
  const ShortText section(sectionString);
  const char* file = GetPresetsIniPath();
  ProfileFileLock lock(file);
  ForEachBuiltinText(firstBuiltin, kPresetNameCapacity, [&](const char* name, const char*) {
    char stored[2];
    if (ReadPrivateProfileText(section.text, name, "", stored, sizeof stored, file) == 0) add(name, user);
    return true;
  });
}

int ReadBuiltinPresetValue(uint32_t firstBuiltin, const char* name, char* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  ForEachBuiltinText(firstBuiltin, kPresetNameCapacity, [&](const char* builtin, const char* values) {
    if (!EqualNoCase(builtin, name)) return true;
    std::snprintf(out, static_cast<size_t>(capacity), "%s", values);
    return false;
  });
  return static_cast<int>(std::strlen(out));
}

// The result is the distance from firstBuiltin: id 2003 counted from 2000 gives 3. Place 0 is the
// preset that RemovePreset refuses to remove.
int FindBuiltinPreset(uint32_t firstBuiltin, const char* name) {
  char text[kPresetNameCapacity];
  for (uint32_t id = firstBuiltin; LoadResourceString(g_ModuleInstance, id, text, sizeof text) > 0; ++id) {
    char builtin[kPresetNameCapacity];
    if (SplitBuiltin(text, builtin, sizeof builtin) && EqualNoCase(builtin, name))
      return static_cast<int>(id - firstBuiltin);
  }
  return -1;
}

// Returns 0 only when the section yields no keys. A section whose presets are all hidden still
// returns 1, so ListPresets does not take it for a missing file. The name passed to add is valid
// only during the call.
int ForEachListedPreset(uint32_t sectionString, void (*add)(const char* name, void* user), void* user) {
  const ShortText section(sectionString);
  const ShortText marker(IDS_PRESET_HIDDEN);
  const char* file = GetPresetsIniPath();
  ProfileFileLock lock(file);
  char* list = ReadKeyList(section.text, file);
  if (!list || !list[0]) {
    HeapRelease(list);
    return 0;
  }
  for (const char* name = list; *name; name += std::strlen(name) + 1) {
    if (std::strlen(name) >= static_cast<size_t>(kPresetNameCapacity)) continue;
    // The value is cut to kMarkerLength characters, so a marker text longer than that would never
    // match.
    char value[kMarkerLength + 1];
    if (ReadPrivateProfileText(section.text, name, "", value, sizeof value, file) > 0 &&
        !EqualNoCase(value, marker.text))
      add(name, user);
  }
  HeapRelease(list);
  return 1;
}

// The marker is not filtered out: for a removed built-in this returns the marker text, so names
// should come from the list.
int ReadPresetValue(uint32_t sectionString, const char* name, char* out, int capacity) {
  const ShortText section(sectionString);
  ProfileFileLock lock(GetPresetsIniPath());
  return ReadPrivateProfileText(section.text, name, "", out, capacity, GetPresetsIniPath());
}

int WritePreset(uint32_t sectionString, const char* name, const char* text) {
  // Whatever the name holds, it stays one key of the kind's section.
  char checked[kPresetNameCapacity];
  // MakePresetName trims, so the comparison also refuses a name with outer blanks instead of
  // saving it under another key.
  if (!MakePresetName(name, checked) || std::strcmp(checked, name) != 0) return 0;
  const ShortText section(sectionString);
  const char* file = GetPresetsIniPath();
  ProfileFileLock lock(file);
  const int written = WritePrivateProfileText(section.text, name, text, file);
  FlushPrivateProfile(file);
  return written;
}

// A user's preset loses its key, but a built-in gets the marker, since InstallBuiltinPresets would
// restore a missing key.
PresetRemoval RemovePreset(uint32_t sectionString, uint32_t firstBuiltin, const char* name) {
  const int builtin = FindBuiltinPreset(firstBuiltin, name);
  if (builtin == 0) return kPresetKept;
  const ShortText section(sectionString);
  const ShortText marker(IDS_PRESET_HIDDEN);
  const char* file = GetPresetsIniPath();
  ProfileFileLock lock(file);
  // A null value deletes the key. With builtin -1 the preset is deleted; with 2 the marker
  // replaces its values, including any the user saved under that name.
  const int written = WritePrivateProfileText(section.text, name, builtin < 0 ? nullptr : marker.text, file);
  FlushPrivateProfile(file);
  if (!written) return kPresetKept;
  return builtin < 0 ? kPresetDeleted : kPresetHidden;
}
