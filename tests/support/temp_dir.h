// A fresh directory for a test's files, removed with everything in it at the end.
#pragma once

#include <string>

class TempDir {
 public:
  explicit TempDir(const char* name);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory with a trailing separator.
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Writes bytes to a file (true when complete); reads a whole file (empty when missing).
bool WriteWholeFile(const std::string& path, const std::string& bytes);
std::string ReadWholeFile(const std::string& path);
