/*
 * Steps through and folds text byte by byte, treating a lead byte and its trail byte as one
 * character. The code page set by SetNativeCodePage decides which bytes lead; only 932 has any
 * here.
 */
#include "platform/mbcs.h"
#include "platform/mbcs_testing.h"

namespace {
int g_codePage = 0;

bool IsLead(unsigned char c) {
  if (g_codePage != 932) return false;
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

template <typename Fold>
void FoldText(char* text, size_t length, Fold fold) {
  for (size_t i = 0; i < length && text[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLead(c) && i + 1 < length && text[i + 1]) {
      ++i;  // the trail byte is not a letter
      continue;
    }
    text[i] = static_cast<char>(fold(c));
  }
}
}  // namespace

const char* NextChar(const char* p) {
  if (!*p) return p;
  // A lead byte right before the terminator counts as a single character, so the step never passes
  // the end.
  if (IsLead(static_cast<unsigned char>(*p)) && p[1]) return p + 2;
  return p + 1;
}

const char* PrevChar(const char* start, const char* p) {
  if (p <= start) return start;
  const char* q = start;
  const char* prev = start;
  // Walks from the start because a trail byte can look like a lead byte or a letter, so stepping
  // back is ambiguous.
  while (q < p) {
    prev = q;
    q = NextChar(q);
  }
  return prev;
}

void FoldUpper(char* text, size_t length) {
  FoldText(text, length, [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; });
}

void FoldLower(char* text, size_t length) {
  FoldText(text, length, [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; });
}

void SetNativeCodePage(int codePage) { g_codePage = codePage; }
