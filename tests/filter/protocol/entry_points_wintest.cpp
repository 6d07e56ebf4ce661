// The three exported entry points of relievo.dll, loaded the way a host loads it, called
// with every selector on small images; the DLL's dialogs are answered by the responder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "filter/exchange/host_record.h"
#include "resources/filter_ids.h"
#include "services/install_layout.h"
#include "tests/filter/protocol/dialog_responder.h"
#include "tests/filter/protocol/fake_host.h"

namespace {

using fake_host::DefaultParams;
using fake_host::DialogResponder;
using fake_host::FakeHost;
using fake_host::Rect;

// The path is cut just after its last backslash, so callers can append a bare file name. Without a
// backslash npos + 1 wraps to 0 and the result is empty.
std::string ProgramDirectory() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string s(path, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

// RELIEVO_BUILD_DIR is the Unix path of the Windows tree; Wine sees it on drive Z:.
std::string DllPath() {
  // Without the variable the DLL is taken from beside the test program. With it, /home/b becomes
  // Z:/home/b and then Z:\home\b\relievo.dll; a value that does not begin with a slash gets no
  // drive prefix.
  const char* dir = std::getenv("RELIEVO_BUILD_DIR");
  if (!dir) return ProgramDirectory() + "relievo.dll";
  std::string path = dir;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path + "\\relievo.dll";
}

// The installation that the module's start-up looks for: the registry value naming a
// directory that holds the module INI file. One that is there is used as it is; otherwise
// the test makes one and removes its registry value again.
class TestInstallation {
 public:
  static constexpr const char* kKey = RELIEVO_INSTALL_KEY;

  TestInstallation() {
    // made_ stays false on this path, so the destructor leaves a registry value it did not write
    // alone.
    if (Present()) return;
    const std::string directory = ProgramDirectory() + "protocol-install\\";
    const std::string ini = directory + RELIEVO_INI_NAME;
    CreateDirectoryA(directory.c_str(), nullptr);
    WritePrivateProfileStringA(RELIEVO_INI_DISPLAY_SECTION, RELIEVO_INI_THREED_KEY, "1", ini.c_str());
    // The call with three null arguments asks Windows to flush its cached copy of the INI file, so
    // that the key is on disk before anyone else reads it.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
    HKEY key;
    // KEY_WOW64_32KEY picks the 32-bit registry view wherever this class opens the key, so that
    // checking, writing and removing meet the same value whatever the bitness of the process.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    RegSetValueExA(key, RELIEVO_INSTALL_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(directory.c_str()),
                   static_cast<DWORD>(directory.size() + 1));
    RegCloseKey(key);
    made_ = true;
  }
  ~TestInstallation() {
    HKEY key;
    if (made_ && RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_WRITE | KEY_WOW64_32KEY, &key) == ERROR_SUCCESS) {
      RegDeleteValueA(key, RELIEVO_INSTALL_VALUE);
      RegCloseKey(key);
    }
  }

 private:
  static bool Present() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return false;
    char value[MAX_PATH] = {};
    // One byte less than the buffer is offered, so the last zero of the initialised array still
    // ends the string when the stored value has no terminator of its own.
    DWORD size = sizeof value - 1, type = 0;
    const bool read = RegQueryValueExA(key, RELIEVO_INSTALL_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(value),
                                       &size) == ERROR_SUCCESS &&
                      type == REG_SZ;
    RegCloseKey(key);
    std::string ini = value;
    // The value may name the directory with or without a trailing backslash; both forms lead to
    // the same INI path.
    if (!ini.empty() && ini.back() != '\\') ini += '\\';
    ini += RELIEVO_INI_NAME;
    return read && GetFileAttributesA(ini.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  bool made_ = false;
};

// The DLL is loaded once for the whole suite and shared through the static members; each test
// builds its own hosts and responders. A failed load is not reported in the suite set-up but by
// SetUp, which then fails every test before its body runs.
class EntryPoints : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A module that cannot start says so in a message box; unattended, nothing waits for it.
    SetEnvironmentVariableA("RELIEVO_UNATTENDED", "1");
    // This has to precede LoadLibraryA, because the module looks for its installation while it
    // starts.
    installation_ = new TestInstallation;
    module_ = LoadLibraryA(DllPath().c_str());
    if (!module_) return;
    // The order is that of the filter kinds 0, 1 and 2: UseDll indexes entries_ with the host's
    // kind.
    const char* names[3] = {"ReliefEntry", "RefractionEntry", "FlowSmearEntry"};
    for (int k = 0; k < 3; ++k)
      entries_[k] = reinterpret_cast<FilterEntryPoint>(reinterpret_cast<void*>(GetProcAddress(module_, names[k])));
  }
  static void TearDownTestSuite() {
    // The module goes first, so that the installation outlasts it.
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    delete installation_;
    installation_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(module_, nullptr) << "LoadLibrary " << DllPath() << " failed: " << GetLastError();
    for (int k = 0; k < 3; ++k) ASSERT_NE(entries_[k], nullptr) << "entry " << k;
  }

  // Points the host at the DLL's entry point of its kind.
  static void UseDll(FakeHost& host) {
    FilterEntryPoint entry = entries_[host.kind()];
    host.dispatch = [entry](int16_t selector, HostFilterRecord* record, int32_t) {
      // The preset differs from both answers the tests expect, so an entry point that returns
      // without writing its result fails the comparison.
      int16_t result = 0x7777;
      entry(selector, record, reinterpret_cast<void*>(0x1234), &result);
      return result;
    };
  }

  static HMODULE module_;
  static FilterEntryPoint entries_[3];
  static TestInstallation* installation_;
};

HMODULE EntryPoints::module_ = nullptr;
TestInstallation* EntryPoints::installation_ = nullptr;
FilterEntryPoint EntryPoints::entries_[3] = {};

TEST_F(EntryPoints, EverySelectorOfEveryKindRunsThroughTheDll) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    DialogResponder dialogs(IDOK, module_);
    FakeHost host(24, 18, 3, kind);
    UseDll(host);
    host.FillPattern(11);
    // Rect takes top, left, bottom, right, with the last two exclusive: rows 4 to 13 and columns 5
    // to 18 of an image 24 wide and 18 high.
    host.Select(Rect(4, 5, 14, 19));
    EXPECT_EQ(host.Send(SelectorAbout), ResultOk);
    ASSERT_EQ(host.Send(SelectorParameters), ResultOk) << "kind " << kind;
    ASSERT_NE(host.Params(), nullptr);
    EXPECT_EQ(host.Params()->stampA, kFilterParamsStampA);
    EXPECT_EQ(host.Params()->callCount, 1);
    EXPECT_EQ(host.Params()->filterKind, kind);
    // The about call came earlier with the same responder, so a count of one also shows that its
    // dialog is not taken for a settings dialog.
    EXPECT_EQ(dialogs.SettingsDialogCount(), 1);

    // The dialog stored settings of zero; use those a dialog would leave.
    *host.Params() = DefaultParams(kind);
    EXPECT_EQ(host.Run(true), ResultOk) << "kind " << kind;
    EXPECT_GT(host.ContinueCount(), 0);
    // The host's image starts as a copy of the source at the first Send, so a difference proves
    // that filtered output was written back.
    EXPECT_NE(host.image, host.source) << "kind " << kind;
    // The host notes a problem when a request leaves the image, when guard bytes around a buffer
    // change, or when the requests do not end.
    EXPECT_EQ(host.problem, "");
    EXPECT_FALSE(host.progress.empty());

    // Selectors the protocol does not know are answered as cancelled, and the check below shows
    // that no error text accompanies them.
    for (int16_t selector : {int16_t{7}, int16_t{-1}}) EXPECT_EQ(host.Send(selector), ResultCancelled);
    EXPECT_TRUE(dialogs.ErrorIds().empty());
  }
}

TEST_F(EntryPoints, CancelledSettingsAndMissingSelectionAnswerOne) {
  {
    DialogResponder dialogs(IDCANCEL, module_);
    // Nothing is selected here either, yet this kind gets as far as its settings dialog; the
    // cancelled answer comes from IDCANCEL.
    FakeHost host(16, 16, 3, FilterKindFlowSmear);
    UseDll(host);
    EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
    EXPECT_EQ(dialogs.SettingsDialogCount(), 1);
  }
  // These two kinds need a selection. They must refuse with one error before any settings dialog
  // opens, even though the responder would press OK.
  for (int32_t kind : {0, 1}) {
    DialogResponder dialogs(IDOK, module_);
    FakeHost host(16, 16, 3, kind);
    UseDll(host);
    EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
    EXPECT_EQ(dialogs.ErrorIds(), std::vector<int32_t>{IDS_NO_SELECTION});
    EXPECT_EQ(dialogs.SettingsDialogCount(), 0);
  }
}

TEST_F(EntryPoints, ErrorsFromStartShowTheDllsTexts) {
  DialogResponder dialogs(IDOK, module_);
  FakeHost host(16, 16, 5, FilterKindRelief);  // five planes
  UseDll(host);
  host.Select(Rect(2, 2, 10, 10));
  // Parameters installed by the host stand in for the settings dialog, so Run can go directly to
  // prepare and start.
  host.InstallParams(DefaultParams(FilterKindRelief));
  EXPECT_EQ(host.Run(true), ResultCancelled);
  EXPECT_EQ(dialogs.ErrorIds(), std::vector<int32_t>{IDS_UNSUPPORTED_PLANES});
}

TEST_F(EntryPoints, TheDllFiltersAsTheModuleCodeLinkedHere) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    DialogResponder dialogs(IDOK, module_);
    std::vector<uint8_t> results[2];
    // Pass 0 keeps the host's default dispatch, which calls the FilterMain linked into this
    // program; pass 1 goes through the DLL. Size, seed, selection and settings are equal, so the
    // whole images must match byte for byte, unselected pixels included.
    for (int viaDll = 0; viaDll < 2; ++viaDll) {
      FakeHost host(30, 22, 3, kind);
      if (viaDll) UseDll(host);
      host.FillPattern(12);
      host.Select(Rect(5, 4, 17, 26));
      host.InstallParams(DefaultParams(kind));
      ASSERT_EQ(host.Run(true), ResultOk);
      results[viaDll] = host.image;
    }
    EXPECT_EQ(results[0], results[1]) << "kind " << kind;
  }
}

}  // namespace
