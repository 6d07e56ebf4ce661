// The parameters call's modal settings dialog, behind a seam so that the protocol runs in
// the native tree too. In the Windows tree the dialogs, a room above, run it: the module's
// application object hands their runner down at start-up. The native half stands in for it.
#pragma once

#include <cstdint>

#include "filter/exchange/host_record.h"

// Runs the settings dialog of kind modally (template 4001 relief, 4000 refraction, 4002 flow
// smear), parented by the window in the first word of record->platform (none when platform
// is null), with the record as its creation parameter. When it ends with OK (1) the parent
// is updated at once. Returns the dialog's end code; -1 when there is no dialog for kind.
int32_t RunSettingsDialog(HostFilterRecord* record, int32_t kind);

#if defined(_WIN32)
typedef int32_t (*SettingsDialogRunner)(HostFilterRecord* record, int32_t kind);
// The runner RunSettingsDialog calls; without one there is no dialog (-1).
void SetSettingsDialogRunner(SettingsDialogRunner runner);
#else
// Native tree: no dialog; the answer is what the test chose (1 until it says otherwise).
struct SettingsDialogCall {
  int32_t kind;
  HostFilterRecord* record;
  void* parent;
};
typedef int32_t (*SettingsDialogHook)(HostFilterRecord* record, int32_t kind);
void SetSettingsDialogAnswer(int32_t endCode);
// When set, the hook plays the dialog (it may change FilterParams) and gives the end code.
void SetSettingsDialogHook(SettingsDialogHook hook);
int32_t SettingsDialogCallCount();
SettingsDialogCall LastSettingsDialogCall();
// Number of times the parent window was updated after OK.
int32_t ParentUpdateCount();
void ResetSettingsDialogSeam();
#endif
