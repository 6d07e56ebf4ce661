/*
 * Runs the modal settings dialog of one filter kind over the host's window and returns its end
 * value, or -1 for an unknown kind.
 */
#include <windows.h>

#include "filter/dialogs/dialog_procs_win.h"
#include "filter/protocol/filter_error.h"
#include "resources/filter_ids.h"

int32_t RunSettingsDialogBox(HostFilterRecord* record, int32_t kind) {
  // The kind is the index into this table, so the rows must stay in the order of the kind numbers.
  static const struct {
    int templateId;
    DLGPROC proc;
  } kDialogs[] = {
      {IDD_RELIEF, ReliefDlgProc},
      {IDD_REFRACTION, RefractionDlgProc},
      {IDD_FLOW_SMEAR, FlowSmearDlgProc},
  };
  if (kind < FilterKindRelief || kind > FilterKindFlowSmear) return -1;
  HWND parent = record->platform ? static_cast<HWND>(record->platform[0]) : nullptr;
  const INT_PTR end = DialogBoxParamA(FilterResourceModule(), MAKEINTRESOURCEA(kDialogs[kind].templateId), parent,
                                      kDialogs[kind].proc, reinterpret_cast<LPARAM>(record));
  if (end == IDOK && parent) UpdateWindow(parent);
  return static_cast<int32_t>(end);
}
