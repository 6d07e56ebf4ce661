// Runs relievo-host.exe as a child process in a scratch folder, the way a person or a script does.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/image.h"
#include "host/pnm_codec.h"

namespace host_test {

// The build folder comes from the environment as a Unix path under Wine; drive Z: maps "/".
inline std::string BuildDir() {
  const char* dir = std::getenv("RELIEVO_BUILD_DIR");
  std::string path = dir ? dir : ".";
  // "/work/build" becomes "Z:\work\build". A path without a leading slash, including the "." used
  // when the variable is unset, stays as it is.
  if (!path.empty() && path[0] == '/') {
    path = "Z:" + path;
    for (char& c : path) c = c == '/' ? '\\' : c;
  }
  return path;
}

inline std::string HostExe() { return BuildDir() + "\\relievo-host.exe"; }
inline std::string ModulePath() { return BuildDir() + "\\relievo.dll"; }

// A fresh folder under the temporary directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // CreateDirectoryA fails on a name that exists, so n goes up until a folder is newly made and
    // never shared with an earlier one. Mixing the tick count with the process id starts processes
    // running side by side at different numbers.
    for (unsigned n = GetTickCount() ^ GetCurrentProcessId();; ++n) {
      path_ = std::string(base) + "relievo-host-test-" + std::to_string(n);
      if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    }
  }
  ~ScratchDir() { RemoveTree(path_); }
  // A copy would remove the same folder a second time, and the first to end would take it from the
  // other.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string File(const std::string& name) const { return path_ + "\\" + name; }
  const std::string& Path() const { return path_; }

 private:
  static void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        // Following "." would enter the same folder again without end, and ".." would climb out of
        // the scratch folder.
        if (name == "." || name == "..") continue;
        const std::string full = dir + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(full);
        } else {
          DeleteFileA(full.c_str());
        }
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    // RemoveDirectoryA takes only an empty folder, so the contents go first and the search handle
    // is closed before this call.
    RemoveDirectoryA(dir.c_str());
  }

  std::string path_;
};

struct HostRun {
  // Keeps this value, with pid 0, when the process could not be started. A run ended for taking
  // too long reports 99.
  DWORD status = 0xFFFFFFFF;
  std::string output;  // stdout and stderr together
  DWORD pid = 0;       // the host's process id, no longer running once RunHost returns
};

inline std::string Quote(const std::string& arg) {
  // An empty argument falls through to the quotes, since without them it would vanish from the
  // command line.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  return "\"" + arg + "\"";
}

// Runs the host with args; a run that outlives timeoutMs is ended and reported as a failure.
inline HostRun RunHost(const std::vector<std::string>& args, DWORD timeoutMs = 180000) {
  HostRun run;
  std::string command = Quote(HostExe());
  for (const std::string& a : args) command += " " + Quote(a);

  char tempDir[MAX_PATH], outputPath[MAX_PATH];
  GetTempPathA(MAX_PATH, tempDir);
  // With 0 as its number, GetTempFileNameA picks an unused name and creates the file. Output goes
  // to a file and not a pipe, so the host cannot stall on a full pipe while this function only
  // waits.
  GetTempFileNameA(tempDir, "rho", 0, outputPath);
  // TRUE makes the handles inheritable. The child receives them only because CreateProcessA is
  // also told to inherit.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileA(outputPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // Reading from NUL gives end of file at once, so a host that reads its standard input does not
  // wait for typing.
  HANDLE input =
      CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process = {};
  // CreateProcessA takes the command line as a writable, null-terminated buffer, hence the copy.
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  const BOOL created =
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  // The child has its own inherited copies, so the parent's can be closed whether or not it
  // started.
  CloseHandle(output);
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (!created) {
    ADD_FAILURE() << "cannot start " << command << " (error " << GetLastError() << ")";
    DeleteFileA(outputPath);
    return run;
  }
  if (WaitForSingleObject(process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    // TerminateProcess returns before the process has gone. Waiting lets the exit code settle and
    // the output file be released before both are read.
    WaitForSingleObject(process.hProcess, 10000);
    ADD_FAILURE() << command << " did not end within " << timeoutMs << " ms";
  }
  GetExitCodeProcess(process.hProcess, &run.status);
  run.pid = process.dwProcessId;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  HANDLE read = CreateFileA(outputPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (read != INVALID_HANDLE_VALUE) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) run.output.append(buffer, got);
    CloseHandle(read);
  }
  DeleteFileA(outputPath);
  return run;
}

inline bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // True only when every byte was written; an empty vector leaves an empty file.
  return ok && written == bytes.size();
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened gives the same empty result as an empty file, so callers cannot
  // tell the two apart here.
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  CloseHandle(file);
  return bytes;
}

// Writes an image as .pgm/.ppm/.pam (by plane count) with the host's codec.
inline void WritePnmFile(const std::string& path, const Image& image) {
  std::vector<uint8_t> bytes;
  std::string error;
  // A failed ASSERT_TRUE returns from this function only, which is why it returns void; the caller
  // carries on.
  ASSERT_TRUE(EncodePnm(image, PnmFlavour::ByPlanes, bytes, error)) << error;
  ASSERT_TRUE(WriteFileBytes(path, bytes)) << path;
}

inline Image ReadPnmFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  Image image;
  std::string error;
  // EXPECT_TRUE and not ASSERT_TRUE, because the function must return an image even after a
  // failure.
  EXPECT_TRUE(DecodePnm(bytes.data(), bytes.size(), image, error)) << path << ": " << error;
  return image;
}

inline Image RandomImage(int32_t width, int32_t height, int32_t planes, uint32_t seed) {
  Image image(width, height, planes);
  for (uint8_t& b : image.pixels) {
    // The sequence depends on the seed alone, so equal arguments give equal images; the unsigned
    // arithmetic wraps at 32 bits. The top byte is taken because the low bits repeat after short
    // cycles. Seed 0 gives 1013904223 first, whose top byte is 60.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return image;
}

}  // namespace host_test
