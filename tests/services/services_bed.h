// Test bed of the module services: the message boxes answered and recorded, the services'
// string table (natively read from resources/services.rc, under Wine the linked resources),
// and a registry value and INI files, fakes natively and real under Wine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "platform/ini_file.h"
#include "platform/ini_file_testing.h"
#include "platform/message_box.h"
#include "platform/message_box_testing.h"
#include "platform/registry.h"
#include "platform/registry_testing.h"
#include "platform/string_table.h"
#include "platform/string_table_testing.h"
#include "services/module_instance.h"

struct RecordedBox {
  std::string text;
  std::string caption;
  uint32_t style;
};

// Answers every box with its default button and keeps its texts.
class BoxRecorder {
 public:
  BoxRecorder() { SetMessageBoxResponder(&BoxRecorder::Respond, this); }
  ~BoxRecorder() { SetMessageBoxResponder(nullptr, nullptr); }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;
  std::vector<RecordedBox> boxes;

 private:
  static int Respond(const char* text, const char* caption, uint32_t style, void* user) {
    static_cast<BoxRecorder*>(user)->boxes.push_back({text ? text : "", caption ? caption : "", style});
    return DefaultMessageBoxAnswer(style);
  }
};

inline std::string ReadSourceFile(const char* relative) {
  std::ifstream in(std::string(RELIEVO_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// #define NAME value lines of a header.
inline void ReadDefines(const char* relative, std::map<std::string, std::string>& defines) {
  std::istringstream in(ReadSourceFile(relative));
  for (std::string l; std::getline(in, l);) {
    l = Trim(l);
    if (l.compare(0, 8, "#define ") != 0) continue;
    std::string rest = Trim(l.substr(8));
    size_t space = rest.find_first_of(" \t");
    if (space != std::string::npos) defines[rest.substr(0, space)] = Trim(rest.substr(space));
  }
}

inline std::string Unquote(const std::string& literal) {
  std::string out;
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    if (literal[i] == '\\' && i + 2 < literal.size()) {
      ++i;
      out += literal[i] == 'n' ? '\n' : literal[i];
      continue;
    }
    if (literal[i] == '"' && i + 2 < literal.size() && literal[i + 1] == '"') ++i;  // "" is one quote
    out += literal[i];
  }
  return out;
}

// A string table as the resource compiler sees it: "ID text" lines between BEGIN and
// END, the ID and a text that is a name resolved through the headers.
inline std::map<uint32_t, std::string> ResourceTexts(const char* rcFile, const std::vector<const char*>& headers) {
  std::map<std::string, std::string> defines;
  for (const char* header : headers) ReadDefines(header, defines);
  std::map<uint32_t, std::string> texts;
  std::istringstream in(ReadSourceFile(rcFile));
  bool inTable = false;
  for (std::string l; std::getline(in, l);) {
    l = Trim(l);
    if (l == "BEGIN") inTable = true;
    if (l == "END") inTable = false;
    if (!inTable || l.empty() || l[0] == '/' || l == "BEGIN") continue;
    size_t space = l.find_first_of(" \t");
    if (space == std::string::npos) continue;
    std::string id = l.substr(0, space), value = Trim(l.substr(space));
    if (defines.count(id)) id = defines[id];
    if (value[0] != '"') value = defines[value];
    texts[static_cast<uint32_t>(std::stoul(id))] = Unquote(value);
  }
  return texts;
}

inline std::map<uint32_t, std::string> ServiceTexts() {
  return ResourceTexts("resources/services.rc", {"resources/services_ids.h", "services/install_layout.h"});
}

// The services see the module's texts: natively loaded from the .rc, under Wine the test
// program's own resources.
inline void UseServiceTexts() {
#if defined(_WIN32)
  g_ModuleInstance = GetModuleHandleA(nullptr);
  g_ClassInstance = g_ModuleInstance;
#else
  for (const auto& [id, text] : ServiceTexts()) SetNativeResourceString(id, text.c_str());
#endif
}

// A registry value and INI files for the install-path tests.
class InstallBed {
 public:
  static constexpr const char* kKeyPath = "Software\\RelievoTest\\Services";
  static constexpr const char* kValueName = "InstallDir";

  InstallBed() { Clear(); }
  ~InstallBed() { Clear(); }
  InstallBed(const InstallBed&) = delete;
  InstallBed& operator=(const InstallBed&) = delete;

  // The bed's own directory (with a trailing backslash), as short as the working folder allows.
  static std::string BaseDirectory() {
#if defined(_WIN32)
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    return std::string(cwd) + "\\svcbed\\";
#else
    return "c:\\svcbed\\";
#endif
  }

  // A directory (with a trailing backslash) of exactly length characters that the
  // platform can hold files in.
  std::string Directory(size_t length) {
    std::string d = BaseDirectory();
    while (d.size() + 1 < length) {
      size_t part = length - d.size() - 1;
      if (part > 40) part = 40;
      d += std::string(part, static_cast<char>('a' + (d.size() % 26))) + "\\";
    }
    if (d.size() < length) d.insert(d.size() - 1, std::string(length - d.size(), 'z'));
    return d.substr(0, length);
  }

  void SetValue(const void* data, uint32_t size, uint32_t type) {
#if defined(_WIN32)
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKeyPath, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, kValueName, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
#else
    SetNativeMachineValue(kKeyPath, kValueName, data, size, type);
#endif
  }
  void SetDirectory(const std::string& directory) {
    SetValue(directory.c_str(), static_cast<uint32_t>(directory.size() + 1), kRegString);
  }

  void WriteIni(const std::string& file, const char* section, const char* key, const char* value) {
#if defined(_WIN32)
    MakeDirectories(file);
    ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, file.c_str())) << file;
    files_.push_back(file);
#else
    SetNativeIniValue(file.c_str(), section, key, value);
#endif
  }
  void MakeFile(const std::string& file) {
#if defined(_WIN32)
    MakeDirectories(file);
    HANDLE h = ::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << file;
    CloseHandle(h);
    files_.push_back(file);
#else
    SetNativeFile(file.c_str());
#endif
  }

  void Clear() {
#if defined(_WIN32)
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKeyPath);
    for (const std::string& f : files_) DeleteFileA(f.c_str());
    files_.clear();
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);  // flush the profile cache
#else
    SetNativeMachineValue(kKeyPath, kValueName, nullptr, 0, 0);
    ClearNativeIniFiles();
#endif
  }

 private:
#if defined(_WIN32)
  static void MakeDirectories(const std::string& file) {
    for (size_t i = 3; i < file.size(); ++i)
      if (file[i] == '\\') CreateDirectoryA(file.substr(0, i).c_str(), nullptr);
  }
  std::vector<std::string> files_;
#endif
};
