// What the settings dialogs and their preset list share inside the Windows tree.
#pragma once

#include <windows.h>

#include <cstdint>

#include "filter/exchange/host_record.h"
#include "filter/settings/dialog_bindings.h"

constexpr int kHelpPathCapacity = 260;

// The state of one open settings dialog, reached through DWLP_USER. The dialog edits a copy
// of the host's FilterParams, which takes it over only when the dialog ends with OK.
struct SettingsDialog {
  HostFilterRecord* record;
  const SettingsDialogKind* kind;
  FilterParams work;
  char helpPath[kHelpPathCapacity];
  bool presetsKept;  // false while the presets file cannot be read or written
};

// The help file: the help directory, the name of the string table and the help extension
// (empty when that does not fit).
void BuildHelpPath(char* path);

void ReadControls(HWND dialog, const SettingsDialogKind& kind, FilterParams* params);
void SetControls(HWND dialog, const SettingsDialogKind& kind, const FilterParams& params);
void FillChoiceList(HWND dialog, int listId, uint32_t firstString, uint32_t lastString, int32_t index);
void CenterDialogOnHost(HWND dialog, HWND hostWindow);

// The preset list (a combo box) of a settings dialog. Beside what a presets file that
// cannot be read or written holds, the list shows the built-ins it lacks, and the user is
// told once why presets cannot be kept; returns 1.
int ListPresets(HWND dialog, SettingsDialog* state);
int LoadSelectedPreset(HWND dialog, SettingsDialog* state);
int SavePreset(HWND dialog, SettingsDialog* state);
int DeletePreset(HWND dialog, SettingsDialog* state);
// The preset text of the controls' settings (stored into state->work first).
int FormatPreset(HWND dialog, SettingsDialog* state, char* text, int capacity);
// Sets state->work from a preset text and shows it.
void ParsePreset(HWND dialog, SettingsDialog* state, const char* text);
// Entries are found by their whole text, without regard to case: a name that only begins
// another ("Soft" and "Softer") is a name of its own.
int FindListText(HWND list, const char* text);
int SelectListText(HWND list, const char* text);
// The selected entry's text into a buffer of 48 bytes; its index, or -1 when nothing is
// selected or the text does not fit.
int GetListSelectionText(HWND list, char* buffer);
// A modal dialog from the module's resources; its end value, 2 without a procedure.
INT_PTR RunDialog(uint32_t templateId, DLGPROC procedure, HWND parent, LPARAM parameter);

// Preset name (4003): the parameter is a 48-byte buffer with the proposed name, which OK
// replaces by the name typed (made fit for the presets file); Cancel ends with 2.
INT_PTR CALLBACK PresetNameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Delete confirmation (4004): the parameter is the preset's name; ends with IDYES or IDNO.
INT_PTR CALLBACK ConfirmDeleteDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The kind-2 preview refresh over view (the result view): 0 on success, 1 without memory for
// the copy record, 2 when the preview source cannot be prepared, else the band result.
int32_t RunSmearPreview(HWND dialog, int view, HostFilterRecord* record, const FilterParams* params);
