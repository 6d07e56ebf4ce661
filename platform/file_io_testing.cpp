// The file seam's test hooks. Only the test builds link this file, and they link each
// function below in place of the seam's own (-Wl,--wrap, see CMakeLists.txt): the hook
// takes its turn, then the real function runs, so the product carries no hook.
#include "platform/file_io.h"
#include "platform/file_io_testing.h"

namespace {
// One entry for each FileOperation, in enum order: -1 means no limit, 0 means fail now, and a
// positive number is the count of calls still let through.
int32_t g_allowance[kFileOperationCount] = {-1, -1, -1, -1, -1, -1};
int32_t g_readLimit = 0;
int32_t g_openFiles = 0;

// False once the allowance for that operation is used up.
bool Allowed(int32_t operation) {
  // A reference, so the countdown persists between calls. It drops for each call let through,
  // whatever the real function then returns.
  int32_t& left = g_allowance[operation];
  if (left < 0) return true;
  if (left == 0) return false;
  --left;
  return true;
}

// Holds for arguments the real functions accept. Calls they would reject anyway use up no
// allowance, so a test's count covers real transfers only.
bool ValidTransfer(FileHandle file, const void* buffer, int32_t count) {
  return file && count >= 0 && (count == 0 || buffer);
}
}  // namespace

extern "C" {
// These are the C++ mangled names of the seam's functions, written out under extern "C" so that
// the linker finds them. The linker sends calls to __wrap_ and resolves __real_ to the original. A
// changed parameter type in file_io.h changes the mangled name, so the declarations here and the
// link options must follow.
FileHandle __real__Z14OpenFileStreamPKci(const char* path, int32_t mode);
int32_t __real__Z13ReadFileBytesP10FileStreamPvi(FileHandle file, void* buffer, int32_t count);
int32_t __real__Z14WriteFileBytesP10FileStreamPKvi(FileHandle file, const void* buffer, int32_t count);
int32_t __real__Z14SeekFileStreamP10FileStreamii(FileHandle file, int32_t offset, int32_t origin);
int32_t __real__Z15CloseFileStreamP10FileStream(FileHandle file);
int32_t __real__Z15ReplaceFileWithPKcS0_(const char* to, const char* from);
int32_t __real__Z16DescendRiffChunkP10FileStreamP9RiffChunkPKS1_i(FileHandle file, RiffChunk* chunk,
                                                                  const RiffChunk* parent, int32_t flags);

// OpenFileStream
FileHandle __wrap__Z14OpenFileStreamPKci(const char* path, int32_t mode) {
  // A null or empty path goes straight to the real function, which returns null without touching
  // the allowance.
  if (path && path[0] && !Allowed(kFileOpOpen)) return nullptr;
  FileHandle file = __real__Z14OpenFileStreamPKci(path, mode);
  if (file) ++g_openFiles;
  return file;
}
// ReadFileBytes
int32_t __wrap__Z13ReadFileBytesP10FileStreamPvi(FileHandle file, void* buffer, int32_t count) {
  if (ValidTransfer(file, buffer, count)) {
    if (!Allowed(kFileOpRead)) return -1;
    // Cutting count before the real read moves the file only past the bytes delivered, so the
    // caller's next read continues without a gap.
    if (g_readLimit > 0 && count > g_readLimit) count = g_readLimit;
  }
  return __real__Z13ReadFileBytesP10FileStreamPvi(file, buffer, count);
}
// WriteFileBytes
int32_t __wrap__Z14WriteFileBytesP10FileStreamPKvi(FileHandle file, const void* buffer, int32_t count) {
  if (ValidTransfer(file, buffer, count) && !Allowed(kFileOpWrite)) return -1;
  return __real__Z14WriteFileBytesP10FileStreamPKvi(file, buffer, count);
}
// SeekFileStream
int32_t __wrap__Z14SeekFileStreamP10FileStreamii(FileHandle file, int32_t offset, int32_t origin) {
  if (file && !Allowed(kFileOpSeek)) return -1;
  return __real__Z14SeekFileStreamP10FileStreamii(file, offset, origin);
}
// CloseFileStream
int32_t __wrap__Z15CloseFileStreamP10FileStream(FileHandle file) {
  // Counted before the close and whatever its result, since the real function deletes the handle
  // even when it reports failure.
  if (file) --g_openFiles;
  return __real__Z15CloseFileStreamP10FileStream(file);
}
// ReplaceFileWith
int32_t __wrap__Z15ReplaceFileWithPKcS0_(const char* to, const char* from) {
  if (to && from && to[0] && from[0] && !Allowed(kFileOpReplace)) return 0;
  return __real__Z15ReplaceFileWithPKcS0_(to, from);
}
// DescendRiffChunk
int32_t __wrap__Z16DescendRiffChunkP10FileStreamP9RiffChunkPKS1_i(FileHandle file, RiffChunk* chunk,
                                                                  const RiffChunk* parent, int32_t flags) {
  // An injected failure leaves both chunk and the file position as they were.
  if (file && chunk && !Allowed(kFileOpDescend)) return 0;
  return __real__Z16DescendRiffChunkP10FileStreamP9RiffChunkPKS1_i(file, chunk, parent, flags);
}
}

void SetFileFailAfter(int32_t operation, int32_t n) {
  // With n = 2, two calls pass and the third and later ones fail until the allowance is set again.
  // An unknown operation is ignored.
  if (operation >= 0 && operation < kFileOperationCount) g_allowance[operation] = n < 0 ? -1 : n;
}

void SetFileReadLimit(int32_t limit) { g_readLimit = limit < 0 ? 0 : limit; }

// Leaves the count of open files alone, so a leak check still works after a reset.
void ResetFileFailures() {
  for (int32_t& a : g_allowance) a = -1;
  g_readLimit = 0;
}

int32_t LiveFileCount() { return g_openFiles; }
