/*
 * Passes a dialog request to the installed runner; an unknown kind or no runner gives -1.
 */
#include "filter/protocol/settings_seam.h"

namespace {
SettingsDialogRunner g_runner = nullptr;
}  // namespace

void SetSettingsDialogRunner(SettingsDialogRunner runner) { g_runner = runner; }

int32_t RunSettingsDialog(HostFilterRecord* record, int32_t kind) {
  if (kind < FilterKindRelief || kind > FilterKindFlowSmear || !g_runner) return -1;
  return g_runner(record, kind);
}
