// Read and write access to a private profile (INI) file, with the platform's own rules for
// cutting what does not fit. The presets file is kept through these.
#pragma once

#include <cstdint>

// Copies the value of key in section (fallback when there is none) into out, at most
// capacity - 1 characters, always terminated; returns the characters copied. A missing
// or empty file name reads as a missing key.
int ReadPrivateProfileText(const char* section, const char* key, const char* fallback, char* out, int capacity,
                           const char* file);
// The key names of section, each ended by a zero and the list by one more; returns the
// characters copied without the last zero. A list that does not fit is cut and the result
// is capacity - 2. Blank and comment lines are no keys.
int ReadPrivateProfileKeys(const char* section, char* out, int capacity, const char* file);
// Writes value under key (value null: removes the key); 1 on success, 0 when the file
// cannot be written.
int WritePrivateProfileText(const char* section, const char* key, const char* value, const char* file);
// Makes sure what was written reaches the file, and forgets what was read of it, so the
// next read sees what another process wrote since.
void FlushPrivateProfile(const char* file);
// Makes the folder that file lies in, with its parents, when it is missing; 1 when it is
// there afterwards.
int MakeProfileFolder(const char* file);

// Holds the lock of file, shared by every process (a named mutex for the file's path),
// from construction to destruction; nested locks of one thread are free. Every
// read-modify-write of a file that several hosts may share runs under it. Writes replace
// the file whole, so a reader without the lock sees the old text or the new, never half.
class ProfileFileLock {
 public:
  explicit ProfileFileLock(const char* file);
  ~ProfileFileLock();
  ProfileFileLock(const ProfileFileLock&) = delete;
  ProfileFileLock& operator=(const ProfileFileLock&) = delete;

 private:
  void* mutex_ = nullptr;
};
