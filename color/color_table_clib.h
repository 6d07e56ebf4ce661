// The colour-table engine's C layer: its counted allocator, its string routines, a small
// formatter and scanner, a hypotenuse, and thin wrappers of the C runtime's memory, maths
// and string routines. The engine takes these and nothing of the module services.
#pragma once

#include <cstddef>
#include <cstdint>

// The result of a string routine given a null argument.
constexpr int32_t kColorTableNullText = -1000;
// The result of a copy or append that does not fit its destination.
constexpr int32_t kColorTableNoRoom = -1;

// The counted allocator (0 bytes gives 1 byte; color_table_testing.h counts the live blocks).
void* ColorTableAlloc(size_t size);
void ColorTableFree(void* block);

// Copies src and its terminator into dst of capacity bytes: 0, -1000 for a null argument,
// or -1 when it does not fit (dst is then the empty text; nothing is cut).
int32_t ColorTableStrCopy(char* dst, size_t capacity, const char* src);
// Writes exactly n bytes: src up to its terminator or n characters, then zeros to n (no
// terminator when src has n characters or more). 0, or -1000 for a null argument.
int32_t ColorTableStrCopyN(char* dst, const char* src, size_t n);
// Appends src to the text in dst of capacity bytes: 0, -1000, or -1 when the whole does
// not fit (or dst holds no terminator), dst then unchanged.
int32_t ColorTableStrAppend(char* dst, size_t capacity, const char* src);
// As ColorTableStrAppend with at most n characters of src.
int32_t ColorTableStrAppendN(char* dst, size_t capacity, const char* src, size_t n);
// -1, 0 or 1 as a is before, equal to or after b (bytes as unsigned), or -1000 for a null
// argument; the bounded form looks at no more than n characters.
int32_t ColorTableStrCompare(const char* a, const char* b);
int32_t ColorTableStrCompareN(const char* a, const char* b, size_t n);
// The first or last c in s (c = 0 finds the terminator), or null; null for a null s.
const char* ColorTableStrChr(const char* s, int32_t c);
const char* ColorTableStrRChr(const char* s, int32_t c);
// The next token of text separated by any character of separators, zero-terminated in
// place, or null when none is left. The first call passes the text, later ones null; state
// keeps the place between calls (so two walks never disturb each other).
char* ColorTableStrTok(char* text, const char* separators, char** state);

// Formats into dst of capacity bytes: %c, %d and %ld (a width, and the 0 flag to pad with
// zeros after the sign), %f and %lf (a double, six decimals, rounded half away from zero),
// %s, %% (a width on these is ignored). The characters written without the terminator;
// -1000 for a null dst or format; -1 for an unknown conversion, a null %s text, a %f value
// that is not finite or is 10^15 or more, or a result that does not fit (dst is then the
// empty text).
int32_t ColorTableFormat(char* dst, size_t capacity, const char* format, ...);
// Reads src by format: blanks match any run of blanks (or none), other characters
// themselves; %c (char*, the next character, blank or not); %d (int*) and %ld (long*), a
// width being the most characters they take; %f (float*) and %lf (double*) as digits with
// an optional sign and decimals; %Ns (char*, N required: a word of at most N characters and
// its terminator); %%. The number of values stored, stopping at the first that does not
// match (a %d out of its type's range does not); -1000 for a null src or format, -1 for a
// conversion the scanner does not know.
int32_t ColorTableScan(const char* src, const char* format, ...);

// sqrt(x^2 + y^2) without overflow or underflow in the squares.
double ColorTableHypot(double x, double y);

// Thin wrappers of the C runtime.
void* ColorTableMemCopy(void* dst, const void* src, size_t n);
void* ColorTableMemMove(void* dst, const void* src, size_t n);
void* ColorTableMemSet(void* dst, int32_t value, size_t n);
int32_t ColorTableMemCompare(const void* a, const void* b, size_t n);
const void* ColorTableMemChr(const void* s, int32_t c, size_t n);
size_t ColorTableStrLen(const char* s);
double ColorTableSqrt(double x);
double ColorTablePow(double x, double y);
double ColorTableFloor(double x);
double ColorTableFabs(double x);
