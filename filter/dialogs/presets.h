// Named presets of the settings dialogs: one INI file in the presets directory, a section per
// filter kind, the preset name as key and the kind's settings as a line of numbers. Built-in
// presets come from the string table; a deleted built-in is hidden by a marker value so that
// installing the built-ins again does not bring it back.
//
// The file is outside input: hand edits, cut lines and garbage values are expected. Values
// are clamped into the settings' ranges when read; names the dialogs cannot hold are not
// listed; a write that fails changes neither the file's other presets nor the list.
#pragma once

#include <cstdint>

#include "filter/exchange/host_record.h"
#include "filter/settings/dialog_bindings.h"

constexpr int kPresetNameCapacity = 48;   // names have at most 47 characters
constexpr int kPresetTextCapacity = 256;  // a built-in "name=values" text, or a value line
constexpr char kPresetDelimiter = ',';

// The presets file: the presets directory followed by the file name of the string table,
// made on first use; empty (and no file is touched) while there is no presets directory.
const char* GetPresetsIniPath();

// The values of a preset text, read one by one: each token up to the next delimiter, its
// leading blanks skipped, gives its leading decimal integer (limited to +-999999999); a
// token that is missing or holds no number gives 0.
struct PresetCursor {
  const char* next;
};
int32_t NextPresetNumber(PresetCursor* cursor);

// The kind's settings of params as a preset text; returns its length (0 when it does not fit).
int FormatPresetValues(const SettingsDialogKind& kind, const FilterParams& params, char* out, int capacity);
// Sets the kind's settings from a preset text in preset order and clamps every setting into
// its range.
void ParsePresetValues(const SettingsDialogKind& kind, const char* text, FilterParams* params);

// A preset name as the user typed it, made fit to be a key of the file: blanks at both ends
// dropped; refused (0) when empty, longer than 47 characters, holding a control character,
// an equals sign or a bracket, or starting with a semicolon: any of those would make the
// line mean another key, another section or a comment.
int MakePresetName(const char* typed, char* name);
// Why MakePresetName refuses typed: the string-table text that tells the user (0 when it
// takes the name, or refuses it only for being empty).
uint32_t PresetNameProblem(const char* typed);

// Writes each built-in "name=values" text of the string table from firstBuiltin upward that
// the kind's section lacks (an empty value counts as none) and flushes the file, making
// the presets folder first when it is missing. Returns 1 when the file holds every
// built-in afterwards, 0 when presets cannot be kept there.
int InstallBuiltinPresets(uint32_t sectionString, uint32_t firstBuiltin);
// True the first time in the module's life that presets could not be kept: the user is
// told once, not at every dialog.
bool TakePresetsNotKeptNotice();
// Calls add with every built-in name that the kind's section lacks (an empty value counts
// as none; a hidden one is there), in string-table order: what installing the built-ins
// would have added, for the list of a dialog whose presets file cannot be written. Every
// built-in when the file cannot be read.
void ForEachMissingBuiltinPreset(uint32_t sectionString, uint32_t firstBuiltin,
                                 void (*add)(const char* name, void* user), void* user);
// The values of the built-in called name (at most 255 characters); returns their length, 0
// when name is no built-in.
int ReadBuiltinPresetValue(uint32_t firstBuiltin, const char* name, char* out, int capacity);
// The built-in number (0 for the first) whose name equals name without regard to case, or -1.
int FindBuiltinPreset(uint32_t firstBuiltin, const char* name);

// The reading and writing functions below each hold the presets file's lock (shared by all
// processes) for their whole work, so hosts running at once never lose each other's writes.

// Calls add with every name of the section whose value is neither empty nor the hidden
// marker, in file order (names over 47 characters are passed over). Returns 0 when the
// section has no names at all, else 1.
int ForEachListedPreset(uint32_t sectionString, void (*add)(const char* name, void* user), void* user);
// The stored value of name (at most 255 characters); returns its length.
int ReadPresetValue(uint32_t sectionString, const char* name, char* out, int capacity);
// Writes text under name and flushes the file; 1 on success.
int WritePreset(uint32_t sectionString, const char* name, const char* text);

enum PresetRemoval {
  kPresetKept = 0,     // the first built-in, which cannot be deleted, or the file refused the write
  kPresetDeleted = 1,  // a user's preset: its key is gone
  kPresetHidden = 2,   // another built-in: it now holds the hidden marker
};
PresetRemoval RemovePreset(uint32_t sectionString, uint32_t firstBuiltin, const char* name);
