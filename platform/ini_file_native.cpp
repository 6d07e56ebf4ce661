#include "platform/ini_file.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {
std::string Key(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

using Values = std::map<std::string, std::string>;  // "section\nkey" -> value
std::map<std::string, Values>& Files() {
  static std::map<std::string, Values> files;
  return files;
}
Values& Profile() {
  static Values profile;
  return profile;
}

const std::string* Find(const Values& values, const char* section, const char* key) {
  auto it = values.find(Key(section) + "\n" + Key(key));
  return it == values.end() ? nullptr : &it->second;
}

int CopyBounded(const std::string& value, char* out, int capacity) {
  if (!out || capacity <= 0) return -1;
  out[0] = 0;
  if (value.size() >= static_cast<size_t>(capacity)) return -1;
  std::memcpy(out, value.c_str(), value.size() + 1);
  return static_cast<int>(value.size());
}

int ToInt(const std::string* value, int fallback) {
  return value ? static_cast<int>(std::strtol(value->c_str(), nullptr, 10)) : fallback;
}
}  // namespace

int ReadIniString(const char* section, const char* key, const char* fallback, char* out, int capacity,
                  const char* iniFile) {
  auto file = Files().find(Key(iniFile));
  const std::string* value = file == Files().end() ? nullptr : Find(file->second, section, key);
  return CopyBounded(value ? *value : std::string(fallback ? fallback : ""), out, capacity);
}

int ReadIniInt(const char* section, const char* key, int fallback, const char* iniFile) {
  auto file = Files().find(Key(iniFile));
  return ToInt(file == Files().end() ? nullptr : Find(file->second, section, key), fallback);
}

int ReadProfileString(const char* section, const char* key, const char* fallback, char* out, int capacity) {
  const std::string* value = Find(Profile(), section, key);
  return CopyBounded(value ? *value : std::string(fallback ? fallback : ""), out, capacity);
}

int ReadProfileInt(const char* section, const char* key, int fallback) {
  return ToInt(Find(Profile(), section, key), fallback);
}

int FileExists(const char* path) { return path && Files().count(Key(path)) ? 1 : 0; }

void SetNativeIniValue(const char* iniFile, const char* section, const char* key, const char* value) {
  Files()[Key(iniFile)][Key(section) + "\n" + Key(key)] = value ? value : "";
}

void SetNativeFile(const char* path) { Files()[Key(path)]; }

void SetNativeProfileValue(const char* section, const char* key, const char* value) {
  Profile()[Key(section) + "\n" + Key(key)] = value ? value : "";
}

void ClearNativeIniFiles() {
  Files().clear();
  Profile().clear();
}
