/*
 * Records error dialogs in memory instead of opening them: RunFilterErrorDialog appends the id and
 * overwrites the last text, and the query functions read both until a clear.
 */
#include <string>
#include <vector>

#include "filter/filter_error.h"
#include "services/module_instance.h"

namespace {
std::vector<int32_t>& Shown() {
  static std::vector<int32_t> shown;
  return shown;
}
std::string& LastText() {
  static std::string text;
  return text;
}
}  // namespace

void RunFilterErrorDialog(int32_t textId, const char* text) {
  Shown().push_back(textId);
  LastText() = text;
}

ModuleHandle FilterResourceModule() { return g_ModuleInstance; }

int32_t ShownFilterErrorCount() { return static_cast<int32_t>(Shown().size()); }
int32_t ShownFilterError(int32_t index) {
  return index >= 0 && index < ShownFilterErrorCount() ? Shown()[static_cast<size_t>(index)] : 0;
}
// The pointer leads into the shared string, so the next recorded dialog or a clear can invalidate
// it.
const char* LastFilterErrorText() { return LastText().c_str(); }
void ClearShownFilterErrors() {
  Shown().clear();
  LastText().clear();
}
