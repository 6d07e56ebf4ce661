// Test bed of colour management: an install directory of the test's own (registry value,
// module INI with the named-colour and profile directories, the profile database name),
// the colour texts, memory handles, message boxes answered, and every colour table and
// status forgotten before and after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "color/color_transforms_testing.h"
#include "color/named_colors_testing.h"
#include "platform/file_io_testing.h"
#include "services/install_layout.h"
#include "services/install_paths.h"
#include "services/install_paths_testing.h"
#include "services/mem_handle.h"
#include "services/string_ring.h"
#include "tests/services/services_bed.h"
#include "tests/support/color_files.h"
#include "tests/support/temp_dir.h"

inline void UseColorTexts() {
  UseServiceTexts();
#if !defined(_WIN32)
  for (const auto& [id, text] :
       ResourceTexts("resources/color.rc", {"resources/color_ids.h", "services/install_layout.h"}))
    SetNativeResourceString(id, text.c_str());
#endif
}

inline void ForgetColorState() {
  ResetColorTransformsForTest();
  ResetNamedColorsForTest();
  ResetInstallPathsForTest();
  ResetFileFailures();
}

class ColorBed {
 public:
  static constexpr const char* kDatabaseName = "profiles.riff";

  ColorBed() {
    UseColorTexts();
    InitHandleTable();
    SetInstallRegistryKeyForTest(InstallBed::kKeyPath, InstallBed::kValueName);
    ForgetColorState();
    install_.SetDirectory(dir_.path());
    ini_ = dir_.path() + RELIEVO_INI_NAME;
    install_.MakeFile(ini_);
    install_.WriteIni(ini_, RELIEVO_INI_DIRECTORY_SECTION, RELIEVO_INI_NAMED_COLORS_KEY, dir_.path().c_str());
    install_.WriteIni(ini_, RELIEVO_INI_PROFILE_SECTION, RELIEVO_INI_PROFILE_KEY, dir_.path().c_str());
    install_.WriteIni(ini_, RELIEVO_INI_PROFILE_SECTION, "Database", kDatabaseName);
  }
  ~ColorBed() {
    ForgetColorState();
    SetInstallRegistryKeyForTest(nullptr, nullptr);
    ReleaseHandleTable();
  }
  ColorBed(const ColorBed&) = delete;
  ColorBed& operator=(const ColorBed&) = delete;

  const TempDir& dir() const { return dir_; }
  InstallBed& install() { return install_; }
  const std::string& ini() const { return ini_; }
  std::vector<RecordedBox>& boxes() { return boxes_.boxes; }
  std::string Database() const { return dir_.File(kDatabaseName); }

  void WriteDatabase(const std::string& bytes) { ASSERT_TRUE(WriteWholeFile(Database(), bytes)); }
  // The chunk id of a table type, as the module names it.
  static std::string ChunkOf(uint32_t type) { return LoadStr(type); }
  static std::string Form() { return LoadStr(14801); }
  static std::string HeaderChunk() { return LoadStr(14800); }

 private:
  TempDir dir_{"color"};
  InstallBed install_;
  BoxRecorder boxes_;
  std::string ini_;
};
