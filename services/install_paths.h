// The module's place on disk: the install directory named by the registry, the module INI
// file there, the directory settings it holds and the 3D-look switch.
#pragma once

#include <cstdint>

int InitInstallPaths();
// 1 once the INI file has been found (then for the module's life); with showErrors a
// failure shows one box saying what is missing.
int LocateInstallDirectory(int showErrors);
int GetIniPath(char* buffer, int length);
int UseThreeDLook();
// The animated-cursor switch of the module INI file: 1 for the ten busy-cursor frames, 0 (the
// default, also without an install) for the system's wait cursor.
int UseAnimatedBusyCursor();
// The decision behind UseThreeDLook, with the display's colour count from colorCount.
int UseThreeDLookWith(uint32_t (*colorCount)());
int GetNamedColorDirectory(char* buffer, int length);
int GetPresetDirectory(char* buffer, int length);
int GetHelpDirectory(char* buffer, int length);
int GetColorProfileDirectory(char* buffer, int length);
const char* MakeColorProfilePath(const char* fileName);

// The two further files of the install directory (empty until located).
const char* GetPresetsFilePath();
const char* GetNamedColorsFilePath();
