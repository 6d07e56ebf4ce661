/*
 * Asks the system for the path's attributes and accepts anything but a directory.
 */
#include "platform/ini_file.h"

#include <windows.h>

int FileExists(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
