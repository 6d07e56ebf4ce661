// relievo-host install DIR: sets up an installation of the module the way its installer
// would: the install directory with the module INI file and its folders, and the registry
// value (32-bit view) that names the directory. argv[0] is the verb.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "services/install_layout.h"

namespace {
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// MAX_PATH counts the terminating zero, so 259 characters remain.
constexpr size_t kLongestPath = MAX_PATH - 1;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "relievo-host: install: %s\n", message.c_str());
  return status;
}

bool MakeDirectories(const std::string& directory) {
  for (size_t i = 0; i < directory.size(); ++i) {
    if (directory[i] != '\\' || i < 3) continue;
    std::string part = directory.substr(0, i);
    if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return true;
}

bool WriteSetting(const char* section, const char* key, const char* value, const std::string& ini) {
  return WritePrivateProfileStringA(section, key, value, ini.c_str()) != 0;
}

bool WriteRegistryValue(const std::string& directory) {
  HKEY key = nullptr;
  const char* path = RELIEVO_INSTALL_KEY;
  // The flag selects the 32-bit view even when the host is a 64-bit program. Writing under this
  // root normally takes administrator rights; without them the call fails.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  // A REG_SZ value is stored with its terminating zero, hence the + 1.
  LONG status = RegSetValueExA(key, RELIEVO_INSTALL_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(directory.c_str()),
                               static_cast<DWORD>(directory.size() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}
}  // namespace

int RunInstallCommand(int argc, char** argv) {
  // The verb is counted, so 2 means exactly one directory.
  if (argc != 2) return Fail(kExitUsage, "usage: relievo-host install DIR");
  char full[MAX_PATH];
  // On success n is the length without the zero; if the buffer is too small it is the size needed,
  // which the next line catches.
  DWORD n = GetFullPathNameA(argv[1], sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return Fail(kExitUsage, std::string("not a usable directory: ") + argv[1]);
  std::string directory = full;
  // Files and folders are appended directly, so the directory must end in a backslash.
  if (directory.back() != '\\') directory += '\\';
  std::string ini = directory + RELIEVO_INI_NAME;
  // The module refuses paths it cannot hold whole; so does its installer.
  if (ini.size() > kLongestPath) return Fail(kExitUsage, "the directory's path is too long: " + directory);
  const char* folders[] = {"presets\\", "help\\", "colors\\", "profiles\\"};
  for (const char* folder : folders)
    if (!MakeDirectories(directory + folder)) return Fail(kExitFailed, "cannot create " + directory + folder);
  // The chain stops at the first setting that fails.
  bool written = WriteSetting(RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_THREED_KEY, "1", ini) &&
                 WriteSetting(RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_PRESETS_KEY, ".\\presets\\", ini) &&
                 WriteSetting(RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_HELP_KEY, ".\\help\\", ini) &&
                 WriteSetting(RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_NAMED_COLORS_KEY, ".\\colors\\", ini) &&
                 WriteSetting(RELIEVO_INI_PROFILE_SECTION, RELIEVO_INI_PROFILE_KEY, ".\\profiles\\", ini);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());  // flush to disk
  if (!written) return Fail(kExitFailed, "cannot write " + ini);
  // Comes last, so the registry names the directory once its folders and INI file exist.
  if (!WriteRegistryValue(directory)) return Fail(kExitFailed, "cannot write the registry value");
  std::printf("relievo-host: installed in %s\n", directory.c_str());
  return 0;
}
