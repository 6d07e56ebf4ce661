/*
 * Records the text id of each error instead of opening a dialog, in call order, so callers can
 * count, read and clear them; the text itself is dropped.
 */
#include <cstddef>
#include <vector>

#include "filter/protocol/filter_error.h"
#include "services/module_instance.h"

namespace {
// Built on first use, so it does not depend on static initialization order.
std::vector<int32_t>& Shown() {
  static std::vector<int32_t> shown;
  return shown;
}
}  // namespace

void RunFilterErrorDialog(int32_t textId, const char* text) { Shown().push_back(textId); }

ModuleHandle FilterResourceModule() { return g_ModuleInstance; }

int32_t ShownFilterErrorCount() { return static_cast<int32_t>(Shown().size()); }
int32_t ShownFilterError(int32_t index) {
  return index >= 0 && index < ShownFilterErrorCount() ? Shown()[static_cast<size_t>(index)] : 0;
}
void ClearShownFilterErrors() { Shown().clear(); }
