// Test hooks of the file seam: failures on demand and the count of open files.
#pragma once

#include <cstdint>

enum FileOperation : int32_t {
  kFileOpOpen = 0,
  kFileOpRead = 1,
  kFileOpWrite = 2,
  kFileOpSeek = 3,
  kFileOpDescend = 4,
  kFileOpReplace = 5,
  kFileOperationCount = 6,
};

// After n more successful operations of that kind every one fails; -1 disables.
void SetFileFailAfter(int32_t operation, int32_t n);
// Every read delivers at most limit bytes (a short read); 0 disables.
void SetFileReadLimit(int32_t limit);
// Disables every hook.
void ResetFileFailures();
// Files opened and not yet closed.
int32_t LiveFileCount();
