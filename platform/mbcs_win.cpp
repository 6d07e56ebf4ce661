/*
 * Steps and folds through the system's ANSI calls, which take the lengths in bytes and change the
 * text in place.
 */
#include "platform/mbcs.h"

#include <windows.h>

const char* NextChar(const char* p) { return CharNextA(p); }

const char* PrevChar(const char* start, const char* p) { return CharPrevA(start, p); }

void FoldUpper(char* text, size_t length) {
  if (length) CharUpperBuffA(text, static_cast<DWORD>(length));
}

void FoldLower(char* text, size_t length) {
  if (length) CharLowerBuffA(text, static_cast<DWORD>(length));
}
