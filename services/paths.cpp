/*
 * Splits, joins and normalises DOS-style paths in caller-supplied buffers, checking capacity
 * before each copy. ReadIniPathSetting takes the INI file's own directory as base and hands it
 * with the setting's value to ResolvePath, which joins the two and has NormalizePath remove dot
 * elements. NormalizePath sets the drive aside and leaves the rest to NormalizePathTail, which
 * works element by element. Text is walked by whole characters, because in some double-byte code
 * pages a trail byte has the value of a backslash.
 */
#include "services/paths.h"

#include <cstring>

#include "platform/ini_file.h"
#include "platform/mbcs.h"

namespace {
constexpr size_t kDriveChars = 2;
constexpr size_t kComponentChars = 255;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A second character of ':' is enough to count as a drive; the first is not checked to be a
// letter.
size_t DriveLength(const char* path) { return (path[0] && path[1] == ':') ? kDriveChars : 0; }

// Copies length bytes of text and a terminator when they fit in capacity.
bool CopyFits(char* out, int capacity, const char* text, size_t length) {
  // The terminator needs a byte of its own, so capacity 4 takes at most 3 characters. On false
  // nothing has been written.
  if (!out || capacity <= 0 || length >= static_cast<size_t>(capacity)) return false;
  std::memmove(out, text, length);
  out[length] = 0;
  return true;
}

bool EndsInBackslash(const char* text, size_t length) {
  if (length == 0) return false;
  // Stepping back a whole character keeps a trail byte equal to a backslash from passing as a
  // separator.
  const char* last = PrevChar(text, text + length);
  return *last == '\\';
}
}  // namespace

const char* FindLastChar(const char* text, char ch) {
  const char* found = nullptr;
  for (const char* p = text; *p; p = NextChar(p))
    if (*p == ch) found = p;
  return found;
}

int AppendBackslash(char* path, int capacity) {
  return AppendBackslashAt(path, static_cast<int>(std::strlen(path)), capacity) != 0;
}

// length must be the text's current length. Returns the length with the backslash, unchanged if
// one was there, or 0 without room: "abc" needs capacity 5.
int AppendBackslashAt(char* buffer, int length, int capacity) {
  if (EndsInBackslash(buffer, static_cast<size_t>(length))) return length;
  if (length + 1 >= capacity) return 0;
  buffer[length] = '\\';
  buffer[length + 1] = 0;
  return length + 1;
}

// The directory keeps its drive and final separator: "C:\dir\app.ini" gives "C:\dir\" and
// "app.ini". Both outputs are cleared before path is read, so neither may share its buffer. On
// failure both are left empty.
int SplitPath(const char* path, char* directoryOut, int directoryCapacity, char* nameOut, int nameCapacity) {
  if (directoryOut && directoryCapacity > 0) directoryOut[0] = 0;
  if (nameOut && nameCapacity > 0) nameOut[0] = 0;
  size_t drive = DriveLength(path);
  const char* dirStart = path + drive;
  const char* nameStart = dirStart;
  for (const char* p = dirStart; *p; p = NextChar(p))
    if (IsSeparator(*p)) nameStart = p + 1;
  const char* dot = nullptr;
  for (const char* p = nameStart; *p; p = NextChar(p))
    if (*p == '.') dot = p;
  size_t nameLength = std::strlen(nameStart);
  // The last dot starts the extension and counts towards it. Base and extension are measured apart
  // just for the length limits; the name is copied whole.
  size_t baseLength = dot ? static_cast<size_t>(dot - nameStart) : nameLength;
  if (static_cast<size_t>(nameStart - dirStart) > kComponentChars || baseLength > kComponentChars ||
      nameLength - baseLength > kComponentChars)
    return 0;
  bool ok = true;
  if (directoryOut) ok = CopyFits(directoryOut, directoryCapacity, path, static_cast<size_t>(nameStart - path));
  if (ok && nameOut) ok = CopyFits(nameOut, nameCapacity, nameStart, nameLength);
  if (!ok) {
    if (directoryOut && directoryCapacity > 0) directoryOut[0] = 0;
    if (nameOut && nameCapacity > 0) nameOut[0] = 0;
  }
  return ok;
}

// Joins the two and lower-cases the whole result. out is emptied first, so directory must not
// point to it; failure leaves it empty.
int MakeSiblingPath(const char* directory, const char* fileName, char* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  size_t n = std::strlen(directory);
  if (!CopyFits(out, capacity, directory, n)) return 0;
  size_t name = std::strlen(fileName);
  if (!AppendBackslash(out, capacity) || std::strlen(out) + name >= static_cast<size_t>(capacity)) {
    out[0] = 0;
    return 0;
  }
  std::strcat(out, fileName);
  FoldLower(out, std::strlen(out));
  return 1;
}

int ReadIniPathSetting(const char* section, const char* key, const char* fallback, char* out, int capacity,
                       const char* iniFile) {
  char base[kPathCapacity];
  if (!SplitPath(iniFile, base, sizeof base, nullptr, 0) || !AppendBackslash(base, sizeof base)) return 0;
  char value[kPathCapacity];
  if (ReadIniString(section, key, fallback, value, sizeof value, iniFile) < 0) return 0;
  char result[kJoinedPathCapacity];
  ResolvePath(base, value, result, sizeof result);
  size_t n = std::strlen(result);
  if (!CopyFits(out, capacity, result, n)) return 0;
  return static_cast<int>(n);
}

int ResolvePath(const char* base, const char* value, char* out, int capacity) {
  size_t valueLength = std::strlen(value);
  // The fallback of ResolvePath: the value uncombined, or an empty string if it does not fit, with
  // result 0.
  auto asWritten = [&] {
    if (!CopyFits(out, capacity, value, valueLength) && capacity > 0) out[0] = 0;
    return 0;
  };
  // A value with a drive is passed through with its case and dot elements untouched.
  if (DriveLength(value)) return asWritten();
  char joined[kJoinedPathCapacity];
  size_t baseLength = std::strlen(base);
  if (baseLength >= sizeof joined) return asWritten();
  std::memcpy(joined, base, baseLength + 1);
  if (!AppendBackslash(joined, sizeof joined) || std::strlen(joined) + valueLength >= sizeof joined) return asWritten();
  std::strcat(joined, value);
  // With base "C:\app" and value "..\data", joined is now "C:\APP\..\DATA" and normalises to
  // "C:\DATA".
  FoldUpper(joined, std::strlen(joined));
  char normal[kJoinedPathCapacity];
  if (!NormalizePath(normal, sizeof normal, joined)) return asWritten();
  if (!CopyFits(out, capacity, normal, std::strlen(normal))) return asWritten();
  return 1;
}

int NormalizePath(char* out, int capacity, const char* path) {
  size_t drive = DriveLength(path);
  // Drive, backslash and terminator take 4 bytes, the smallest capacity accepted.
  if (!drive || capacity <= static_cast<int>(drive) + 1) return 0;
  std::memcpy(out, path, drive);
  out[drive] = '\\';
  out[drive + 1] = 0;
  const char* tail = path + drive;
  if (*tail) ++tail;  // the character after the drive, its separator
  return NormalizePathTail(out + drive + 1, capacity - static_cast<int>(drive) - 1, tail);
}

// Builds the result in accumulator, where an up element removes the one before it. A tail too long
// for out leaves out empty and returns 0.
int NormalizePathTail(char* out, int capacity, const char* tail) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  size_t tailLength = std::strlen(tail);
  if (tailLength >= static_cast<size_t>(capacity)) return 0;
  // The accumulator only ever holds characters of the tail, so it fits wherever the tail does.
  char accumulator[kJoinedPathCapacity];
  if (tailLength >= sizeof accumulator) return 0;
  accumulator[0] = 0;
  size_t used = 0;
  bool failed = false;
  for (const char* p = tail; *p && !failed;) {
    // The length includes the element's backslash, so "..\" measures 3 and ".\" measures 2.
    int n = NextPathElement(p, nullptr, 0);
    // Only "." and ".." are special; ".apps", "..x" or "..." are names like any other.
    const bool dot = p[0] == '.' && (n == 1 || (n == 2 && p[1] == '\\'));
    const bool finalDots = n == 2 && p[0] == '.' && p[1] == '.';
    const bool up = n == 3 && p[0] == '.' && p[1] == '.' && p[2] == '\\';
    if (up) {
      // Nothing left to drop means the path climbs above the root; the tail is then copied out
      // unchanged with result 0.
      failed = !DropLastPathElement(accumulator);
      used = std::strlen(accumulator);
    } else if (!dot && !finalDots) {
      std::memcpy(accumulator + used, p, static_cast<size_t>(n));
      used += static_cast<size_t>(n);
      accumulator[used] = 0;
    }
    p += n;
  }
  if (failed) {
    std::memcpy(out, tail, tailLength + 1);
    return 0;
  }
  std::memcpy(out, accumulator, used + 1);
  // Elements are dropped but never rewritten, so an equal length means that nothing was removed.
  return used != tailLength;
}

// Returns the element's length with its backslash: 4 for "APP\BIN". A null elementOut just
// measures. A forward slash does not end an element here, though SplitPath accepts it as a
// separator.
int NextPathElement(const char* text, char* elementOut, int capacity) {
  if (elementOut && capacity > 0) elementOut[0] = 0;
  const char* p = text;
  while (*p && *p != '\\') p = NextChar(p);
  if (*p == '\\') ++p;
  size_t n = static_cast<size_t>(p - text);
  if (elementOut) CopyFits(elementOut, capacity, text, n);
  return static_cast<int>(n);
}

// Walks from the front to find where the last element starts, then cuts there: "APP\BIN\" becomes
// "APP\". An empty path gives 0, which NormalizePathTail takes as failure.
int DropLastPathElement(char* path) {
  char* last = nullptr;
  for (char* p = path; *p;) {
    last = p;
    p += NextPathElement(p, nullptr, 0);
  }
  if (!last) return 0;
  *last = 0;
  return 1;
}
