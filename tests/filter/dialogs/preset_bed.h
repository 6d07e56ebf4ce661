// What the preset tests share in both trees: the dialogs' string table (natively read from
// resources/dialogs.rc, under Wine the test program's own resources) and a presets file of
// the test's own that it can fill, corrupt, make read-only and read back (natively in
// memory, under Wine a real file that the platform's profile functions work on).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "filter/dialogs/presets_testing.h"
#include "platform/private_profile.h"
#include "platform/private_profile_testing.h"
#include "platform/string_table.h"
#include "platform/string_table_testing.h"
#include "services/module_instance.h"
#include "tests/services/services_bed.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstdio>
#endif

namespace preset_bed {

// The STRINGTABLE of resources/dialogs.rc: "ID "text"" lines, the ID a number or a name of
// resources/dialogs_ids.h.
inline std::map<uint32_t, std::string> DialogTexts() {
  std::map<std::string, std::string> defines;
  ReadDefines("resources/dialogs_ids.h", defines);
  std::map<uint32_t, std::string> texts;
  std::istringstream in(ReadSourceFile("resources/dialogs.rc"));
  bool inTable = false;
  for (std::string l; std::getline(in, l);) {
    l = Trim(l);
    if (l == "STRINGTABLE") inTable = true;
    if (!inTable || l.empty() || l[0] == '/' || l == "BEGIN" || l == "STRINGTABLE") continue;
    if (l == "END") break;
    const size_t space = l.find_first_of(" \t");
    if (space == std::string::npos) continue;
    std::string id = l.substr(0, space);
    if (defines.count(id)) id = defines[id];
    texts[static_cast<uint32_t>(std::stoul(id))] = Unquote(Trim(l.substr(space)));
  }
  return texts;
}

inline void UseDialogTexts() {
#if defined(_WIN32)
  g_ModuleInstance = GetModuleHandleA(nullptr);
  g_ClassInstance = g_ModuleInstance;
#else
  for (const auto& [id, text] : DialogTexts()) SetNativeResourceString(id, text.c_str());
#endif
}

// A presets file that no earlier test has seen (the platform keeps profiles it has read).
class PresetFile {
 public:
  PresetFile() {
    static int serial = 0;
#if defined(_WIN32)
    char directory[MAX_PATH];
    GetCurrentDirectoryA(sizeof directory, directory);
    path_ = std::string(directory) + "\\preset-bed-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++serial) + ".ini";
#else
    path_ = "c:\\presets\\bed-" + std::to_string(++serial) + ".ini";
#endif
    SetPresetsIniPathForTest(path_.c_str());
  }
  ~PresetFile() {
    SetPresetsIniPathForTest(nullptr);
#if defined(_WIN32)
    Unlock();
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path_.c_str());
#else
    RemoveNativeProfileFile(path_.c_str());
#endif
  }
  PresetFile(const PresetFile&) = delete;
  PresetFile& operator=(const PresetFile&) = delete;

  const std::string& Path() const { return path_; }

  // A read-only file is also held open for reading only, so that nothing can write it even
  // where the read-only attribute does not stop the writer (Wine run by root).
  void Write(const std::string& text, bool readOnly = false) {
#if defined(_WIN32)
    Unlock();
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (FILE* f = std::fopen(path_.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    if (readOnly) {
      SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY);
      lock_ = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    }
#else
    SetNativeProfileFile(path_.c_str(), text.c_str(), readOnly);
#endif
  }

  bool Exists() const {
#if defined(_WIN32)
    return GetFileAttributesA(path_.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    return NativeProfileFile(path_.c_str()) != nullptr;
#endif
  }

  std::string Text() const {
#if defined(_WIN32)
    std::string text;
    if (FILE* f = std::fopen(path_.c_str(), "rb")) {
      char chunk[4096];
      for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
      std::fclose(f);
    }
    return text;
#else
    const char* text = NativeProfileFile(path_.c_str());
    return text ? text : "";
#endif
  }

  // The stored value of key in section, through the platform.
  std::string Value(const char* section, const char* key) const {
    char value[1024];
    ReadPrivateProfileText(section, key, "", value, sizeof value, path_.c_str());
    return value;
  }

 private:
#if defined(_WIN32)
  void Unlock() {
    if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
    lock_ = INVALID_HANDLE_VALUE;
  }
  HANDLE lock_ = INVALID_HANDLE_VALUE;
#endif
  std::string path_;
};

}  // namespace preset_bed
