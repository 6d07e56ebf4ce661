// The module as a host sees it: LoadLibrary runs the application's start-up, FreeLibrary its
// shut-down, and a module that is not installed refuses to load after one message box.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filter/exchange/host_record.h"
#include "services/install_layout.h"

namespace {
const char kKeyPath[] = RELIEVO_INSTALL_KEY;

// Keeps the trailing backslash, so callers append a name directly: C:\t\a.exe gives C:\t\.
std::string ProgramDirectory() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

// The installation in the registry, kept and put back: other tests load the module too.
class SavedInstallValue {
 public:
  // When the key or the value cannot be read, saved_ stays false, and the destructor then deletes
  // the value instead of writing one back. KEY_WOW64_32KEY selects the 32-bit registry view
  // whatever the bitness of the test program.
  SavedInstallValue() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return;
    char value[1024];
    DWORD size = sizeof value, type = 0;
    if (RegQueryValueExA(key, RELIEVO_INSTALL_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
        ERROR_SUCCESS) {
      saved_ = true;
      type_ = type;
      // Kept as raw bytes together with their type, so the value goes back exactly as it was read.
      data_.assign(value, value + size);
    }
    RegCloseKey(key);
  }
  ~SavedInstallValue() {
    if (saved_)
      Set(data_.data(), static_cast<DWORD>(data_.size()), type_);
    else
      Remove();
  }
  // Creates the key if it is absent. For a string, size must count the terminator. A failed ASSERT
  // leaves only this function; the calling test runs on.
  static void Set(const void* data, DWORD size, DWORD type) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKeyPath, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, RELIEVO_INSTALL_VALUE, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
  // Deletes the value but leaves the key in place. A key that cannot be opened is passed over
  // silently.
  static void Remove() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_WRITE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, RELIEVO_INSTALL_VALUE);
    RegCloseKey(key);
  }

 private:
  bool saved_ = false;
  DWORD type_ = 0;
  std::vector<char> data_;
};

class ModuleLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = ProgramDirectory() + "svc-load-install\\";
    CreateDirectoryA(directory_.c_str(), nullptr);
    // The module loads only if this file exists in the install directory; one setting is enough to
    // create it.
    WritePrivateProfileStringA(RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_THREED_KEY, "1", Ini().c_str());
    // Null section, key and value make Windows flush its cached INI data before the module reads
    // the file.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, Ini().c_str());
    log_ = ProgramDirectory() + "svc-load-boxes.log";
    DeleteFileA(log_.c_str());
    // Both variables must be set before Load, because start-up itself can raise a message box. The
    // boxes then reach the test as lines of the log file, which is deleted first so that an
    // earlier run cannot add to the count.
    SetEnvironmentVariableA("RELIEVO_UNATTENDED", "1");
    SetEnvironmentVariableA("RELIEVO_MESSAGE_LOG", log_.c_str());
    Install(directory_);
  }
  // The registry value is not put back here: saved_ does that when the fixture object is
  // destroyed, after TearDown.
  void TearDown() override {
    SetEnvironmentVariableA("RELIEVO_MESSAGE_LOG", nullptr);
    DeleteFileA(log_.c_str());
  }

  std::string Ini() const { return directory_ + RELIEVO_INI_NAME; }
  static void Install(const std::string& directory) {
    SavedInstallValue::Set(directory.c_str(), static_cast<DWORD>(directory.size() + 1), REG_SZ);
  }
  // Each non-empty line counts as one box. A log that was never created gives an empty list, which
  // is how a test sees that no box was shown.
  std::vector<std::string> Boxes() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
      if (!l.empty()) lines.push_back(l);
    return lines;
  }
  HMODULE Load() const { return LoadLibraryA((ProgramDirectory() + "relievo.dll").c_str()); }

  // Built with the fixture, before SetUp overwrites the registry value, so it holds what was there
  // before the test.
  SavedInstallValue saved_;
  std::string directory_;
  std::string log_;
};

using EntryPoint = void(__stdcall*)(int16_t, HostFilterRecord*, void*, int16_t*);

TEST_F(ModuleLoadTest, LoadsAndUnloadsTwiceInOneProcess) {
  // The second round proves that FreeLibrary leaves nothing behind that would stop a new start-up
  // in the same process.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    HMODULE module = Load();
    ASSERT_NE(module, nullptr) << GetLastError();
    auto relief = reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(module, "ReliefEntry")));
    ASSERT_NE(relief, nullptr);
    // Starts at -1, so the 0 checked below must have been written by the call. This selector is
    // called without a host record or data.
    int16_t result = -1;
    relief(SelectorAbout, nullptr, nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(FreeLibrary(module));
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ModuleLoadTest, WithoutTheRegistryValueOneBoxAndNoModule) {
  SavedInstallValue::Remove();
  EXPECT_EQ(Load(), nullptr);
  std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(kKeyPath), std::string::npos) << boxes[0];
  // The log line begins with the box style and a bar. Comparing seven characters at position 0
  // checks the style exactly, not just somewhere in the text.
  EXPECT_EQ(boxes[0].compare(0, 7, "0x2030|"), 0) << boxes[0];
  // Nothing is left behind: once installed, the module loads.
  Install(directory_);
  HMODULE module = Load();
  ASSERT_NE(module, nullptr);
  FreeLibrary(module);
  // Still the one line of the refused load; the successful one added none.
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ModuleLoadTest, AnEmptyValueIsNoInstallDirectory) {
  // Size 1 is the terminator alone: the value exists but names no directory.
  SavedInstallValue::Set("", 1, REG_SZ);
  EXPECT_EQ(Load(), nullptr);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ModuleLoadTest, WithoutTheIniFileOneBoxNamingIt) {
  // This directory exists and is registered, so the missing INI file is the only reason left to
  // refuse.
  std::string elsewhere = ProgramDirectory() + "svc-load-empty\\";
  CreateDirectoryA(elsewhere.c_str(), nullptr);
  Install(elsewhere);
  EXPECT_EQ(Load(), nullptr);
  std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("relievo.ini"), std::string::npos) << boxes[0];
}
// relievo-host install DIR writes what the module needs: the registry value and the INI file.
DWORD RunInstaller(const std::string& arguments) {
  // The program path is quoted because it may contain spaces. The arguments are passed on as they
  // are, so a caller quotes its own path.
  std::string command = "\"" + ProgramDirectory() + "relievo-host.exe\" install " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return 0xFFFFFFFF;
  // Waits at most a minute. If the process is still running then, the exit code reads
  // STILL_ACTIVE, 259, which does not pass for the 0 of success.
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

TEST_F(ModuleLoadTest, TheInstallCommandMakesAnInstallationTheModuleAccepts) {
  if (GetFileAttributesA((ProgramDirectory() + "relievo-host.exe").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no relievo-host.exe in this build";
  // Removes what SetUp installed, so the value read below can only come from the installer.
  SavedInstallValue::Remove();
  std::string target = ProgramDirectory() + "svc-installer";
  ASSERT_EQ(RunInstaller("\"" + target + "\""), 0u);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_READ | KEY_WOW64_32KEY, &key), ERROR_SUCCESS);
  char value[MAX_PATH] = {};
  DWORD size = sizeof value, type = 0;
  ASSERT_EQ(RegQueryValueExA(key, RELIEVO_INSTALL_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The target was passed without a trailing backslash; the installer has to store it with one.
  EXPECT_EQ(std::string(value), target + "\\");
  std::string ini = target + "\\" + RELIEVO_INI_NAME;
  char setting[MAX_PATH];
  GetPrivateProfileStringA(RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_PRESETS_KEY, "", setting, sizeof setting,
                           ini.c_str());
  EXPECT_STREQ(setting, ".\\presets\\");
  EXPECT_EQ(GetPrivateProfileIntA(RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_THREED_KEY, -1, ini.c_str()), 1u);
  GetPrivateProfileStringA(RELIEVO_INI_PROFILE_SECTION, RELIEVO_INI_PROFILE_KEY, "", setting, sizeof setting,
                           ini.c_str());
  EXPECT_STREQ(setting, ".\\profiles\\");
  EXPECT_NE(GetFileAttributesA((target + "\\presets").c_str()), INVALID_FILE_ATTRIBUTES);
  // Loads against the installer's own registry value and INI file, not those of SetUp.
  HMODULE module = Load();
  EXPECT_NE(module, nullptr);
  if (module) FreeLibrary(module);
  EXPECT_TRUE(Boxes().empty());
  // A directory whose INI path would not fit is refused before anything is written.
  EXPECT_EQ(RunInstaller(std::string(250, 'd')), 2u);
  EXPECT_NE(RunInstaller(""), 0u);
}
}  // namespace
