/*
 * Plays the settings dialog without a window: a call with a known kind is counted and recorded,
 * then answered by the hook when one is set, otherwise by the chosen end code.
 */
#include "filter/protocol/settings_seam.h"

namespace {
int32_t g_answer = 1;
SettingsDialogHook g_hook = nullptr;
int32_t g_calls = 0;
int32_t g_updates = 0;
SettingsDialogCall g_last = {};
}  // namespace

int32_t RunSettingsDialog(HostFilterRecord* record, int32_t kind) {
  if (kind < FilterKindRelief || kind > FilterKindFlowSmear) return -1;
  ++g_calls;
  // Recorded before the hook runs, so the hook can already read this call back.
  g_last = {kind, record, record->platform ? record->platform[0] : nullptr};
  const int32_t end = g_hook ? g_hook(record, kind) : g_answer;
  if (end == 1) ++g_updates;
  return end;
}

void SetSettingsDialogAnswer(int32_t endCode) { g_answer = endCode; }
void SetSettingsDialogHook(SettingsDialogHook hook) { g_hook = hook; }
int32_t SettingsDialogCallCount() { return g_calls; }
SettingsDialogCall LastSettingsDialogCall() { return g_last; }
int32_t ParentUpdateCount() { return g_updates; }
void ResetSettingsDialogSeam() {
  g_answer = 1;
  g_hook = nullptr;
  g_calls = 0;
  g_updates = 0;
  g_last = {};
}
