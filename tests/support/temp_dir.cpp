/*
 * Gives a test its own directory and whole-file reads and writes inside it. The constructor tries
 * numbered names until one can be created, and the destructor empties and removes that directory.
 * Paths keep a backslash separator on all platforms; Native turns it into a slash just before a
 * POSIX or stdio call.
 */
#include "tests/support/temp_dir.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Shared by all TempDir objects of the process; the process id in the name keeps parallel runs
// apart.
int g_serial = 0;

// Natively a backslash is a slash, as in the file seam.
std::string Native(const std::string& path) {
  std::string out = path;
#if !defined(_WIN32)
  for (char& c : out)
    if (c == '\\') c = '/';
#endif
  return out;
}
}  // namespace

TempDir::TempDir(const char* name) {
#if defined(_WIN32)
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  for (;;) {
    path_ = std::string(base) + "relievo_" + name + "_" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++g_serial);
    if (CreateDirectoryA(path_.c_str(), nullptr)) break;
  }
  path_ += "\\";
#else
  // Lower case only: the install paths fold the directories they read.
  for (;;) {
    // A name already taken makes mkdir fail, and the next pass tries the next number.
    path_ = std::string("/tmp/relievo_") + name + "_" + std::to_string(getpid()) + "_" + std::to_string(++g_serial);
    for (char& c : path_)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (mkdir(path_.c_str(), 0700) == 0) break;
    // Giving up leaves path_ empty, which the destructor reads as nothing to remove.
    if (g_serial > 100000) {
      path_.clear();
      return;
    }
  }
  path_ += "\\";  // the separator the module's paths use; the file seam maps it
#endif
}

TempDir::~TempDir() {
  if (path_.empty()) return;
#if defined(_WIN32)
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path_ + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const std::string file = path_ + found.cFileName;
        // Windows refuses to delete a read-only file, so the attribute is cleared first.
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(file.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(path_.c_str());
#else
  const std::string native = Native(path_);
  // Restores the owner's access in case a test took it away; without it the entries could not be
  // listed or removed.
  chmod(native.c_str(), 0700);
  if (DIR* dir = opendir(native.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string file = native + entry->d_name;
      const std::string leaf = entry->d_name;
      if (leaf != "." && leaf != "..") std::remove(file.c_str());
    }
    closedir(dir);
  }
  rmdir(native.c_str());
#endif
}

// Binary mode keeps line ends as given.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(Native(path).c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// A missing file and an empty one both give an empty string.
std::string ReadWholeFile(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(Native(path).c_str(), "rb");
  if (!f) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return out;
}
