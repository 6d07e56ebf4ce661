/*
 * Holds the shared state for simulated file failures, shortened reads and the open-file count, and
 * packs four-character codes.
 */
#include "platform/file_io.h"
#include "platform/file_io_accounting.h"
#include "platform/file_io_testing.h"

namespace {
// Negative means unlimited; zero refuses until reset.
int32_t g_allowance[kFileOperationCount] = {-1, -1, -1, -1, -1, -1};
int32_t g_readLimit = 0;
int32_t g_openFiles = 0;
}  // namespace

bool FileOperationAllowed(int32_t operation) {
  if (operation < 0 || operation >= kFileOperationCount) return true;
  int32_t& left = g_allowance[operation];
  if (left < 0) return true;
  if (left == 0) return false;
  // An allowance of 2 permits two calls and refuses the third and later ones.
  --left;
  return true;
}

// A limit of 0 means none.
int32_t LimitedReadCount(int32_t count) { return g_readLimit > 0 && count > g_readLimit ? g_readLimit : count; }

void CountOpenFile(int32_t delta) { g_openFiles += delta; }

void SetFileFailAfter(int32_t operation, int32_t n) {
  if (operation >= 0 && operation < kFileOperationCount) g_allowance[operation] = n < 0 ? -1 : n;
}

void SetFileReadLimit(int32_t limit) { g_readLimit = limit < 0 ? 0 : limit; }

void ResetFileFailures() {
  for (int32_t& a : g_allowance) a = -1;
  g_readLimit = 0;
}

int32_t LiveFileCount() { return g_openFiles; }

uint32_t MakeFourCC(const char* text) {
  // Short text is padded with spaces, and null gives four spaces.
  char c[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && text && text[i]; ++i) c[i] = text[i];
  return FourCC(c[0], c[1], c[2], c[3]);
}
