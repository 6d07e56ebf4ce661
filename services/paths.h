// Paths on zero-terminated multibyte strings of the ANSI code page. Every function that
// writes takes its buffer's capacity and refuses (returns 0) rather than cut a path short:
// a cut path names another file.
#pragma once

constexpr int kPathCapacity = 260;  // 259 characters and the terminator
// A directory joined with a setting of the same size, and the terminator.
constexpr int kJoinedPathCapacity = 2 * kPathCapacity + 2;

// The last character equal to ch, stepping by character so that a trail byte never matches.
const char* FindLastChar(const char* text, char ch);
// Appends a backslash unless the path's last character is one. 1 when the path ends in a
// backslash afterwards, 0 when there was no room (path unchanged).
int AppendBackslash(char* path, int capacity);
// The same for a text of length characters; returns the new length, or 0 when no room.
int AppendBackslashAt(char* buffer, int length, int capacity);
// Drive and directory into directoryOut, file name and extension into nameOut (either may
// be null). Components hold at most 2, 255, 255 and 255 characters; 1 on success, 0 (and
// empty outputs) when a component or an output does not fit.
int SplitPath(const char* path, char* directoryOut, int directoryCapacity, char* nameOut, int nameCapacity);
// out = directory, a backslash unless present, fileName; folded to lower case. 1 on
// success, 0 and an empty out when the result needs capacity characters or more.
int MakeSiblingPath(const char* directory, const char* fileName, char* out, int capacity);
// A path setting of iniFile resolved against the INI file's directory; its length, or 0
// with out untouched when it does not fit (length >= capacity) or cannot be read whole.
int ReadIniPathSetting(const char* section, const char* key, const char* fallback, char* out, int capacity,
                       const char* iniFile);
// 1 when out holds base joined with value and normalised (upper case), 0 when out holds
// value as written (a drive letter, no dot elements, or dots that do not resolve).
int ResolvePath(const char* base, const char* value, char* out, int capacity);
int NormalizePath(char* out, int capacity, const char* path);
int NormalizePathTail(char* out, int capacity, const char* tail);
// Length of the next element (up to and including a backslash, or to the end), copied into
// elementOut when given and it fits; 0 for an empty text.
int NextPathElement(const char* text, char* elementOut, int capacity);
// Cuts path before its last element; 1, or 0 when it has none.
int DropLastPathElement(char* path);
