/*
 * Builds and shows the message box for internal failures. LoadDiagnosticStrings has to run first,
 * because the report reads its texts from static buffers that are empty until then. The report
 * itself shortens the source path, formats the caption and returns the result of the box.
 */
#include "services/diagnostics.h"

#include <cstring>

#include "platform/mbcs.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "resources/services_ids.h"
#include "services/module_instance.h"
#include "services/text_format.h"

namespace {
char g_captionFormat[80];
char g_fatalMessage[80];
char g_plainMessage[80];
char g_defaultText[32];
constexpr int kCaptionChars = 80;
constexpr int kNameField = 16;
}  // namespace

void LoadDiagnosticStrings() {
  LoadResourceString(g_ModuleInstance, IDS_DIAGNOSTIC_CAPTION, g_captionFormat, sizeof g_captionFormat);
  LoadResourceString(g_ModuleInstance, IDS_DIAGNOSTIC_FATAL, g_fatalMessage, sizeof g_fatalMessage);
  LoadResourceString(g_ModuleInstance, IDS_DIAGNOSTIC_NONFATAL, g_plainMessage, sizeof g_plainMessage);
  LoadResourceString(g_ModuleInstance, IDS_DIAGNOSTIC_DEFAULT_TEXT, g_defaultText, sizeof g_defaultText);
}

void DiagnosticSourceName(const char* sourceFile, char* out, int capacity) {
  if (!out || capacity <= 0) return;
  // Terminated before the null check, so a missing file name gives an empty text.
  out[0] = 0;
  if (!sourceFile) return;
  // __FILE__ carries directories; the caption wants the base name only.
  const char* base = sourceFile;
  // Stepping by whole characters keeps the second byte of a double-byte character from being taken
  // for a separator.
  for (const char* p = sourceFile; *p; p = NextChar(p))
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  // The length cut comes before the cut at the dot: Transfer_Families.cpp becomes Transfer_Famili,
  // and its dot is already gone.
  int limit = capacity < kNameField ? capacity : kNameField;
  size_t n = std::strlen(base);
  if (n > static_cast<size_t>(limit - 1)) n = static_cast<size_t>(limit - 1);
  std::memcpy(out, base, n);
  out[n] = 0;
  for (char* p = out; *p; p = const_cast<char*>(NextChar(p))) {
    if (*p == '.') {
      *p = 0;
      break;
    }
  }
  FoldLower(out, std::strlen(out));
}

int ReportDiagnostic(int code, const char* sourceFile, int line, const char* text, int fatal) {
  char name[kNameField];
  DiagnosticSourceName(sourceFile, name, sizeof name);
  char caption[kCaptionChars];
  FormatChecked(caption, sizeof caption, g_captionFormat, "%s %d %s %d", "sdsd", text ? text : g_defaultText, code,
                name, line);
  SoundMessageBeep(kBoxIconHand);
  return ShowMessageBox(fatal ? g_fatalMessage : g_plainMessage, caption, kBoxSystemModal | kBoxIconHand);
}
