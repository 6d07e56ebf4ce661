#include "services/install_paths.h"
#include "services/install_paths_state.h"

#include <cstring>

#include "platform/display_info.h"
#include "platform/ini_file.h"
#include "platform/mbcs.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/string_table.h"
#include "resources/services_ids.h"
#include "services/install_layout.h"
#include "services/module_instance.h"
#include "services/paths.h"
#include "services/text_format.h"

InstallState g_installState;

void ResetInstallState() {
  std::memset(&g_installState, 0, sizeof g_installState);
  g_installState.namedColors.length = g_installState.presets.length = g_installState.help.length =
      g_installState.colorProfiles.length = -1;
  std::strcpy(g_installState.keyPath, RELIEVO_INSTALL_KEY);
  std::strcpy(g_installState.valueName, RELIEVO_INSTALL_VALUE);
}

namespace {

struct StateInit {
  StateInit() { ResetInstallState(); }
} g_stateInit;

void ShowSetupError(uint32_t formatId, const char* fallback, const char* kinds, const char* a, const char* b,
                    const char* c) {
  char caption[30];
  char format[255];
  char text[1024];
  LoadResourceString(g_ModuleInstance, IDS_SETUP_CAPTION, caption, sizeof caption);
  LoadResourceString(g_ModuleInstance, formatId, format, sizeof format);
  FormatChecked(text, sizeof text, format, fallback, kinds, a, b, c);
  ShowMessageBox(text, caption, kBoxTaskModal | kBoxIconExclamation | kBoxOk);
}

// The install directory from the registry: a string value, not empty, short enough to take
// a backslash; anything else counts as missing.
bool ReadInstallDirectory(char* out) {
  char value[kPathCapacity];
  uint32_t size = sizeof value;
  uint32_t type = 0;
  if (QueryMachineValue(g_installState.keyPath, g_installState.valueName, value, &size, &type) != kRegOk) return false;
  if (type != kRegString && type != kRegExpandString) return false;
  size_t length = 0;
  while (length < size && value[length]) ++length;  // the registry need not store a terminator
  if (length == 0 || length >= sizeof value) return false;
  std::memcpy(out, value, length);
  out[length] = 0;
  return AppendBackslash(out, kPathCapacity) != 0;
}

// Copies text when it fits whole; a cut directory would name another one.
int CopyWhole(const char* text, int length, char* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  // With capacity 10, a text of 9 characters fits and one of 10 gives an empty buffer and 0,
  // because the terminator takes a place.
  if (length < 0 || length >= capacity) {
    buffer[0] = 0;
    return 0;
  }
  std::memcpy(buffer, text, static_cast<size_t>(length));
  buffer[length] = 0;
  return length;
}

// Reads a directory setting once; a trailing backslash is added and the text folded.
void ReadDirectorySetting(CachedDirectory& cache, const char* section, const char* key, const char* fallback) {
  if (cache.length != -1) return;
  // One character is kept back for the backslash.
  int n = ReadIniPathSetting(section, key, fallback, cache.text, kPathCapacity - 1, g_installState.iniPath);
  if (n) {
    n = AppendBackslashAt(cache.text, n, kPathCapacity);
    FoldLower(cache.text, static_cast<size_t>(n));
  }
  if (!n) cache.text[0] = 0;
  cache.length = n;
}

int GetCachedDirectorySetting(char* buffer, int length, CachedDirectory& cache, const char* key) {
  if (!LocateInstallDirectory(1)) return CopyWhole("", 0, buffer, length);
  ReadDirectorySetting(cache, RELIEVO_INI_DIRECTORY_SECTION, key, g_installState.installDirectory);
  return CopyWhole(cache.text, cache.length, buffer, length);
}
}  // namespace

int InitInstallPaths() { return LocateInstallDirectory(1); }

int LocateInstallDirectory(int showErrors) {
  if (g_installState.located) return 1;
  if (!ReadInstallDirectory(g_installState.installDirectory) ||
      !MakeSiblingPath(g_installState.installDirectory, RELIEVO_INI_NAME, g_installState.iniPath, kPathCapacity)) {
    g_installState.installDirectory[0] = 0;
    if (showErrors)
      ShowSetupError(IDS_SETUP_REGISTRY_MISSING, "%s %s", "ss", g_installState.keyPath, g_installState.valueName,
                     nullptr);
    return 0;
  }
  if (!FileExists(g_installState.iniPath)) {
    if (showErrors)
      ShowSetupError(IDS_SETUP_INI_MISSING, "%s %s %s", "sss", g_installState.iniPath, g_installState.keyPath,
                     g_installState.valueName);
    g_installState.installDirectory[0] = 0;
    return 0;
  }
  g_installState.located = 1;
  MakeSiblingPath(g_installState.installDirectory, RELIEVO_PRESETS_NAME, g_installState.presetsPath, kPathCapacity);
  MakeSiblingPath(g_installState.installDirectory, RELIEVO_COLORS_NAME, g_installState.colorsPath, kPathCapacity);
  return 1;
}

int GetIniPath(char* buffer, int length) {
  if (!LocateInstallDirectory(1)) return CopyWhole("", 0, buffer, length);
  return CopyWhole(g_installState.iniPath, static_cast<int>(std::strlen(g_installState.iniPath)), buffer, length);
}

int UseThreeDLook() { return UseThreeDLookWith(GetDisplayColorCount); }

int UseThreeDLookWith(uint32_t (*colorCount)()) {
  if (g_installState.threeDDecided) return g_installState.threeDLook;
  int answer = 1;
  if (LocateInstallDirectory(0))
    answer = ReadIniInt(RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_THREED_KEY, 1, g_installState.iniPath) != 0;
  if (colorCount && colorCount() < 16) answer = 0;
  g_installState.threeDLook = answer;
  g_installState.threeDDecided = 1;
  return answer;
}

int UseAnimatedBusyCursor() {
  if (!LocateInstallDirectory(0)) return 0;
  return ReadIniInt(RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_BUSY_CURSOR_KEY, 0, g_installState.iniPath) != 0;
}

int GetNamedColorDirectory(char* buffer, int length) {
  return GetCachedDirectorySetting(buffer, length, g_installState.namedColors, RELIEVO_INI_NAMED_COLORS_KEY);
}

int GetPresetDirectory(char* buffer, int length) {
  return GetCachedDirectorySetting(buffer, length, g_installState.presets, RELIEVO_INI_PRESETS_KEY);
}

int GetHelpDirectory(char* buffer, int length) {
  return GetCachedDirectorySetting(buffer, length, g_installState.help, RELIEVO_INI_HELP_KEY);
}

// Read like the other directory settings, from the section and key of the string table,
// with no default: an empty setting means no colour profile directory.
int GetColorProfileDirectory(char* buffer, int length) {
  if (!LocateInstallDirectory(1)) {
    CopyWhole("", 0, buffer, length);
    return 0;
  }
  if (g_installState.colorProfiles.length == -1) {
    char section[64];
    char key[64];
    LoadResourceString(g_ModuleInstance, IDS_COLOR_PROFILE_SECTION, section, sizeof section);
    LoadResourceString(g_ModuleInstance, IDS_COLOR_PROFILE_KEY, key, sizeof key);
    ReadDirectorySetting(g_installState.colorProfiles, section, key, "");
  }
  return CopyWhole(g_installState.colorProfiles.text, g_installState.colorProfiles.length, buffer, length) > 0;
}

const char* MakeColorProfilePath(const char* fileName) {
  char* out = g_installState.profilePath;
  const char* name = fileName ? fileName : "";
  // The directory, when set, already ends in a backslash.
  int used = GetColorProfileDirectory(out, kPathCapacity) ? static_cast<int>(std::strlen(out)) : 0;
  size_t nameLength = std::strlen(name);
  if (used + nameLength >= sizeof g_installState.profilePath) {
    out[0] = 0;  // no path rather than a cut one
    return out;
  }
  std::memcpy(out + used, name, nameLength + 1);
  return out;
}

const char* GetPresetsFilePath() { return g_installState.presetsPath; }
const char* GetNamedColorsFilePath() { return g_installState.colorsPath; }
