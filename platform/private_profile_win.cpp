#include "platform/private_profile.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Without a file name the profile functions would work on WIN.INI instead.
bool Named(const char* file) { return file && file[0]; }

// A lock that another process holds this long is taken as stuck, and the caller goes on.
constexpr DWORD kLockWaitMs = 20000;
// A replace can meet a reader that still has the old file open; it is tried again.
constexpr int kReplaceTries = 10;
constexpr DWORD kReplacePauseMs = 10;

// The mutex name: a hash of the path folded to one case (mutex names hold no backslash).
void LockName(const char* file, char* name, size_t capacity) {
  uint32_t hash = 2166136261u;
  for (const char* p = file; *p; ++p) {
    char c = *p == '/' ? '\\' : *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  }
  std::snprintf(name, capacity, "Local\\relievo-profile-%08lx-%u", static_cast<unsigned long>(hash),
                static_cast<unsigned>(std::strlen(file)));
}

// Copies file into temp whole (a missing file gives no temp); false when file exists but
// cannot be read.
bool CopyForWriting(const char* file, const char* temp) {
  DeleteFileA(temp);
  HANDLE in = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND;
  }
  std::vector<char> bytes;
  char buffer[16384];
  DWORD got = 0;
  BOOL read;
  while ((read = ReadFile(in, buffer, sizeof buffer, &got, nullptr)) && got > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  CloseHandle(in);
  if (!read) return false;
  HANDLE out = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = bytes.empty() || (WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                    written == bytes.size());
  return CloseHandle(out) && ok;
}

bool ReplaceWith(const char* temp, const char* file) {
  for (int i = 0; i < kReplaceTries; ++i) {
    if (MoveFileExA(temp, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
    Sleep(kReplacePauseMs);
  }
  return false;
}
}  // namespace

ProfileFileLock::ProfileFileLock(const char* file) {
  if (!Named(file)) return;
  char name[64];
  LockName(file, name, sizeof name);
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (!mutex) return;
  const DWORD waited = WaitForSingleObject(mutex, kLockWaitMs);
  // An abandoned lock belonged to a host that ended while holding it: it is ours now.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return;
  }
  mutex_ = mutex;
  FlushPrivateProfile(file);  // what this process read before may be stale
}

ProfileFileLock::~ProfileFileLock() {
  if (!mutex_) return;
  ReleaseMutex(static_cast<HANDLE>(mutex_));
  CloseHandle(static_cast<HANDLE>(mutex_));
}

int ReadPrivateProfileText(const char* section, const char* key, const char* fallback, char* out, int capacity,
                           const char* file) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (!section || !key) return 0;
  if (!Named(file)) {
    lstrcpynA(out, fallback ? fallback : "", capacity);
    return lstrlenA(out);
  }
  return static_cast<int>(
      GetPrivateProfileStringA(section, key, fallback ? fallback : "", out, static_cast<DWORD>(capacity), file));
}

int ReadPrivateProfileKeys(const char* section, char* out, int capacity, const char* file) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (capacity > 1) out[1] = 0;
  if (!section || !Named(file) || capacity < 2) return 0;
  return static_cast<int>(GetPrivateProfileStringA(section, nullptr, "", out, static_cast<DWORD>(capacity), file));
}

// The change is made in a copy beside the file, which then replaces the file in one step:
// a reader never meets a half-written file, and a write that fails leaves the old one.
int WritePrivateProfileText(const char* section, const char* key, const char* value, const char* file) {
  if (!section || !key || !Named(file)) return 0;
  ProfileFileLock lock(file);
  // A name of its own for every write: the platform keeps what it read of a file by name.
  static LONG s_writes = 0;
  char temp[MAX_PATH];
  const int n =
      std::snprintf(temp, sizeof temp, "%s.%lx-%lx.tmp", file, static_cast<unsigned long>(GetCurrentProcessId()),
                    static_cast<unsigned long>(InterlockedIncrement(&s_writes)));
  if (n < 0 || n >= static_cast<int>(sizeof temp)) return 0;
  if (!CopyForWriting(file, temp)) return 0;
  bool ok = WritePrivateProfileStringA(section, key, value, temp) != 0;
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, temp);
  // Removing a key that is not there writes nothing: the file stays as it is.
  if (ok && GetFileAttributesA(temp) == INVALID_FILE_ATTRIBUTES) return 1;
  ok = ok && ReplaceWith(temp, file);
  if (!ok) DeleteFileA(temp);
  FlushPrivateProfile(file);
  return ok ? 1 : 0;
}

void FlushPrivateProfile(const char* file) {
  if (Named(file)) WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}

int MakeProfileFolder(const char* file) {
  if (!Named(file)) return 0;
  char path[MAX_PATH];
  const size_t length = std::strlen(file);
  if (length >= sizeof path) return 0;
  std::memcpy(path, file, length + 1);
  char* slash = std::strrchr(path, '\\');
  if (!slash) return 1;  // the current folder
  *slash = 0;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
  // Every folder from the first below the drive or share down to the last.
  for (char* p = path + 1; *p; ++p) {
    if (*p != '\\' || p[-1] == ':' || p[-1] == '\\') continue;
    *p = 0;
    CreateDirectoryA(path, nullptr);
    *p = '\\';
  }
  return CreateDirectoryA(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
}
