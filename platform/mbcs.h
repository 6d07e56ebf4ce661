// Multibyte text of the ANSI code page: stepping by character (a double-byte character's
// trail byte may be any value from 0x40, a backslash included) and case folding that leaves
// double-byte characters alone.
#pragma once

#include <cstddef>

// The character after p (p itself at the terminator).
const char* NextChar(const char* p);
// The character before p in the text that starts at start (start itself when p == start).
const char* PrevChar(const char* start, const char* p);
void FoldUpper(char* text, size_t length);
void FoldLower(char* text, size_t length);
