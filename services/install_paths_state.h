// The install paths' state, shared by their file and their test hooks.
#pragma once

#include "services/paths.h"

struct CachedDirectory {
  char text[kPathCapacity];
  int length;  // -1 until read; 0 is kept for good
};

struct InstallState {
  char installDirectory[kPathCapacity];
  char iniPath[kPathCapacity];
  char presetsPath[kPathCapacity];
  char colorsPath[kPathCapacity];
  int located;
  int threeDLook;
  int threeDDecided;
  CachedDirectory namedColors;
  CachedDirectory presets;
  CachedDirectory help;
  CachedDirectory colorProfiles;
  char profilePath[kJoinedPathCapacity];
  char keyPath[kPathCapacity];
  char valueName[kPathCapacity];
};
extern InstallState g_installState;

// Forgets everything located and cached; the registry key is the real one again.
void ResetInstallState();
